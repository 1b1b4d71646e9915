#pragma once
#include "engine/lua/Api.h"

// Lua: LoadingView, GameLoading, Curtain, SceneLoadManager, MessageBox.
void RegisterLoadingLua(engine::lua::Api& api);
// Template types "LoadingView", "GameLoading", "Curtain", "MessageBox"; the restart steps; the
// downloaders' screens.
void RegisterLoadingScreens();
