#pragma once
namespace engine::lua {
class Api;
}

// host.Master.SNameTree, host.Master.SUIExtend, host.SUIExtend, and the dialog layer
// (host.Master.SDialog, host.Master.SDialogManager). Needs the UI toolkit's classes registered.
void RegisterDialogLua(engine::lua::Api& api);
