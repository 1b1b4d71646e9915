#include <gtest/gtest.h>

#include "engine/base/Settings.h"

using engine::Settings;

TEST(Settings, TomlIsFlattenedAndFlagsOverride) {
  Settings::Clear();
  std::string err;
  ASSERT_TRUE(Settings::LoadString(R"(
[app]
run_mode = "BuildLocalTest"
is_log = true
frame_rate = 30
[startup.servers]
urls = ["http://a", "http://b"]
)",
                                   &err))
      << err;
  EXPECT_EQ(Settings::GetString("app.run_mode"), "BuildLocalTest");
  EXPECT_TRUE(Settings::GetBool("app.is_log"));
  EXPECT_EQ(Settings::GetInt("app.frame_rate"), 30);
  EXPECT_EQ(Settings::GetString("startup.servers.urls"), "http://a,http://b");
  EXPECT_EQ(Settings::GetInt("app.run_mode", -1), -1);  // not a number: the default
  EXPECT_TRUE(Settings::SetFromAssignment("app.frame_rate=90"));
  EXPECT_EQ(Settings::GetInt("app.frame_rate"), 90);
  EXPECT_FALSE(Settings::SetFromAssignment("novalue"));
  // Each value remembers how it was written, for the checks of its type.
  EXPECT_EQ(Settings::KindOf("app.run_mode"), engine::SettingKind::String);
  EXPECT_EQ(Settings::KindOf("app.is_log"), engine::SettingKind::Boolean);
  EXPECT_EQ(Settings::KindOf("startup.servers.urls"), engine::SettingKind::Array);
  EXPECT_EQ(Settings::KindOf("app.frame_rate"), engine::SettingKind::Text);  // replaced by the assignment
  EXPECT_EQ(Settings::KindOf("app.missing"), engine::SettingKind::None);
  ASSERT_TRUE(Settings::LoadString("[run]\nstep = 0.5\nframes = 3\n"));
  EXPECT_EQ(Settings::KindOf("run.step"), engine::SettingKind::Float);
  EXPECT_EQ(Settings::KindOf("run.frames"), engine::SettingKind::Integer);
  // Headers without a key are refused with a reason, in every build type.
  for (const char* bad : {"[broken", "[ =", "[\n# comment", "[[ #]]"}) {
    err.clear();
    EXPECT_FALSE(Settings::LoadString(bad, &err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
  Settings::Clear();
}
