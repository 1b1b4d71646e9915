#pragma once
// The engine's own classes in the script API (host.engine.*).
namespace engine::lua {

class Api;

// Object, GameObject, Transform, Component, Behaviour, Vector2/3, Time, Application, Debug.
void RegisterEngineLua(Api& api);

}  // namespace engine::lua
