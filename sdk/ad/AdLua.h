#pragma once
// Script API of ad placements, filters, events, SdkAd and AdSdkPresenter.
namespace engine::lua {
class Api;
}

void RegisterSdkAdLua(engine::lua::Api& api);
