/*
 * Checks the filters that decide whether an ad may be shown, and the records they keep in
 * PlayerPrefs. A RewardAd asks its filters in order through CheckFilter4Show, OnFilterShow records
 * a show, and OnNewDay clears the records of filters created with true as their last argument.
 * Checking is not free of side effects, since the count and first-show filters write to their
 * records, so the number and order of calls matter.
 */
#include <gtest/gtest.h>

#include "AdFixture.h"
#include "sdk/ad/AdFilter.h"

namespace {

using namespace sdk::ad;
using engine::PlayerPrefs;
using position::RewardAd;
using test::RecordingBridge;

class AdFilterTest : public test::AdTest {};

TEST_F(AdFilterTest, CountFilterRefusesTheNextChecksAfterAShow) {
  RewardAd ad("reward", 5);
  ad.AddAdFilter({std::make_shared<filter::AdFilterVip>([] { return false; }),
                  std::make_shared<filter::AdFilterCount>("reward", "", 2, true)});
  const char* key = "AdFilter_Count__reward";
  EXPECT_TRUE(ad.CheckFilter4Show());  // never shown
  EXPECT_FALSE(PlayerPrefs::HasKey(key));
  ad.OnFilterShow();
  EXPECT_EQ(PlayerPrefs::GetInt(key, -9), 0);
  EXPECT_EQ(ad.dailyCount(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Daily_Count_reward", 0), 1);
  // With an interval of 2 the record goes from 0 to 1 and then to 2, and both checks refuse. The
  // next one finds 2, allows the show and leaves the record as it is.
  EXPECT_FALSE(ad.CheckFilter4Show());
  EXPECT_EQ(PlayerPrefs::GetInt(key, -9), 1);
  EXPECT_FALSE(ad.CheckFilter4Show());
  EXPECT_EQ(PlayerPrefs::GetInt(key, -9), 2);
  EXPECT_TRUE(ad.CheckFilter4Show());
  EXPECT_EQ(PlayerPrefs::GetInt(key, -9), 2);

  ad.OnNewDay();
  EXPECT_EQ(ad.dailyCount(), 0);
  // The daily reset writes -1, not 0, because 0 means just shown and would block the next checks.
  EXPECT_EQ(PlayerPrefs::GetInt(key, -9), -1);
}

TEST_F(AdFilterTest, ChainStopsAtTheFirstRefusal) {
  RewardAd ad("r", 1);
  ad.AddAdFilter({std::make_shared<filter::AdFilterVip>([] { return true; }),
                  std::make_shared<filter::AdFilterCount>("r", "", 2, true)});
  // Set as if an ad had just been shown: had the count filter been asked, it would have raised
  // this to 1, so the unchanged 0 proves that the VIP refusal ended the chain.
  PlayerPrefs::SetInt("AdFilter_Count__r", 0);
  test::LogCapture log;
  sdk::bridge::SdkTest::NeedLog = true;
  EXPECT_FALSE(ad.CheckFilter4Show());
  EXPECT_EQ(PlayerPrefs::GetInt("AdFilter_Count__r", -9), 0);
  EXPECT_TRUE(log.Contains("UBridge:[RewardAd,name:r,pId:1]is VIP,cannot LoadAd/Show"));
}

TEST_F(AdFilterTest, FirstNoShowCountsEveryCheck) {
  RewardAd ad("f", 1);
  ad.AddAdFilter(std::make_shared<filter::AdFilterFirstNoShow>("f", "", 3, false));
  std::vector<bool> got;
  for (int i = 0; i < 5; ++i) got.push_back(ad.CheckFilter4Show());
  // Checks 1 to 3 are refused and later ones pass, but the passing ones are counted too, which is
  // why the record ends at 5.
  EXPECT_EQ(got, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(PlayerPrefs::GetInt("AdFilter_First__f", 0), 5);
  ad.OnNewDay();  // not reset daily
  EXPECT_EQ(PlayerPrefs::GetInt("AdFilter_First__f", 0), 5);
}

TEST_F(AdFilterTest, TimeFilterNeedsTheFullInterval) {
  RewardAd ad("t", 1);
  ad.AddAdFilter(std::make_shared<filter::AdFilterTime>("t", "", 30, true));
  EXPECT_TRUE(ad.CheckFilter4Show());  // "0": never shown
  ad.OnFilterShow();
  EXPECT_EQ(PlayerPrefs::GetString("AdFilter_Time__t"), std::to_string(kStartMillis));
  engine::Clock::Advance(29.9);
  EXPECT_FALSE(ad.CheckFilter4Show());
  // This brings the elapsed time to 30 seconds, and reaching the interval exactly is enough to
  // pass.
  engine::Clock::Advance(0.1);
  EXPECT_TRUE(ad.CheckFilter4Show());
  ad.OnNewDay();
  EXPECT_EQ(PlayerPrefs::GetString("AdFilter_Time__t"), "0");
  PlayerPrefs::SetString("AdFilter_Time__t", "garbage");
  EXPECT_TRUE(ad.CheckFilter4Show());  // an unreadable record counts as never shown
}

TEST_F(AdFilterTest, AbKeyReplacesTheDefaultParameter) {
  RecordingBridge::S().ints["ab_intValue|gap"] = 0;
  RewardAd ad("ab", 1);
  auto count = std::make_shared<filter::AdFilterCount>("ab", "gap", 5, true);
  ad.AddAdFilter(count);
  ad.OnFilterShow();
  EXPECT_TRUE(ad.CheckFilter4Show());  // A/B says 0: always allowed
  EXPECT_EQ(count->_intervalCount(), 0);
  // Changed while the filter exists, so the next check shows that the value is asked for again and
  // not cached. With -1 the constructor's 5 applies, and the show recorded above now blocks.
  RecordingBridge::S().ints["ab_intValue|gap"] = -1;  // missing: the default
  EXPECT_FALSE(ad.CheckFilter4Show());
  EXPECT_EQ(count->_intervalCount(), 5);
}

}  // namespace
