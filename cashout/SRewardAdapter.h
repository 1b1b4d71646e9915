#pragma once
// The cash-out feature's only window onto the game's balances (cash, coins, chips, spins). Every
// call goes to the table "game" of the scripts' player object (Master::SPlayer::player).
// Concrete adapters are registered by name in a registry of factories; the presenter creates each
// registered adapter in turn and keeps the last one created.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cashout/SRedeemDefine.h"
#include "framework/master/SLockList.h"

namespace SRedeem {

class SRewardAdapter {
 public:
  using CashUpdateCallback = std::function<void(int way, int64_t deltaAtom)>;
  using Factory = std::function<std::unique_ptr<SRewardAdapter>()>;

  // Why cash is taken (the `way` of CostValue and of "OnDollarChange").
  static constexpr int kWayLimitBonus = 1;
  static constexpr int kWayCashOut = 2;

  SRewardAdapter();
  virtual ~SRewardAdapter();
  SRewardAdapter(const SRewardAdapter&) = delete;
  SRewardAdapter& operator=(const SRewardAdapter&) = delete;

  // --- overridable, in slot order ---
  virtual void SetupNotEnoughCode(std::map<int, ResultCode>& codes);
  // Spins played (the Game task total): "game.spinCount".
  virtual int GetTaskValue();
  virtual void AddTaskValue(int value);
  // Empty: no icon.
  virtual std::string GetTaskValueIcon(int value);
  virtual ResultCode GetNotEnoughCode(int itemType);
  virtual double GetCount(int itemType);
  // Takes `target` of the balance through game:CostValue(name, target, 0, way).
  virtual ResultCode CostCount(int itemType, double target, int way);
  virtual void AddCount(int itemType, double target);
  virtual void Clear(int itemType);
  virtual std::string GetItemString(int itemType, double target);
  virtual std::string GetItemIcon(int costType);
  virtual std::string GetPageItemIcon(int costType);
  virtual void SetupItemShowSortList(std::vector<int>& list);
  // game:AddListener(objKey, "OnDollarChange", f); f relays (way, delta in cash atoms). The
  // relay is dropped with the adapter: a script that keeps f calls nothing afterwards.
  virtual void AddCashUpdateListener(const Master::ObjKey& objKey, CashUpdateCallback callback);
  virtual int64_t GetCashAtomCount();
  virtual bool allowOpenSWheel() const { return false; }

  // --- fixed ---
  std::string cashSymbol() const;
  const std::map<int, ResultCode>& notEnoughCodes();
  bool IsNotEnoughCode(ResultCode code);
  void StartSwitchCashStringKMBT() {}
  void EndSwitchCashStringKMBT() {}
  // The flying-cash effect toward the first card, played by returnCashAnimation (set by the
  // cash-out UI); without it `onComplete` (when given) runs at once. `startCom` is not used.
  void PlayReturnCashAni(int costType, const void* startCom = nullptr, const std::function<void()>& onComplete = {});
  using ReturnCashAnimation = std::function<void(SRewardAdapter& adapter, int costType, std::function<void()> onComplete)>;
  static inline ReturnCashAnimation returnCashAnimation;

  // Name passed to the scripts for an item type ("Dollar", "Coin", "Chip"), empty for none.
  static std::string ItemTypeName(int itemType);

  // --- registry of concrete adapters (registration order kept; a name registered again is
  // replaced in place) ---
  static void RegisterAdapter(const std::string& name, Factory factory);
  static void UnregisterAdapter(const std::string& name);
  static const std::vector<std::pair<std::string, Factory>>& RegisteredAdapters();

 private:
  struct RelayToken {};
  std::map<int, ResultCode> _notEnoughCodes;
  bool _codesReady = false;
  std::shared_ptr<RelayToken> _relayToken = std::make_shared<RelayToken>();
};

}  // namespace SRedeem
