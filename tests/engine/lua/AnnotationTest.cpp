/*
 * Checks the annotation text that WriteAnnotations produces from registered bindings, by searching
 * for whole blocks instead of comparing the full output. The fixture writes the annotations into
 * text before the test body runs, and Has looks a block up there. The last test reads the
 * process-wide Api instead, so it covers the engine's own registrations and not the fixture's
 * classes.
 */
#include <sstream>

#include "LuaFixture.h"

namespace luatest {
namespace {

class AnnotationTest : public LuaTest {
 protected:
  std::string text;
  void SetUp() override {
    std::ostringstream out;
    api.WriteAnnotations(out);
    text = out.str();
  }
  bool Has(const std::string& block) const { return text.find(block) != std::string::npos; }
};

TEST_F(AnnotationTest, DescribesClassesMembersEnumsAndFunctions) {
  // A reverse search from position 0 can only match at the very start, so this pins the meta
  // marker to the first line. Has would accept it anywhere.
  EXPECT_EQ(text.rfind("---@meta\n", 0), 0u);
  EXPECT_TRUE(Has("host.test = {}\n"));
  EXPECT_TRUE(Has("host.test.util = {}\n"));
  EXPECT_TRUE(Has("---@class host.test.Dog: host.test.Animal\n"));
  EXPECT_TRUE(Has("---@field legs integer\n"));
  EXPECT_TRUE(Has("---@field kind string read-only\n"));
  EXPECT_TRUE(Has("---@field collar host.test.Collar\n"));
  EXPECT_TRUE(Has("---@field mood host.test.Mood\n"));
  EXPECT_TRUE(Has("---@field handler fun(p1: integer, p2: string): integer\n"));
  EXPECT_TRUE(Has("---@field heavy boolean read-only\n"));
  EXPECT_TRUE(Has("---@field Instance host.test.Animal? static, read-only\n"));
  // A block that spans lines also pins their order: parameters, then the return type, then the
  // function line with nothing between.
  EXPECT_TRUE(
      Has("---@param key string\n---@param value integer\n---@return integer\n"
          "function host.test.Animal:AddValue(key, value) end\n"));
  EXPECT_TRUE(Has("---@param obj any\n---@return boolean\nfunction host.test.Animal.CheckObj(obj) end\n"));
  EXPECT_TRUE(Has("---@param handler fun(p1: integer, p2: string): integer\n"));
  EXPECT_TRUE(Has("---@enum host.test.Mood\nhost.test.Mood = {\n  Calm = 0,\n  Angry = 1,\n}\n"));
  EXPECT_TRUE(
      Has("---@param a integer\n---@param b integer\n---@return integer\nfunction host.test.util.Add(a, b) end\n"));
  // One overload supplies the ordinary lines and the others follow as overload lines. Parameters
  // without a name are numbered from p1.
  EXPECT_TRUE(
      Has("---@param p1 string\n---@return string\n"
          "---@overload fun(p1: string, p2: integer): string\n"
          "---@overload fun(p1: integer): string\n"));
  EXPECT_TRUE(Has("function host.test.Codec.Encode(p1) end\n"));
}

TEST(ProcessApiTest, EngineClassesAreRegisteredOnce) {
  auto& api = engine::lua::Api::Get();
  std::ostringstream out;
  api.WriteAnnotations(out);
  std::string text = out.str();
  EXPECT_NE(text.find("---@class host.engine.GameObject: host.engine.Object\n"), std::string::npos);
  EXPECT_NE(text.find("---@field targetFrameRate integer static. "), std::string::npos);  // then its description
  EXPECT_NE(text.find("function host.engine.GameObject:SetActive(active) end\n"), std::string::npos);
  std::ostringstream again;
  api.WriteAnnotations(again);
  EXPECT_EQ(again.str(), text);  // registrars ran once
}

}  // namespace
}  // namespace luatest
