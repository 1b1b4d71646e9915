#include "cashout/SRedeemConfig.h"

#include <charconv>
#include <cstdlib>

#include "cashout/SRedeemJson.h"
#include "engine/base/Debug.h"

namespace SRedeem {

using namespace json_detail;

std::vector<double> SRedeemItemConfig::InstantAmounts() const {
  std::vector<double> out;
  if (instantList.empty() || instantList == "0") return out;
  size_t start = 0;
  while (start <= instantList.size()) {
    size_t bar = instantList.find('|', start);
    if (bar == std::string::npos) bar = instantList.size();
    std::string piece = instantList.substr(start, bar - start);
    double v = 0;
    auto res = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    if (res.ec != std::errc() || res.ptr != piece.data() + piece.size()) {
      engine::Debug::LogError("SRedeemItemConfig->InstantAmounts, bad amount, " + piece);
      v = 0;
    }
    out.push_back(v);
    start = bar + 1;
  }
  return out;
}

SRedeemPageMode SRedeemConfig::PageModeOf(int pageId) const {
  for (size_t i = 0; i < pageIdList.size(); ++i) {
    if (pageIdList[i] != pageId) continue;
    if (i < pageModeList.size()) return static_cast<SRedeemPageMode>(pageModeList[i]);
    return SRedeemPageMode::Normal;
  }
  return SRedeemPageMode::Normal;
}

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
    out.redeem.reset();
  }
  return out;
}

void to_json(ojson& j, const SRedeemItemConfig& v) {
  j = ojson::object();
  j["id"] = v.id;
  j["mode"] = static_cast<int>(v.mode);
  j["costType"] = v.costType;
  j["cashValue"] = v.cashValue;
  j["target"] = v.target;
  j["verifyDay"] = v.verifyDay;
  j["queueId"] = v.queueId;
  j["taskList"] = v.taskList;
  j["prefixId"] = v.prefixId;
  j["activityId"] = v.activityId;
  j["showIndex"] = v.showIndex;
  j["pageId"] = v.pageId;
  j["repeat"] = v.repeat;
  j["limitTime"] = v.limitTime;
  j["instantList"] = v.instantList;
  j["returnFactor"] = v.returnFactor;
}

void from_json(const ojson& j, SRedeemItemConfig& v) {
  CheckObject(j, "SRedeemItemConfig");
  Read(j, "id", v.id);
  Read(j, "mode", v.mode);
  Read(j, "costType", v.costType);
  Read(j, "cashValue", v.cashValue);
  Read(j, "target", v.target);
  Read(j, "verifyDay", v.verifyDay);
  Read(j, "queueId", v.queueId);
  Read(j, "taskList", v.taskList);
  Read(j, "prefixId", v.prefixId);
  Read(j, "activityId", v.activityId);
  Read(j, "showIndex", v.showIndex);
  Read(j, "pageId", v.pageId);
  Read(j, "repeat", v.repeat);
  Read(j, "limitTime", v.limitTime);
  Read(j, "instantList", v.instantList);
  Read(j, "returnFactor", v.returnFactor);
  for (const auto& task : v.taskList)
    if (task.size() < 2) Fail("taskList entries need a task code and an amount");
}

void to_json(ojson& j, const SRedeemConfig& v) {
  j = ojson::object();
  j["itemList"] = v.itemList;
  j["a"] = v.a;
  j["r"] = v.r;
  j["s"] = v.s;
  j["f"] = v.f;
  j["pageIdList"] = v.pageIdList;
  j["pageModeList"] = v.pageModeList;
  j["needCoinType"] = v.needCoinType;
}

void from_json(const ojson& j, SRedeemConfig& v) {
  CheckObject(j, "SRedeemConfig");
  Read(j, "itemList", v.itemList);
  Read(j, "a", v.a);
  Read(j, "r", v.r);
  Read(j, "s", v.s);
  Read(j, "f", v.f);
  Read(j, "pageIdList", v.pageIdList);
  Read(j, "pageModeList", v.pageModeList);
  Read(j, "needCoinType", v.needCoinType);
}

void to_json(ojson& j, const SRedeemMainFieldConfig& v) {
  j = ojson::object();
  if (v.redeem)
    j["redeem"] = *v.redeem;
  else
    j["redeem"] = nullptr;
}

void from_json(const ojson& j, SRedeemMainFieldConfig& v) {
  CheckObject(j, "SRedeemMainFieldConfig");
  v.redeem.reset();
  auto it = j.find("redeem");
  if (it == j.end() || it->is_null()) return;
  SRedeemConfig cfg;
  from_json(*it, cfg);
  v.redeem = std::move(cfg);
}

}  // namespace SRedeem
