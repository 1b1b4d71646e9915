#pragma once
namespace engine::lua {
class Api;
}
// SdkManager, StoreSdkManager, AppleSignin, FacebookSdkManager and the purchase records.
void RegisterSdkManagersLua(engine::lua::Api& api);
