// libFuzzer target: the automatic payout's A/B values (SAutoCashBaseManager::ParseAutoCashList
// over the item list and the limit list, and the item list built from them).
//
// Input: the item list's value, a NUL byte, the limit list's value (no NUL: no limit list).
// What must hold: "" changes nothing and "0" only closes the feature; otherwise the lists are
// cached (version 1), each built item comes from a cached entry with a positive amount, and the
// cached lists written as the record store writes them read back to the same lists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cashout/SAutoCashBaseManager.h"
#include "cashout/SRedeemData.h"
#include "engine/base/Debug.h"
#include "fuzz/FuzzCheck.h"

using SRedeem::SAutoCashAbCacheData;
using SRedeem::SAutoCashBaseManager;

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("autocash_ab", what); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const size_t nul = in.find('\0');
  const std::string items = in.substr(0, nul);
  const std::string limits = nul == std::string::npos ? "" : in.substr(nul + 1);

  SAutoCashBaseManager manager;
  const std::string before = fuzz::JsonText(manager.cache());
  manager.ParseAutoCashList(items, limits);
  if (items.empty() || items == "0") {
    if (fuzz::JsonText(manager.cache()) != before) Fail("an empty or closed list changed the cache");
    if (manager.isAbSwitchOff() != (items == "0")) Fail("the switch does not follow \"0\"");
    return 0;
  }
  const auto& cached = manager.cache();
  if (cached.version != 1) Fail("parsed lists are not marked cached");
  for (const auto& item : manager.itemList()) {
    if (!(item.amount > 0)) Fail("an item without a positive amount was built");
    bool found = false;
    for (const auto& e : cached.autoCash.itemList) found = found || e.activity_id == item.activityId;
    if (!found) Fail("a built item has no cached entry");
  }
  const std::string once = fuzz::JsonText(cached);
  SAutoCashAbCacheData back = nlohmann::ordered_json::parse(once).get<SAutoCashAbCacheData>();
  if (fuzz::JsonText(back) != once) Fail("the cached lists read back to other lists");
  return 0;
}
