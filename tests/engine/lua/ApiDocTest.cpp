/*
 * Checks that descriptions and parameter names given at registration reach the annotations, the
 * list of missing docs and the Markdown reference. The first and last tests share
 * RegisterDocumented, which binds a small, fully documented set of types, while the middle one
 * registers its own half-documented set. Each test builds a local Api, so its registrations do not
 * mix with those of another test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/lua/Lua.h"
#include "support/TempDir.h"

namespace {

// The values have gaps on purpose of the checks below: output numbered by position would give Dim
// = 1 instead of 3.
enum class Light { Off = 0, Dim = 3, Bright = 7 };

// Has no members; it only gives the constants a class table to live in.
struct Keys {};

struct Lamp {
  int watts = 40;
  std::function<int(int, const std::string&)> onSwitch;
  // An empty callback gives -1. Otherwise the callback receives the level and the text "ok", and
  // its result is returned unchanged.
  int Switch(int level, std::function<int(int, const std::string&)> done) { return done ? done(level, "ok") : -1; }
  Light light = Light::Off;
};

struct Shade {
  int Fold(int times) { return times; }
};

// Every entry has a description and every parameter a name. The first test relies on that when it
// expects MissingDocs to be empty, so an addition here needs its texts too.
void RegisterDocumented(engine::lua::Api& api) {
  api.Enum<Light>("home.Light", "How bright a lamp shines.",
                  {{"Off", Light::Off}, {"Dim", Light::Dim}, {"Bright", Light::Bright}});
  // A callback field takes the names of the callback's parameters as a plain list. A method writes
  // them inside the parameter's own name, so "done(level, text)" comes out as done: fun(level:
  // integer, text: string): integer.
  api.Class<Lamp>("home.Lamp", "A lamp on the wall.")
      .Constructor<>("A new lamp, switched off.")
      .Field("watts", &Lamp::watts, "Power drawn when on.")
      .Field("onSwitch", &Lamp::onSwitch, "Called on every switch.", {"level", "text"})
      .Field("light", &Lamp::light, "How bright it shines now.")
      .Method("Switch", &Lamp::Switch, "Switches to a level and reports it.", {"level", "done(level, text)"});
  // The first text describes the whole group and is used, with the value added, for constants that
  // have no text of their own: HALL becomes 'Key of a room: "hall"'. KITCHEN's own text replaces
  // it and no value is added.
  api.Class<Keys>("home.Keys", "Key texts.")
      .Constants<std::string, const char*>("Key of a room",
                                           {{"HALL", "hall"}, {"KITCHEN", "kitchen", "The cooking room."}})
      .Constants<double, float>("Default dimming", {{"DIM", 0.5f}});
  api.Function("home.util.Watts", [](const Lamp& l) { return l.watts; }, "Power of a lamp.", {"lamp"});
}

std::string Annotations(engine::lua::Api& api) {
  std::ostringstream out;
  api.WriteAnnotations(out);
  return out.str();
}

// Looks for the texts in the annotations first, then runs a script against the same Api to show
// that documented members still work when called.
TEST(ApiDocTest, DescriptionsAndCallbackNamesReachTheAnnotations) {
  engine::lua::Api api;
  RegisterDocumented(api);
  const std::string text = Annotations(api);
  for (const char* expected : {
           "--- A lamp on the wall.\n---@class host.home.Lamp\n",
           "---@field watts integer Power drawn when on.\n",
           "---@field onSwitch fun(level: integer, text: string): integer Called on every switch.\n",
           "---@field light host.home.Light How bright it shines now.\n",
           "--- Switches to a level and reports it.\n---@param level integer\n"
           "---@param done fun(level: integer, text: string): integer\n---@return integer\n"
           "function host.home.Lamp:Switch(level, done) end\n",
           "--- A new lamp, switched off.\n---@return host.home.Lamp\nfunction host.home.Lamp.New() end\n",
           "---@field HALL string static, read-only. Key of a room: \"hall\"\n",
           "---@field KITCHEN string static, read-only. The cooking room.\n",
           "---@field DIM number static, read-only. Default dimming: 0.5\n",
           "--- How bright a lamp shines.\n---@enum host.home.Light\nhost.home.Light = {\n  Off = 0,\n  Dim = 3,\n"
           "  Bright = 7,\n}\n",
           "--- Power of a lamp.\n---@param lamp host.home.Lamp\n---@return integer\n"
           "function host.home.util.Watts(lamp) end\n",
       })
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;

  // Light.Dim is 3, so the script's callback returns 3 * 2 = 6, and seen holds the "ok" that
  // Switch passes. The lamp keeps its default of 40 watts, which is what Watts returns.
  engine::lua::State lua;
  api.Install(lua);
  auto r = lua.DoString(R"(
    local lamp = host.home.Lamp.New()
    local seen
    local got = lamp:Switch(host.home.Light.Dim, function(level, text) seen = text; return level * 2 end)
    return got, seen, host.home.Keys.HALL, host.home.Keys.KITCHEN, host.home.Keys.DIM, host.home.util.Watts(lamp)
  )",
                        "docs");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].As<int>(), 6);
  EXPECT_EQ(r[1].As<std::string>(), "ok");
  EXPECT_EQ(r[2].As<std::string>(), "hall");
  EXPECT_EQ(r[3].As<std::string>(), "kitchen");
  EXPECT_DOUBLE_EQ(r[4].As<double>(), 0.5);
  EXPECT_EQ(r[5].As<int>(), 40);
  EXPECT_TRUE(api.MissingDocs().empty());
}

TEST(ApiDocTest, MissingDocsNameTheMemberThePlaceAndWhatToWrite) {
  engine::lua::Api api;
  // Shade accounts for three of the six entries: the class, the method's description and the
  // method's unnamed parameter. Lamp adds two, one for each callback whose parameters are unnamed,
  // and Light adds the last.
  api.Class<Shade>("home.Shade").Method("Fold", &Shade::Fold);
  api.Class<Lamp>("home.Lamp", "A lamp.")
      .Field("onSwitch", &Lamp::onSwitch, "Called on every switch.")
      .Method("Switch", &Lamp::Switch, "Switches.", {"level", "done"});
  api.Enum<Light>("home.Light", {{"Off", 0}});
  const auto missing = api.MissingDocs();
  // Both fragments must occur in the same entry, so a name from one entry cannot pair up with a
  // message from another.
  auto has = [&](const std::string& a, const std::string& b) {
    for (const auto& m : missing)
      if (m.find(a) != std::string::npos && m.find(b) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("host.home.Shade (", "class without a description")) << ::testing::PrintToString(missing);
  // The parentheses after the name hold the place of the registration, starting with this source
  // file's name. Renaming the file breaks this check.
  EXPECT_TRUE(has("host.home.Shade:Fold (", "ApiDocTest.cpp:"));
  EXPECT_TRUE(has("host.home.Shade:Fold (", "no description; write one line after the function: .Method(\"Fold\""));
  EXPECT_TRUE(has("host.home.Shade:Fold (", "parameter 1 (integer) has no name"));
  EXPECT_TRUE(has("host.home.Lamp:Switch (", "the function parameter 'done' has unnamed parameters"));
  EXPECT_TRUE(has("host.home.Lamp.onSwitch (", "a function member with unnamed parameters"));
  EXPECT_TRUE(has("host.home.Light (", "enumeration without a description"));
  // The exact count shows that nothing else is reported, such as the parameter 'level', which has
  // a name.
  EXPECT_EQ(missing.size(), 6u) << ::testing::PrintToString(missing);
}

TEST(ApiDocTest, ReferenceHasAnIndexAndOnePagePerNamespaceWithLinkedTypes) {
  engine::lua::Api api;
  RegisterDocumented(api);
  // Shade sits in another namespace than Lamp, so the link to the parameter's type has to lead to
  // a different page. The lambda's first parameter is the object itself, which is why only the
  // lamp is named.
  api.Class<Shade>("garden.Shade", "A sun shade.")
      .Method("Fold", [](Shade& s, const Lamp& l) { return s.Fold(l.watts); }, "Folds by a lamp's power.", {"lamp"});
  test::TempDir dir;
  const auto pages = api.WriteReference(dir.path());
  // The index comes first and the namespaces follow by name, not in order of registration: garden
  // was registered last but precedes home. A namespace that holds only a function, home.util,
  // still gets a page.
  ASSERT_EQ(pages, (std::vector<std::string>{"index.md", "host.garden.md", "host.home.md", "host.home.util.md"}));
  const std::string index = test::ReadAll(dir / "index.md");
  EXPECT_NE(index.find("## [host.home](host.home.md)"), std::string::npos) << index;
  EXPECT_NE(index.find("- [host.home.Lamp](host.home.md#host.home.Lamp): A lamp on the wall."), std::string::npos);
  EXPECT_NE(index.find("(enumeration): How bright a lamp shines."), std::string::npos);
  const std::string home = test::ReadAll(dir / "host.home.md");
  EXPECT_NE(home.find("<a id=\"host.home.Lamp\"></a>"), std::string::npos) << home;
  EXPECT_NE(home.find("| `watts` | integer | read and write | Power drawn when on. |"), std::string::npos);
  EXPECT_NE(home.find("| `Bright` | 7 |"), std::string::npos);
  EXPECT_NE(home.find("- `done`: fun(level: integer, text: string): integer"), std::string::npos);
  const std::string garden = test::ReadAll(dir / "host.garden.md");
  EXPECT_NE(garden.find("- `lamp`: [host.home.Lamp](host.home.md#host.home.Lamp)"), std::string::npos) << garden;
  // The folder does not exist, and the failure shows as an empty list of pages.
  EXPECT_TRUE(api.WriteReference(dir / "no/such/folder").empty());
}

}  // namespace
