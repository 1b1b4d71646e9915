// Package descriptions from outside: values of the wrong kind are refused with a reason (never
// thrown out of the reader), numbers beyond int's range are clamped, and no item may make more
// than 100,000 nodes when created.
#include <string>

#include "UiFixture.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/UIPackage.h"

namespace {
using namespace engine;
using namespace engine::ui;

// Runs package descriptions through the reader and compares the exact error texts, node counts and
// clamped numbers. CheckText answers yes to each question about a picture file, so the errors that
// remain come from the description alone. The first tests need nothing but the checker, while the
// last one loads a package and creates an object from it.
std::vector<std::string> CheckText(const std::string& json) {
  return UIPackage::Check(
      json, [](const std::string&) { return true; }, "p.json");
}

TEST(PackageLimitsTest, ValuesOfTheWrongKindAreRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"name": 5, "items": {"a": {"type": "component"}}})", "p.json: $.name: expected a string"},
      {R"({"items": {"a": {"type": 0}}})", "p.json: $.items.a.type: expected \"image\" or \"component\""},
      {R"({"items": {"a": {"type": "component", "children": [{"type": 1}]}}})",
       "p.json: $.items.a.children[0].type: expected one of image, graph, text, richtext, input, loader, component, "
       "list"},
      {R"({"items": {"a": {"type": "component", "children": [{"type": "graph", "name": "g",
           "relations": [{"target": 3, "types": ["width"]}]}]}}})",
       "p.json: $.items.a.children[0].relations[0].target: expected a sibling's name"},
      {R"({"items": {"a": {"type": "component", "children": [{"type": "text", "outline": "x"}]}}})",
       "p.json: $.items.a.children[0].outline: expected a number"},
      {R"({"items": {"a": {"type": "component", "children": [{"type": "graph",
           "gears": {"xy": {"controller": 7, "values": {}}}}]}}})",
       "p.json: $.items.a.children[0].gears.xy.controller: unknown controller ''"},
  };
  // One wrong value must give exactly one error, with no further complaints caused by it. A
  // controller given as the number 7 is read as an empty name, which is why its message quotes
  // nothing.
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    ASSERT_NO_THROW(errors = CheckText(c.json)) << c.json;
    ASSERT_EQ(errors.size(), 1u) << c.json << (errors.empty() ? "" : "\n" + errors[0]);
    EXPECT_EQ(errors[0], c.error);
  }
}

TEST(PackageLimitsTest, NoItemMakesMoreThanTheNodeBound) {
  // A list that is not virtual makes every item; nested components multiply.
  const std::string cell = R"("c": {"type": "component", "children": [{"type": "graph"}, {"type": "graph"}]})";
  // The cell counts as 3 nodes, itself and two graphs. 40000 of them make 120000, and the list and
  // the component a bring it to 120002. The same list passes as a virtual one, because it does not
  // create its items up front.
  auto errors = CheckText(R"({"items": {)" + cell + R"(, "a": {"type": "component", "children": [
      {"type": "list", "defaultItem": "c", "numItems": 40000}]}}})");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "p.json: $.items.a: creates 120002 nodes (at most 100000)");
  EXPECT_TRUE(CheckText(R"({"items": {)" + cell + R"(, "a": {"type": "component", "children": [
      {"type": "list", "defaultItem": "c", "numItems": 40000, "virtual": true}]}}})")
                  .empty());
  std::string items = R"("n0": {"type": "component"})";
  // Each level holds ten of the level below plus itself, so the counts run 1, 11, 111, 1111, 11111
  // and 111111. Level 5 is the first above the bound, and the one error names it.
  for (int level = 1; level <= 5; ++level) {
    std::string children;
    for (int k = 0; k < 10; ++k)
      children += std::string(k ? "," : "") + R"({"type": "component", "src": "n)" + std::to_string(level - 1) + "\"}";
    items += ", \"n" + std::to_string(level) + R"(": {"type": "component", "children": [)" + children + "]}";
  }
  errors = CheckText("{\"items\": {" + items + "}}");
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(errors[0], "p.json: $.items.n5: creates 111111 nodes (at most 100000)");
}

class PackageNumbersTest : public test::UiTest {
 protected:
  // Packages are registered through static calls and would outlast the test, so they are dropped
  // before the base fixture is torn down.
  void TearDown() override {
    UIPackage::RemoveAllPackages();
    UiTest::TearDown();
  }
};

TEST_F(PackageNumbersTest, NumbersBeyondIntAreClamped) {
  // The numbers cover different forms: floating values far out of range, 3e9 just beyond
  // 2147483647, and the largest unsigned 64-bit integer, which would turn negative in a plain
  // cast. Font size and outline are not read back; they just must not stop the package from
  // loading.
  const std::string desc = R"({"designSize": [1e90, 3e9], "items": {"a": {"type": "component", "children": [
      {"type": "text", "name": "t", "fontSize": 1e12, "outline": -1e300, "sortingOrder": 18446744073709551615,
       "text": "x"}]}}})";
  UIPackage* pkg = UIPackage::AddPackage("N", [&](const std::string& f, const std::string&) -> std::shared_ptr<Asset> {
    if (f != "package.json") return nullptr;
    auto a = std::make_shared<Asset>();
    a->bytes = desc;
    return a;
  });
  ASSERT_NE(pkg, nullptr);
  EXPECT_EQ(pkg->designWidth(), INT32_MAX);
  EXPECT_EQ(pkg->designHeight(), INT32_MAX);
  auto made = UIPackage::CreateObject("N", "a");
  ASSERT_NE(made, nullptr);
  auto* t = dynamic_cast<GComponent*>(made.get())->GetChild("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->sortingOrder(), INT32_MAX);
}

}  // namespace
