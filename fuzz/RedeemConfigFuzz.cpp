// libFuzzer target: the cash-out configuration (SRedeemMainFieldConfig::Parse over the core
// configuration text) and what the cash-out reads from it.
//
// What must hold: a configuration that reads is written back and reads to the same value, and
// the readers of its items (instant amounts, page modes, item look-up) accept whatever it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cashout/SRedeemConfig.h"
#include "engine/base/Debug.h"
#include "fuzz/FuzzCheck.h"

using SRedeem::SRedeemMainFieldConfig;

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("redeem_config", what); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SRedeemMainFieldConfig config = SRedeemMainFieldConfig::Parse(text);
  if (!config.redeem) return 0;
  for (const auto& item : config.redeem->itemList) {
    (void)item.InstantAmounts();
    (void)config.redeem->PageModeOf(item.pageId);
    if (config.redeem->FindItem(item.id) == nullptr) Fail("an item is not found by its id");
  }
  const std::string once = fuzz::JsonText(config);
  const SRedeemMainFieldConfig back = SRedeemMainFieldConfig::Parse(once);
  if (!back.redeem) Fail("a written configuration does not read");
  if (fuzz::JsonText(back) != once) Fail("a written configuration reads to another value");
  return 0;
}
