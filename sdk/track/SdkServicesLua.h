#pragma once
// Script API of the tracking, A/B, event-report, core-data and ad services; also makes the
// SDK's init call SdkAb.Init.
namespace engine::lua {
class Api;
}

void RegisterSdkServicesLua(engine::lua::Api& api);
