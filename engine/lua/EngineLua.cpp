#include "engine/lua/EngineLua.h"

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/Api.h"

namespace engine::lua {

namespace {
std::string Text(const LuaRef& v) { return v.ToString(); }
}  // namespace

void RegisterEngineLua(Api& api) {
  api.Class<Vector2>("engine.Vector2")
      .StaticMethod(
          "New", [](std::optional<float> x, std::optional<float> y) { return Vector2{x.value_or(0), y.value_or(0)}; },
          {"x", "y"})
      .Field("x", &Vector2::x)
      .Field("y", &Vector2::y);
  api.Class<Vector3>("engine.Vector3")
      .StaticMethod(
          "New",
          [](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
            return Vector3{x.value_or(0), y.value_or(0), z.value_or(0)};
          },
          {"x", "y", "z"})
      .Field("x", &Vector3::x)
      .Field("y", &Vector3::y)
      .Field("z", &Vector3::z);

  api.Class<Object>("engine.Object")
      .Property("name", &Object::name, &Object::SetName)
      .Method("IsDestroyed", &Object::IsDestroyed)
      .Method("GetInstanceID", &Object::InstanceId)
      .StaticMethod("Destroy", [](Object* obj) { Object::Destroy(obj); }, {"obj"});

  api.Class<Transform>("engine.Transform")
      .Field("localPosition", &Transform::localPosition)
      .Field("localEulerAngles", &Transform::localEulerAngles)
      .Field("localScale", &Transform::localScale)
      .Property("position", &Transform::position, &Transform::SetPosition)
      .Property("parent", [](const Transform& t) { return t.parent(); })
      .Property("gameObject", [](const Transform& t) { return t.owner; });

  api.Class<GameObject>("engine.GameObject")
      .Base<Object>()
      .StaticMethod(
          "Create",
          [](std::optional<std::string> name, GameObject* parent) {
            return GameObject::Create(name.value_or("GameObject"), parent);
          },
          {"name", "parent"})
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Method("SetActive", &GameObject::SetActive, {"active"})
      .Method("Find", &GameObject::Find, {"path"})
      .Property("transform", [](GameObject& g) -> Transform& { return g.transform(); })
      .Property("parent", &GameObject::parent, &GameObject::SetParent)
      .Method("SetParent", &GameObject::SetParent, {"parent"})
      .Field("tag", &GameObject::tag);

  api.Class<Component>("engine.Component")
      .Base<Object>()
      .Property("gameObject", &Component::gameObject)
      .Property("transform", [](const Component& c) -> Transform& { return c.transform(); });

  api.Class<Behaviour>("engine.Behaviour")
      .Base<Component>()
      .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);

  api.Class<Time>("engine.Time")
      .StaticProperty("time", &Time::time)
      .StaticProperty("deltaTime", &Time::deltaTime)
      .StaticProperty("unscaledTime", &Time::unscaledTime)
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .StaticProperty("fixedTime", &Time::fixedTime)
      .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime)
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
      .StaticProperty("frameCount", &Time::frameCount)
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
      .StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime);

  api.Class<Application>("engine.Application")
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
      .StaticProperty("isPlaying", &Application::isPlaying)
      .StaticMethod("Shutdown", [](int exitCode) { Application::Instance().Shutdown(exitCode); }, {"exitCode"});

  api.Class<Debug>("engine.Debug")
      .StaticMethod("Log", [](const LuaRef& v) { Debug::Log(Text(v)); }, {"message"})
      .StaticMethod("LogWarning", [](const LuaRef& v) { Debug::LogWarning(Text(v)); }, {"message"})
      .StaticMethod("LogError", [](const LuaRef& v) { Debug::LogError(Text(v)); }, {"message"});
}

}  // namespace engine::lua
