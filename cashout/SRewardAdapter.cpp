/*
 * Carries balance reads, spends, grants and text formatting from the cash-out code to the scripts'
 * game table. Reads follow a dotted path and check the type, while spends and grants call script
 * functions by name. An item type is first mapped to a path, a name or a text function, and a type
 * without a mapping is answered here without calling the scripts. Exceptions from those calls are
 * logged and turned into a plain result such as 0, a not-enough code or a fallback text. A single
 * registry holds the adapter factories in order.
 */
#include "cashout/SRewardAdapter.h"

#include <cmath>
#include <exception>

#include "currency/Currency.h"
#include "engine/base/Debug.h"
#include "engine/lua/LuaRef.h"
#include "framework/util/SUtil.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"

namespace SRedeem {

namespace {

using engine::lua::LuaRef;
using engine::lua::Type;

constexpr const char* kTag = "RewardAdapter";

// Yields an empty reference when the player object is not a table. AddTaskValue tests for that;
// the script calls below use the result inside their try blocks.
LuaRef GameTable() {
  if (!Master::SPlayer::player.IsTable()) return {};
  return Master::SPlayer::player.Get<LuaRef>("game");
}

void LogScriptError(const std::string& what, const std::exception& e) {
  engine::Debug::LogError(std::string(kTag) + "->" + what + ": " + e.what());
}

// A number at a path of the player table; 0 (with an error line) when missing or not a number.
double ReadNumber(const char* path) {
  try {
    if (!Master::SPlayer::player.IsTable()) throw std::runtime_error("no player table");
    LuaRef v = Master::SPlayer::player.GetPath<LuaRef>(path);
    if (v.type() != Type::Number) throw std::runtime_error("not a number");
    return v.As<double>();
  } catch (const std::exception& e) {
    LogScriptError(std::string("read ") + path, e);
    return 0;
  }
}

int64_t ReadInteger(const char* path) {
  try {
    if (!Master::SPlayer::player.IsTable()) throw std::runtime_error("no player table");
    LuaRef v = Master::SPlayer::player.GetPath<LuaRef>(path);
    if (v.type() != Type::Number) throw std::runtime_error("not a number");
    try {
      return v.As<int64_t>();
    } catch (const std::exception&) {
      // Reached when the number does not convert to an integer as it stands. It is rounded down,
      // so 2.7 gives 2 and -2.1 gives -3; NaN and infinity give 0 without a log line.
      double d = v.As<double>();
      if (!std::isfinite(d)) return 0;
      return static_cast<int64_t>(std::floor(d));
    }
  } catch (const std::exception& e) {
    LogScriptError(std::string("read ") + path, e);
    return 0;
  }
}

const char* BalancePath(int itemType) {
  switch (itemType) {
    case CostType::Cash: return "game.dollar";
    case CostType::Coin: return "game.coin";
    case CostType::Chip: return "game.chip";
    default: return nullptr;
  }
}

const char* TextFunction(int itemType) {
  switch (itemType) {
    case CostType::Cash: return "ToDollarString";
    case CostType::Coin: return "ToGoldString";
    case CostType::Chip: return "ToChipString";
    default: return nullptr;
  }
}

// The local static is built on first use, so adapters can register even during static
// initialisation of other source files.
std::vector<std::pair<std::string, SRewardAdapter::Factory>>& Registry() {
  static std::vector<std::pair<std::string, SRewardAdapter::Factory>> registry;
  return registry;
}

}  // namespace

SRewardAdapter::SRewardAdapter() = default;
SRewardAdapter::~SRewardAdapter() = default;

void SRewardAdapter::SetupNotEnoughCode(std::map<int, ResultCode>&) {}

int SRewardAdapter::GetTaskValue() { return static_cast<int>(ReadInteger("game.spinCount")); }

void SRewardAdapter::AddTaskValue(int value) {
  LuaRef game = GameTable();
  if (!game.IsTable()) {
    engine::Debug::LogError(std::string(kTag) + "->AddTaskValue: no game table");
    return;
  }
  // Reads the field itself, not GetTaskValue, so an override of that does not affect the sum: 41
  // spins plus 2 stores 43.
  int64_t next = ReadInteger("game.spinCount") + value;
  try {
    game.Set("spinCount", next);
  } catch (const std::exception& e) { LogScriptError("AddTaskValue", e); }
}

std::string SRewardAdapter::GetTaskValueIcon(int) { return {}; }

ResultCode SRewardAdapter::GetNotEnoughCode(int itemType) {
  const auto& codes = notEnoughCodes();
  auto it = codes.find(itemType);
  return it == codes.end() ? ResultCode::NotEnough : it->second;
}

double SRewardAdapter::GetCount(int itemType) {
  const char* path = BalancePath(itemType);
  return path == nullptr ? 0.0 : ReadNumber(path);
}

ResultCode SRewardAdapter::CostCount(int itemType, double target, int way) {
  std::string name = ItemTypeName(itemType);
  // A type without a script name is refused before any call, with the same code as a short
  // balance.
  if (name.empty()) return GetNotEnoughCode(itemType);
  bool taken = false;
  try {
    taken = Master::Util::InvokeFun<bool>(GameTable(), "CostValue", name, target, 0, way);
  } catch (const std::exception& e) {
    // Nothing is reported as taken: the caller creates nothing.
    LogScriptError("CostValue", e);
    taken = false;
  }
  return taken ? ResultCode::Ok : GetNotEnoughCode(itemType);
}

void SRewardAdapter::AddCount(int itemType, double target) {
  std::string name = ItemTypeName(itemType);
  if (name.empty()) return;
  try {
    Master::Util::Invoke(GameTable(), "AddValue", name, target);
  } catch (const std::exception& e) { LogScriptError("AddValue", e); }
}

// Spends the whole balance as a cash-out through the virtual GetCount and CostCount, so overrides
// of either apply. The result code is dropped, so a caller that needs to know must read the
// balance again.
void SRewardAdapter::Clear(int itemType) { CostCount(itemType, GetCount(itemType), kWayCashOut); }

std::string SRewardAdapter::GetItemString(int itemType, double target) {
  const char* fn = TextFunction(itemType);
  // A type without a text function and a script call that fails both end in the same plain number
  // text.
  if (fn == nullptr) return SUtil::NumberToString(target, 3, true);
  try {
    return Master::Util::InvokeFun<std::string>(GameTable(), fn, target);
  } catch (const std::exception& e) {
    LogScriptError(fn, e);
    return SUtil::NumberToString(target, 3, true);
  }
}

std::string SRewardAdapter::GetItemIcon(int costType) {
  if (costType == CostType::Cash) return "ui://Main/paypal_symbol_icon";
  if (costType == CostType::Chip) return "ui://Main/筹码";
  return "ui://SRedeem/icon_item_type_" + std::to_string(costType);
}

// Goes through the virtual GetItemIcon, so an adapter that overrides only that one changes the
// page icon too.
std::string SRewardAdapter::GetPageItemIcon(int costType) { return GetItemIcon(costType); }

void SRewardAdapter::SetupItemShowSortList(std::vector<int>&) {}

void SRewardAdapter::AddCashUpdateListener(const Master::ObjKey& objKey, CashUpdateCallback callback) {
  if (!callback) return;
  // A strong copy here would keep the token alive as long as the script holds the relay, and the
  // expiry test below would not notice that the adapter is gone.
  std::weak_ptr<RelayToken> alive = _relayToken;
  std::function<void(LuaRef, LuaRef, LuaRef, LuaRef)> relay = [alive, cb = std::move(callback)](LuaRef, LuaRef way,
                                                                                                LuaRef delta, LuaRef) {
    if (alive.expired()) return;
    int w = way.type() == Type::Number ? static_cast<int>(way.As<double>()) : 0;
    int64_t d = 0;
    if (delta.type() == Type::Number) {
      try {
        d = delta.As<int64_t>();
      } catch (const std::exception&) {
        // A delta that does not convert to an integer is rounded to the nearest one, halves away
        // from zero: 2.5 gives 3 and -2.5 gives -3.
        double v = delta.As<double>();
        d = std::isfinite(v) ? static_cast<int64_t>(std::llround(v)) : 0;
      }
    }
    cb(w, d);
  };
  try {
    Master::Util::Invoke(GameTable(), "AddListener", objKey, std::string("OnDollarChange"), relay);
  } catch (const std::exception& e) { LogScriptError("AddListener", e); }
}

int64_t SRewardAdapter::GetCashAtomCount() { return ReadInteger("game.cashAtom"); }

std::string SRewardAdapter::cashSymbol() const { return currency::Currency::GetSymbol(); }

const std::map<int, ResultCode>& SRewardAdapter::notEnoughCodes() {
  if (!_codesReady) {
    // Set before the map is filled, so a SetupNotEnoughCode override that calls this method gets
    // the map instead of recursing. Filling waits for the first use because a virtual call from
    // the base constructor would not reach the derived override.
    _codesReady = true;
    _notEnoughCodes = {{CostType::Cash, ResultCode::NotEnoughCash},
                       {CostType::Coin, ResultCode::NotEnoughGold},
                       {CostType::AmazonCard, ResultCode::NotEnoughAmazonCard},
                       {CostType::Chip, ResultCode::NotEnoughChip}};
    SetupNotEnoughCode(_notEnoughCodes);
  }
  return _notEnoughCodes;
}

bool SRewardAdapter::IsNotEnoughCode(ResultCode code) {
  for (const auto& [type, c] : notEnoughCodes())
    if (c == code) return true;
  return false;
}

void SRewardAdapter::PlayReturnCashAni(int costType, const void*, const std::function<void()>& onComplete) {
  Master::Util::LogDebug(kTag, "PlayReturnCashAni", costType, GetItemIcon(costType));
  // With a hook set, running onComplete is the hook's job; this method does not call it as well.
  if (returnCashAnimation) returnCashAnimation(*this, costType, onComplete);
  else if (onComplete) onComplete();
}

std::string SRewardAdapter::ItemTypeName(int itemType) {
  switch (itemType) {
    case CostType::Cash: return "Dollar";
    case CostType::Coin: return "Coin";
    case CostType::Chip: return "Chip";
    default: return {};
  }
}

void SRewardAdapter::RegisterAdapter(const std::string& name, Factory factory) {
  for (auto& entry : Registry()) {
    if (entry.first == name) {
      // Replacing in place keeps the position, which matters because the last adapter created is
      // the one kept: registering the first of two again leaves the second in use.
      entry.second = std::move(factory);
      return;
    }
  }
  Registry().emplace_back(name, std::move(factory));
}

void SRewardAdapter::UnregisterAdapter(const std::string& name) {
  auto& r = Registry();
  for (auto it = r.begin(); it != r.end(); ++it) {
    if (it->first == name) {
      // erase invalidates the iterator, so the loop must end here.
      r.erase(it);
      return;
    }
  }
}

// This is the live list, not a copy: registering or removing an adapter while looping over it can
// invalidate the loop's iterators.
const std::vector<std::pair<std::string, SRewardAdapter::Factory>>& SRewardAdapter::RegisteredAdapters() {
  return Registry();
}

}  // namespace SRedeem
