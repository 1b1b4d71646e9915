#pragma once
namespace engine::lua {
class Api;
}

// The presenter framework and the day clock for the scripts: host.Master.*, host.Language.*,
// host.SPresenter.
void RegisterMasterLua(engine::lua::Api& api);
