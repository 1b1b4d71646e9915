#pragma once
// A fresh preferences store, no current currency, the en-US culture and the SDK switches off.
#include "currency/Currency.h"
#include "engine/base/Culture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/bridge/SdkTest.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace test {

class CurrencyTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::PlayerPrefs::Open(dir / "prefs.db");
    Reset();
  }
  void TearDown() override {
    Reset();
    engine::PlayerPrefs::Close();
    EngineTest::TearDown();
  }
  void Reset() {
    currency::Currency::ResetForTests();
    engine::NumberCulture::SetCurrent(engine::NumberCulture::ByName("en-US"));
    sdk::bridge::SdkTest::ResetForTests();
  }
  // A first run in the given country: nothing stored yet.
  std::shared_ptr<currency::Currency> FirstRun(const std::string& country) {
    engine::PlayerPrefs::DeleteAll();
    currency::Currency::ResetForTests();
    currency::Currency::GenCurrency(country);
    return currency::Currency::GetCurrency();
  }

  TempDir dir;
};

}  // namespace test
