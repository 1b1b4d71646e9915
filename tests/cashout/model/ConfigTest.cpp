// The "redeem" member of the core configuration.
#include <gtest/gtest.h>

#include "cashout/SRedeemConfig.h"
#include "support/LogCapture.h"

namespace {

using namespace SRedeem;

// Two items with different optional members: the first has tasks and a repeat, the second a
// prefix, a time limit and early amounts. pageModeList is one entry shorter than pageIdList on
// purpose of the page checks below, and "other" stands for members the parser passes over.
constexpr const char* kCore = R"({
  "other": {"x": 1},
  "redeem": {
    "itemList": [
      {"id": 1, "costType": 1, "cashValue": 0.7, "target": 7000, "verifyDay": 3, "queueId": 1,
       "taskList": [[1, 5], [3, 100, 1]], "pageId": 1, "repeat": -1},
      {"id": 2, "costType": 2, "cashValue": 5, "target": 1e6, "prefixId": 1, "pageId": 2,
       "limitTime": 600, "instantList": "0.5|1|2", "returnFactor": 0.5}
    ],
    "a": 1000, "r": 0.2, "s": 1, "f": 0.1,
    "pageIdList": [1, 2, 3], "pageModeList": [0, 1],
    "needCoinType": 2
  }
})";

// Item 1 names no mode and reads as Normal. FindItem is compared by address: it returns a pointer
// into itemList, not a copy, so the result is usable only while the parsed config lives and its
// list is unchanged.
TEST(ConfigTest, ReadsTheRedeemMember) {
  auto main = SRedeemMainFieldConfig::Parse(kCore);
  ASSERT_TRUE(main.redeem.has_value());
  const auto& c = *main.redeem;
  ASSERT_EQ(c.itemList.size(), 2u);
  EXPECT_EQ(c.itemList[0].mode, SRedeemMode::Normal);
  EXPECT_EQ(c.itemList[0].taskList, (std::vector<std::vector<int>>{{1, 5}, {3, 100, 1}}));
  EXPECT_EQ(c.itemList[0].repeat, -1);
  EXPECT_EQ(c.itemList[1].prefixId, 1);
  EXPECT_DOUBLE_EQ(c.itemList[1].target, 1e6);
  EXPECT_EQ(c.itemList[1].InstantAmounts(), (std::vector<double>{0.5, 1, 2}));
  EXPECT_DOUBLE_EQ(c.a, 1000);
  EXPECT_EQ(c.needCoinType, 2);
  EXPECT_EQ(c.FindItem(2), &c.itemList[1]);
  EXPECT_EQ(c.FindItem(5), nullptr);
  // Pages past the end of pageModeList, and unknown pages, are Normal.
  EXPECT_EQ(c.PageModeOf(1), SRedeemPageMode::Normal);
  // The two page lists are matched by position: page 2 is second in pageIdList, and the second
  // mode is 1, which is Mini. Page 3 is third and has no mode.
  EXPECT_EQ(c.PageModeOf(2), SRedeemPageMode::Mini);
  EXPECT_EQ(c.PageModeOf(3), SRedeemPageMode::Normal);
  EXPECT_EQ(c.PageModeOf(9), SRedeemPageMode::Normal);
}

TEST(ConfigTest, MissingPageModesMeanNormal) {
  auto main = SRedeemMainFieldConfig::Parse(R"({"redeem": {"pageIdList": [4, 5]}})");
  ASSERT_TRUE(main.redeem.has_value());
  EXPECT_EQ(main.redeem->PageModeOf(4), SRedeemPageMode::Normal);
  EXPECT_EQ(main.redeem->PageModeOf(5), SRedeemPageMode::Normal);
  EXPECT_TRUE(main.redeem->itemList.empty());
}

// Parse tells two kinds of absence apart. A missing or null member is a normal state and stays
// silent, while text or values of the wrong shape log an error. One bad value deep inside, such as
// a string id or a task with a single number, drops the whole redeem member rather than that item.
TEST(ConfigTest, UnreadableConfigurationLeavesRedeemAbsent) {
  struct Case {
    const char* text;
    bool logged;
  };
  const Case cases[] = {
      {"", true},
      {"{not json", true},
      {"[]", true},
      {R"({"other": 1})", false},
      {R"({"redeem": null})", false},
      {R"({"redeem": []})", true},
      {R"({"redeem": {"itemList": {}}})", true},
      {R"({"redeem": {"itemList": [{"id": "1"}]}})", true},
      {R"({"redeem": {"itemList": [{"taskList": [[1]]}]}})", true},
      {R"({"redeem": {"a": "1000"}})", true},
      {R"({"redeem": {"pageIdList": [1, "2"]}})", true},
      {R"({"redeem": {"itemList": [{"instantList": 5}]}})", true},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps an earlier case's error from being counted again.
    test::LogCapture log;
    auto main = SRedeemMainFieldConfig::Parse(c.text);
    EXPECT_FALSE(main.redeem.has_value()) << c.text;
    EXPECT_EQ(log.Count(engine::LogType::Error) > 0, c.logged) << c.text;
  }
}

// A lone 0 means no amounts at all. Within a list, an empty or non-numeric piece becomes 0 instead
// of being dropped, so later amounts keep their positions: 1||2 gives 1, 0, 2.
TEST(ConfigTest, InstantAmounts) {
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"", {}}, {"0", {}}, {"1.5", {1.5}}, {"0.5|1|2", {0.5, 1, 2}}, {"1||2", {1, 0, 2}}, {"x|3", {0, 3}}};
  for (const auto& [text, want] : cases) {
    SRedeemItemConfig item;
    item.instantList = text;
    EXPECT_EQ(item.InstantAmounts(), want) << text;
  }
}

}  // namespace
