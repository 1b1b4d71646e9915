#pragma once
// Script API of the tracking, A/B, event-report and core-data services; also makes the SDK's
// init call SdkAb.Init. The ad services register theirs apart (sdk/ad/AdLua.h), right after.
namespace engine::lua {
class Api;
}

void RegisterSdkServicesLua(engine::lua::Api& api);
