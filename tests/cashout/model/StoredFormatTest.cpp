// Records saved by earlier builds load and are written back byte for byte: the stored format
// does not move when the code that reads and writes it changes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemConfig.h"
#include "cashout/SRedeemData.h"
#include "framework/master/SDataOption.h"

namespace {

using namespace SRedeem;
using ojson = nlohmann::ordered_json;

// Through the record store's own text path.
template <class T>
std::string StoreRoundTrip(const std::string& text) {
  // Text that does not fit the record makes SetStoreObject throw, which gtest reports as a failure
  // of the test.
  Master::SDataOption<T> option("fixture");
  option.SetStoreObject(text);
  return option.storeObject();
}

// For the configuration and network types, which are converted directly instead of through an
// option. Keys come out in the order the type writes them, so a reordered member shows up as a
// difference.
template <class T>
std::string JsonRoundTrip(const std::string& text) {
  ojson j = ojson::parse(text).get<T>();
  return j.dump();
}

TEST(StoredFormatTest, SavedRecordsLoadAndAreWrittenBackUnchanged) {
  // The first word of a fixture line picks the reader. A new type needs an entry here and at least
  // one line in the fixture, or the count at the end does not match.
  const std::map<std::string, std::function<std::string(const std::string&)>> readers = {
      {"SRedeem.SRedeemData", &StoreRoundTrip<SRedeemData>},
      {"SRedeem.SRedeemExtraData", &StoreRoundTrip<SRedeemExtraData>},
      {"SRedeem.SRedeemLimitBonusData", &StoreRoundTrip<SRedeemLimitBonusData>},
      {"SRedeem.SAutoCashAbCacheData", &StoreRoundTrip<SAutoCashAbCacheData>},
      {"SRedeem.SRedeemMainFieldConfig", &JsonRoundTrip<SRedeemMainFieldConfig>},
      {"SRedeem.SRedeemConfig", &JsonRoundTrip<SRedeemConfig>},
      {"SRedeem.SAutoNetBean", &JsonRoundTrip<SAutoNetBean>},
      {"SRedeem.SAutoRecordNetBean", &JsonRoundTrip<SAutoRecordNetBean>},
  };
  // REEL_SOURCE_DIR has to be a string literal, because it is joined to the path at compile time.
  std::ifstream in(REEL_SOURCE_DIR "/tests/cashout/model/fixtures/stored_records.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::map<std::string, int> seen;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Blank lines are counted too, so the reported number matches the one an editor shows.
    ++lineNo;
    if (line.empty()) continue;
    // Only the first space separates the type from its text; later spaces belong to the JSON.
    const auto space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << "line " << lineNo;
    const std::string type = line.substr(0, space);
    const std::string text = line.substr(space + 1);
    auto reader = readers.find(type);
    // Has to stop the test, since the reader is dereferenced below.
    ASSERT_NE(reader, readers.end()) << "line " << lineNo << ": unknown type " << type;
    SCOPED_TRACE("line " + std::to_string(lineNo) + " " + type);
    // An exact comparison, so key order, number format and null members all count.
    EXPECT_EQ(reader->second(text), text);
    ++seen[type];
  }
  // An unknown type has already ended the test, so equal sizes mean that each reader was used at
  // least once.
  EXPECT_EQ(seen.size(), readers.size()) << "every record type has a saved text";
}

}  // namespace
