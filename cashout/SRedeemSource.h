#pragma once
// What the cash-out calculations and tracking read from the cash-out presenter. The presenter
// implements it and installs itself with SRedeemSource::Set(this) (and Set(nullptr) when gone).
#include "cashout/SRedeemConfig.h"

namespace SRedeem {

class SRedeemSource {
 public:
  virtual ~SRedeemSource() = default;

  // The presenter's network flag.
  virtual bool IsNetworkOk() const = 0;
  // The loaded configuration; null before one is loaded.
  virtual const SRedeemConfig* GetRedeemConfig() const = 0;
  // Any item the presenter shows (configuration, limited-time and automatic items); null when unknown.
  virtual const SRedeemItemConfig* GetRedeemItem(int redeemId) const = 0;
  // Account submissions so far (SRedeemData.accountEditCount).
  virtual int GetAccountEditCount() const = 0;

  static void Set(SRedeemSource* source);
  static SRedeemSource* Get();
};

}  // namespace SRedeem
