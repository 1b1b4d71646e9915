/*
 * Reads the cash-out configuration from JSON text and answers lookups on it.
 * SRedeemMainFieldConfig::Parse fills the records, and JsonRecordLoaded adds a check on task
 * entries that the member types alone cannot express. The lookups work on the loaded lists and
 * have a defined answer for ids that are not there.
 */
#include "cashout/SRedeemConfig.h"

#include <charconv>
#include <cstdlib>

#include "engine/base/Debug.h"

namespace SRedeem {

using ojson = nlohmann::ordered_json;

std::vector<double> SRedeemItemConfig::InstantAmounts() const {
  std::vector<double> out;
  if (instantList.empty() || instantList == "0") return out;
  size_t start = 0;
  // The <= lets a trailing bar produce a last empty piece, so "5|" gives 5 and 0.
  while (start <= instantList.size()) {
    size_t bar = instantList.find('|', start);
    if (bar == std::string::npos) bar = instantList.size();
    std::string piece = instantList.substr(start, bar - start);
    double v = 0;
    auto res = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    if (res.ec != std::errc() || res.ptr != piece.data() + piece.size()) {
      engine::Debug::LogError("SRedeemItemConfig->InstantAmounts, bad amount, " + piece);
      // A bad piece keeps its place as 0, so later amounts keep their index: "5|x|20" gives 5, 0,
      // 20. The reset is needed because "5x" has already stored 5 in v.
      v = 0;
    }
    out.push_back(v);
    start = bar + 1;
  }
  return out;
}

// The two lists are matched by index, and the first entry with the id decides. With ids 1 and 2
// but only one mode, page 2 is Normal.
SRedeemPageMode SRedeemConfig::PageModeOf(int pageId) const {
  for (size_t i = 0; i < pageIdList.size(); ++i) {
    if (pageIdList[i] != pageId) continue;
    if (i < pageModeList.size()) return static_cast<SRedeemPageMode>(pageModeList[i]);
    return SRedeemPageMode::Normal;
  }
  return SRedeemPageMode::Normal;
}

// The pointer refers into itemList, so it must not be kept once that list is changed or destroyed.
// For duplicate ids the first item is returned.
const SRedeemItemConfig* SRedeemConfig::FindItem(int redeemId) const {
  for (const auto& item : itemList)
    if (item.id == redeemId) return &item;
  return nullptr;
}

SRedeemMainFieldConfig SRedeemMainFieldConfig::Parse(std::string_view coreConfigText) {
  SRedeemMainFieldConfig out;
  ojson j = ojson::parse(coreConfigText.begin(), coreConfigText.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Debug::LogError("SRedeemMainFieldConfig->Parse, not a JSON object");
    return out;
  }
  try {
    from_json(j, out);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("SRedeemMainFieldConfig->Parse, ") + e.what());
    // Drops anything read before the exception, so callers do not see a half-filled configuration.
    out.redeem.reset();
  }
  return out;
}

void JsonRecordLoaded(SRedeemItemConfig& v) {
  for (const auto& task : v.taskList)
    if (task.size() < 2) Master::json_strict::Fail("taskList entries need a task code and an amount");
}

}  // namespace SRedeem
