#pragma once
// The steps of GameMaster's in-app restart that need the UI: the landscape reference, the
// curtain, the disposal of the Lua world, the package toolkit's root children, pools, sockets,
// tweens and pop-up queue, the "login_view" under the curtain and the empty "ReStart" scene.
// Waits are in real time, so a script that set the time scale to 0 cannot stall a restart.
#include <functional>
#include <string>

#include "engine/core/Routine.h"

namespace restart {

constexpr const char* kLoginView = "login_view";
constexpr const char* kLoginTemplate = "public/Prefabs/uis/login_view";
constexpr const char* kScene = "ReStart";
constexpr double kCloseSeconds = 1.4;
constexpr double kOpenSeconds = 0.6;

// scene: the scene loaded under the curtain (kScene).
engine::Routine RestartWorld(std::string scene = kScene);
// Work of the layers above the UI that must end with the old world (open dialogs): run in
// order of addition, before the Lua world is disposed. Added once at start.
void AddDisposer(std::function<void()> disposer);
// Runs them (RestartWorld does).
void RunDisposers();
// Installs RestartWorld as GameMaster's restart steps and registers an empty "ReStart" scene
// when none is registered.
void Install();

}  // namespace restart
