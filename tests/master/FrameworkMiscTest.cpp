/*
 * Checks three unrelated helpers: the SPlayer registry that builds presenters by type, the text
 * and argument functions in Util, and the range of the random source. The tests share no state,
 * apart from the registration of Known, which goes into SPlayer's static registry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/master/RandomUtil.h"
#include "framework/master/SPlayer.h"
#include "framework/master/SPresenter.h"
#include "framework/master/Util.h"

namespace {

class Known : public SPresenter {
 public:
  void OnInit() override { ++inits; }
  int inits = 0;
};
class Unknown : public SPresenter {};

TEST(SPlayer, PresenterRegistry) {
  // Unknown is never registered, so asking for it has to throw instead of returning an empty
  // pointer.
  EXPECT_THROW(Master::SPlayer::GetPresenter<Unknown>(), std::runtime_error);
  Master::SPlayer::RegisterPresenter<Known>([] { return std::make_shared<Known>(); });
  auto a = Master::SPlayer::GetPresenter<Known>();
  auto b = Master::SPlayer::GetPresenter<Known>();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);  // a new presenter each time
  a->OnInit();
  EXPECT_EQ(a->inits, 1);
  EXPECT_THROW(a->OnEnter(), std::logic_error);  // hooks left to the base fail
}

TEST(Util, LogTexts) {
  const char* none = nullptr;
  EXPECT_EQ(Master::Util::ToLogMessage("tag", 1, "a", none, true, std::optional<int>{}), "tag->1, a, null, True, null");
  EXPECT_EQ(Master::Util::ToLogMessage("tag"), "tag->");
  std::vector<int> v{1, 2, 3};
  EXPECT_EQ(Master::Util::ListToStr(v), "[1,2,3]");
  EXPECT_EQ(Master::Util::ListToStr(static_cast<const std::vector<int>*>(nullptr)), "null");
  EXPECT_TRUE(Master::Util::EqualsIgnoreCase("PayPal", "pAYpAL"));
  EXPECT_FALSE(Master::Util::EqualsIgnoreCase("PayPal", "PayPa"));
  std::vector<std::any> args{1, std::string("x")};
  EXPECT_EQ(Master::Util::TryGetArgs<int>(args, 0, -1), 1);
  // Index 1 holds a string, so asking for an int gives the fallback -1, as an index past the end
  // does.
  EXPECT_EQ(Master::Util::TryGetArgs<int>(args, 1, -1), -1);
  volatile size_t past = 5;  // not folded: the compiler would flag the dead branch
  EXPECT_EQ(Master::Util::TryGetArgs<int>(args, past, -1), -1);
  EXPECT_EQ(Master::Util::TimeLogStr(0), "0");
}

TEST(RandomUtil, ValueIsBelowOne) {
  // The limits start at the wrong ends, so the first draw replaces both.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = Master::RandomUtil::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // With 20000 even draws, missing the lowest or highest hundredth is practically impossible
  // (0.99^20000).
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}

}  // namespace
