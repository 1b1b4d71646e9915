#include "engine/lua/EngineLua.h"

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/Api.h"

namespace engine::lua {

namespace {
std::string Text(const LuaRef& v) { return v.ToString(); }
}  // namespace

void RegisterEngineLua(Api& api) {
  api.Class<Vector2>("engine.Vector2", "A two-dimensional vector.")
      .StaticMethod(
          "New", [](std::optional<float> x, std::optional<float> y) { return Vector2{x.value_or(0), y.value_or(0)}; }, "New.",
          {"x", "y"})
      .Field("x", &Vector2::x, "The x.")
      .Field("y", &Vector2::y, "The y.");
  api.Class<Vector3>("engine.Vector3", "A three-dimensional vector.")
      .StaticMethod(
          "New",
          [](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
            return Vector3{x.value_or(0), y.value_or(0), z.value_or(0)};
          }, "New.",
          {"x", "y", "z"})
      .Field("x", &Vector3::x, "The x.")
      .Field("y", &Vector3::y, "The y.")
      .Field("z", &Vector3::z, "The z.");

  api.Class<Object>("engine.Object", "Base of every engine object: a name, and destruction that every script handle sees.")
      .Property("name", &Object::name, &Object::SetName, "The name.")
      .Method("IsDestroyed", &Object::IsDestroyed, "Whether destroyed.")
      .Method("GetInstanceID", &Object::InstanceId, "Returns the instance id.")
      .StaticMethod("Destroy", [](Object* obj) { Object::Destroy(obj); }, "Destroys the object now: callbacks run, it leaves its owner, every Ref reads null.", {"obj"});

  api.Class<Transform>("engine.Transform", "Where a game object sits: position and parent.")
      .Field("localPosition", &Transform::localPosition, "The local position.")
      .Field("localEulerAngles", &Transform::localEulerAngles, "The local euler angles.")
      .Field("localScale", &Transform::localScale, "The local scale.")
      .Property("position", &Transform::position, &Transform::SetPosition, "The position: position in the world: the parents' scales and offsets applied (rotation is kept, not composed).")
      .Property("parent", [](const Transform& t) { return t.parent(); }, "A new root object of the active scene, or a child of parent.")
      .Property("gameObject", [](const Transform& t) { return t.owner; }, "The game object.");

  api.Class<GameObject>("engine.GameObject", "Scene objects: an active flag, a parent/children transform and components.")
      .Base<Object>()
      .StaticMethod(
          "Create",
          [](std::optional<std::string> name, GameObject* parent) {
            return GameObject::Create(name.value_or("GameObject"), parent);
          }, "A new root object of the active scene, or a child of parent.",
          {"name", "parent"})
      .Property("activeSelf", &GameObject::activeSelf, "The active self.")
      .Property("activeInHierarchy", &GameObject::activeInHierarchy, "The active in hierarchy.")
      .Method("SetActive", &GameObject::SetActive, "Sets the active.", {"active"})
      .Method("Find", &GameObject::Find, "Find: descendant by a \"/\"-separated path of names.", {"path"})
      .Property("transform", [](GameObject& g) -> Transform& { return g.transform(); }, "The transform.")
      .Property("parent", &GameObject::parent, &GameObject::SetParent, "A new root object of the active scene, or a child of parent.")
      .Method("SetParent", &GameObject::SetParent, "Moves the object under a new parent (null: a root of its scene).", {"parent"})
      .Field("tag", &GameObject::tag, "The tag.");

  api.Class<Component>("engine.Component", "A part attached to a game object.")
      .Base<Object>()
      .Property("gameObject", &Component::gameObject, "The game object.")
      .Property("transform", [](const Component& c) -> Transform& { return c.transform(); }, "The transform.");

  api.Class<Behaviour>("engine.Behaviour", "Component base with the lifecycle callbacks and routines.")
      .Base<Component>()
      .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled, "The enabled.")
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled, "Whether active and enabled.");

  api.Class<Time>("engine.Time", "Frame time, written by the Application at the start of every frame.")
      .StaticProperty("time", &Time::time, "The time: scaled game time of this frame.")
      .StaticProperty("deltaTime", &Time::deltaTime, "The delta time: scaled; fixedDeltaTime inside FixedUpdate.")
      .StaticProperty("unscaledTime", &Time::unscaledTime, "The unscaled time.")
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime, "The unscaled delta time.")
      .StaticProperty("fixedTime", &Time::fixedTime, "The fixed time.")
      .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, "The fixed delta time.")
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup, "The realtime since startup: device clock, moves in stepped mode too.")
      .StaticProperty("frameCount", &Time::frameCount, "The frame count.")
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale, "The time scale.")
      .StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime, "The maximum delta time.");

  api.Class<Application>("engine.Application", "The frame loop: pumps, scene loads, fixed steps, Update, routine resumes and LateUpdate, once a frame.")
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate, "The target frame rate.")
      .StaticProperty("isPlaying", &Application::isPlaying, "Whether playing.");

  api.Class<Debug>("engine.Debug", "Engine log: levels, the global enabled switch, per-level stack traces, subscriptions and an optional log file.")
      .StaticMethod("Log", [](const LuaRef& v) { Debug::Log(Text(v)); }, "Log.", {"message"})
      .StaticMethod("LogWarning", [](const LuaRef& v) { Debug::LogWarning(Text(v)); }, "Log warning.", {"message"})
      .StaticMethod("LogError", [](const LuaRef& v) { Debug::LogError(Text(v)); }, "Log error.", {"message"});
}

}  // namespace engine::lua
