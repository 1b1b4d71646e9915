#pragma once
#include "engine/lua/Api.h"

// host.SRedeem.SRedeemDialog, SRedeemInputDialog, SRedeemSubmitDialog (and their registration
// for opening by class name, and the return animation).
void RegisterRedeemDialogLua(engine::lua::Api& api);
