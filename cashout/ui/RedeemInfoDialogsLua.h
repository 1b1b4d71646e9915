#pragma once
namespace engine::lua {
class Api;
}

// The record, rule, status and success dialogs, the limited-time guide, the test-mode dialog
// and the floating cash-out widget for the scripts; also registers the dialog classes by name.
void RegisterRedeemInfoDialogsLua(engine::lua::Api& api);
// Registers those dialog classes with the dialog manager (opened by class name).
void RegisterRedeemInfoDialogClasses();
