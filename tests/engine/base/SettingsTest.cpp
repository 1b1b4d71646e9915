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

// Code points the TOML library cannot classify (U+00A1-U+0499, U+2C5E-U+3057 but U+3000,
// U+FB26-U+FEFE): kept as they are in keys, texts and comments, refused with a reason naming them
// elsewhere, and never handed to the library's classifier (the fuzz target checks that).
TEST(Settings, NonAsciiCharactersAreReadBackOrRefusedWithTheirName) {
  Settings::Clear();
  std::string err;
  ASSERT_TRUE(
      Settings::LoadString("# Привет, ⱞ\n[app]\nname = \"Café Ⱎゆ ﬦ\"\n\"ключ\" = 'é'\n"
                           "list = [\"ä\", '﻾']\nmulti = \"\"\"ⱞ\\\n  ё\"\"\"\n",
                           &err))
      << err;
  EXPECT_EQ(Settings::GetString("app.name"), "Café Ⱎゆ ﬦ");
  EXPECT_EQ(Settings::GetString("app.ключ"), "é");
  EXPECT_EQ(Settings::GetString("app.list"), "ä,﻾");
  EXPECT_EQ(Settings::GetString("app.multi"), "ⱞё");
  const auto before = Settings::All();
  // Refused where any such character is malformed, the reason naming the character itself.
  for (const char* bad : {"a = 1é\n", "é = 1\n", "[a]ⱞ\n", "a = \"x\"﻾\n", "a = [1,Ѐ]\n", "a = 1 ё\n"}) {
    err.clear();
    EXPECT_FALSE(Settings::LoadString(bad, &err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
    EXPECT_EQ(err.find("\\U000F"), std::string::npos) << err;
    EXPECT_EQ(err.find('\xF3'), std::string::npos) << err;
  }
  // The reader's own stand-ins for them, written out or escaped.
  for (const char* bad : {"a = \"\U000F00E9\"\n", "a = \"\\U000F00E9\"\n"}) {
    err.clear();
    EXPECT_FALSE(Settings::LoadString(bad, &err)) << bad;
    EXPECT_NE(err.find("U+F00E9"), std::string::npos) << err;
  }
  EXPECT_EQ(Settings::All(), before);
  // A private-use character that stands for nothing is an ordinary character.
  ASSERT_TRUE(Settings::LoadString("a = \"\U000F4E00 \\U000F4E00\"\n", &err)) << err;
  EXPECT_EQ(Settings::GetString("a"), "\U000F4E00 \U000F4E00");
  Settings::Clear();
}
