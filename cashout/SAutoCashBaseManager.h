#pragma once
// Automatic payout configuration: which payout items exist for this player, from the two A/B
// values "real_withdrawl" (items) and "real_withdrawal_limit" (conditions), parsed once per
// installation and cached in SAutoCashAbCacheData.
#include <string>
#include <vector>

#include "cashout/SRedeemConfig.h"
#include "cashout/SRedeemData.h"
#include "framework/master/Util.h"

namespace Master {
template <class T>
class SDataOption;
}

namespace SRedeem {

class SRedeemPresenter;
class SRewardAdapter;

// Texts of the entries, for logs and the test dialog.
std::string ToString(const SAutoCashAbItemEntry& e);
std::string ToString(const SAutoCashAbLimitEntry& e);
std::string ToString(const SAutoCashItemEntry& e);

class SAutoCashBaseManager {
 public:
  // owner: the presenter that owns this manager (reads its configuration, gets the callbacks).
  explicit SAutoCashBaseManager(SRedeemPresenter* owner = nullptr);
  virtual ~SAutoCashBaseManager();
  SAutoCashBaseManager(const SAutoCashBaseManager&) = delete;
  SAutoCashBaseManager& operator=(const SAutoCashBaseManager&) = delete;

  virtual std::string LOG() const { return "AutoCashMgr"; }
  virtual std::string abKey() const { return "real_out"; }
  virtual std::string contentAbKey() const { return "real_withdrawl"; }
  virtual std::string limitAbKey() const { return "real_withdrawal_limit"; }
  virtual SRedeemAutoCashAbData& data();
  virtual void CheckAndSyncAbContent();
  virtual void ParseAutoCashList(const std::string& itemsJsonStr, const std::string& limitsJsonStr);
  virtual void RefreshConfig();
  virtual void AbDataToItemList();
  virtual SAutoCashItemEntry AbDataToAutoCashItemEntry(const SAutoCashAbItemEntry& abEntry,
                                                       const SAutoCashAbLimitEntry* limit);
  virtual void Init(SRewardAdapter* reward);
  virtual void RefreshGaIdState() {}
  virtual SRedeemItemConfig ToRedeemItemConfig(const SAutoCashItemEntry& entry);

  bool isOpen() const;
  const std::vector<SAutoCashItemEntry>& itemList() const { return _itemList; }
  std::string closeReason() const;
  std::string abItemListStr();
  std::string finalItemListStr() const;
  bool isAbSwitchOff() const { return _isAbSwitchOff; }
  // The cache record (after Init).
  SAutoCashAbCacheData& cache();

 protected:
  // The owner, else the process's presenter; null when there is none.
  SRedeemPresenter* presenter() const;
  // Debug lines under LOG(), written only while logging is on.
  template <class... V>
  void Log(const V&... values) const {
    Master::Util::LogDebug(LOG(), values...);
  }
  void MarkChanged();

  SRedeemPresenter* _owner = nullptr;
  Master::SDataOption<SAutoCashAbCacheData>* _option = nullptr;
  SAutoCashAbCacheData _fallback;  // used only before Init
  bool _isAbSwitchOff = false;
  bool _isEmptyGaId = false;
  SRewardAdapter* _reward = nullptr;
  std::vector<SAutoCashItemEntry> _itemList;
};

}  // namespace SRedeem
