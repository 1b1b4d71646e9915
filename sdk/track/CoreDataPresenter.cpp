/*
 * Forwards the cash-out feature's reads and listener calls to Master::SPlayer. The Holder is one
 * function-local static, made on first use and shared by callers.
 */
#include "sdk/track/CoreDataPresenter.h"

#include <exception>

#include "engine/base/Debug.h"
#include "framework/master/SPlayer.h"

namespace CoreData {

std::string CoreDataPresenter::GameCoreConfigOriginData() {
  // A throw while the path is read is logged and answered like a missing value, so callers see ""
  // and no exception. A value of another type, such as a number, also gives "".
  try {
    auto v = Master::SPlayer::player.GetPath("coreConfig.redeemJsonStr");
    if (v.type() == engine::lua::Type::String) return v.As<std::string>();
  } catch (const std::exception& e) { engine::Debug::LogError(std::string("CoreDataPresenter: ") + e.what()); }
  return "";
}

void CoreDataPresenter::Listener::OnAbUpdate(const Master::ObjKey& owner, std::function<void()> callback) {
  Master::SPlayer::AddListener(owner, "OnAbUpdate", std::move(callback));
}

void CoreDataPresenter::Listener::Remove(const Master::ObjKey& owner) { Master::SPlayer::RemoveAllListener(owner); }

CoreDataPresenter::Holder& CoreDataPresenter::Instance() {
  static Holder holder;
  return holder;
}

bool CoreDataPresenter::abData::openMoney() { return Master::SPlayer::openMoney(); }

}  // namespace CoreData
