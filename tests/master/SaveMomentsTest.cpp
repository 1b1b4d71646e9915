// The record store at the moments a phone or a desktop may end the app: what changed is written
// and the store made durable before the moment's call returns, so a kill right after finds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "MasterFixture.h"
#include "engine/crypto/Base64.h"
#include "engine/prefs/PrefsDatabase.h"
#include "framework/master/JsonRecord.h"
#include "support/LogCapture.h"

namespace Demo {
struct Wallet {
  static constexpr const char* FullTypeName = "Demo.Wallet";
  int32_t cashOuts = 0;
  Master::OrderedMap<std::string, std::string> accounts;
};
S_JSON_RECORD(Wallet, cashOuts, accounts)
}  // namespace Demo

namespace {

using Master::SDataManager;

class SaveMomentsTest : public test::MasterTest {
 protected:
  // A kill now: the next process opens a copy of the store's files as they are on disk.
  Demo::Wallet AfterKill() {
    const std::string copy = dir / ("killed" + std::to_string(++kills));
    std::filesystem::create_directories(copy);
    for (const char* suffix : {"", "-wal"}) {
      const std::string from = dir / (std::string("prefs.db") + suffix);
      if (std::filesystem::exists(from)) std::filesystem::copy_file(from, copy + "/prefs.db" + suffix);
    }
    engine::PrefsDatabase db;
    engine::PrefsDatabase::Values values;
    EXPECT_TRUE(db.Open(copy + "/prefs.db", values));
    db.Close();
    Demo::Wallet kept;
    auto it = values.find("__Option_Demo.Wallet");
    if (it == values.end()) return kept;
    auto text = engine::crypto::Base64Decode(std::get<std::string>(it->second));
    nlohmann::ordered_json::parse(text.value_or("{}")).get_to(kept);
    return kept;
  }
  int kills = 0;
};

TEST_F(SaveMomentsTest, FocusLossPauseQuitAndCloseWriteEveryChangedRecord) {
  struct Case {
    const char* name;
    std::function<void(engine::Application&)> moment;
  };
  const Case cases[] = {
      {"focus lost", [](engine::Application& a) { a.SetFocus(false); }},
      {"paused", [](engine::Application& a) { a.SetPause(true); }},
      {"quit", [](engine::Application& a) { a.SendQuit(); }},
      {"close button", [](engine::Application& a) { a.Shutdown(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().Reset();
    auto* o = SDataManager::GetOption<Demo::Wallet>();
    Frames(1);
    o->data.cashOuts = ++n;
    o->data.accounts["PayPal"] = c.name;
    o->SetDirty(false);  // on the 10-second interval: no frame would write it yet
    Frames(1);
    c.moment(app());
    EXPECT_FALSE(o->isDirty);
    const Demo::Wallet kept = AfterKill();
    EXPECT_EQ(kept.cashOuts, n);
    EXPECT_EQ(kept.accounts.at("PayPal"), c.name);
  }
}

// Regaining focus or resuming writes nothing early: the record keeps its interval.
TEST_F(SaveMomentsTest, FocusGainAndResumeKeepTheInterval) {
  auto* o = SDataManager::GetOption<Demo::Wallet>();
  o->data.cashOuts = 4;
  o->SetDirty(false);
  app().SetFocus(true);
  app().SetPause(false);
  EXPECT_TRUE(o->isDirty);
  EXPECT_EQ(AfterKill().cashOuts, 0);
}

// Inside the loop the close button ends the run after its frame, and the quit writes the record.
TEST_F(SaveMomentsTest, CloseInsideTheRunEndsItThroughTheQuit) {
  auto* o = SDataManager::GetOption<Demo::Wallet>();
  int frames = 0;
  app().AddFrameHook([&] {
    if (++frames == 3) {
      o->data.cashOuts = 9;
      o->SetDirty(false);
      engine::Application::Instance().Shutdown(4);
    }
  });
  engine::RunOptions run;
  run.stepSeconds = 0.05;
  run.maxFrames = 100;
  EXPECT_EQ(app().Run(run), 4);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(AfterKill().cashOuts, 9);
}

// Without the scripts' tick the host runs the save cycle at the end of each frame, on its own
// clock for records on the interval, and says so once.
TEST_F(SaveMomentsTest, TheHostSavesWhenTheTickDoesNotRun) {
  test::LogCapture log;
  auto* o = SDataManager::GetOption<Demo::Wallet>();
  SDataManager::Instance()->ExpectTick();
  Frames(1);
  o->data.cashOuts = 1;
  o->SetDirty(true);
  Frames(1);
  EXPECT_FALSE(o->isDirty);
  SDataManager::WaitForWrites();  // a frame's writes land within milliseconds, off the frame
  EXPECT_EQ(AfterKill().cashOuts, 1);

  o->data.cashOuts = 2;
  o->SetDirty(false);
  Frames(9, 1.0);
  EXPECT_TRUE(o->isDirty);
  Frames(1, 1.0);
  EXPECT_FALSE(o->isDirty);
  SDataManager::WaitForWrites();
  EXPECT_EQ(AfterKill().cashOuts, 2);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
  EXPECT_TRUE(log.Contains("\"OnUpdate\" listeners are not being called"));

  // A tick in the frame counts the frame's time once.
  o->data.cashOuts = 3;
  o->SetDirty(false);
  for (int i = 0; i < 9; ++i) {
    app().Step(1.0);
    SDataManager::Instance()->Update();
  }
  EXPECT_TRUE(o->isDirty);
}

}  // namespace
