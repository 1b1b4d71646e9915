#pragma once
// Read-only facade over the game scripts' core data used by the cash-out feature.
#include <functional>
#include <string>

#include "framework/master/SLockList.h"

namespace CoreData {

class CoreDataPresenter {
 public:
  // player.coreConfig.redeemJsonStr ("" when missing).
  static std::string GameCoreConfigOriginData();

  class Listener {
   public:
    // Registers callback with the scripts' player under "OnAbUpdate" for owner.
    void OnAbUpdate(const Master::ObjKey& owner, std::function<void()> callback);
    // Removes every listener of owner.
    void Remove(const Master::ObjKey& owner);
  };

  struct Holder {
    Listener listener;
  };
  static Holder& Instance();

  struct abData {
    // The scripts' real-money master switch (SPlayer::openMoney()).
    static bool openMoney();
  };
};

}  // namespace CoreData
