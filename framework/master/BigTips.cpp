/*
 * Passes a message to the scripts' BigTips object, looked up on each call.
 */
#include "framework/master/BigTips.h"

#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"

namespace Master {

void BigTips::ShowTips(const std::string& msg) {
  Util::Invoke(SPlayer::sui.Get<engine::lua::LuaRef>("BigTips"), "ShowTips", msg);
}

}  // namespace Master
