#pragma once
namespace engine::lua {
class Api;
}

// The dialogs' part of RegisterDialogLua (SDialogLua.cpp).
void RegisterDialogClassesLua(engine::lua::Api& api);
