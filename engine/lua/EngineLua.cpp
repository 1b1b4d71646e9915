/*
 * Describes the engine's own types to the script API, so that Lua scripts can create vectors, walk
 * and change the scene, read frame times, write log lines and end the run. Nothing here does the
 * engine's work: a single function chains names, C++ callables or member pointers, and help texts
 * onto the given Api. When a script later uses an entry, the call goes on to the bound engine
 * code. Small lambdas stand in where the script form differs from the C++ one, as with defaults
 * for missing arguments or a call on the Application instance.
 */
#include "engine/lua/EngineLua.h"

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/Api.h"

namespace engine::lua {

namespace {
// Shared by the three Debug entries, so a message of another Lua type than string is logged as the
// text LuaRef::ToString gives for it.
std::string Text(const LuaRef& v) { return v.ToString(); }
}  // namespace

// Works only through api and returns nothing. Object is registered ahead of GameObject and
// Component, which name it as base, and Component ahead of Behaviour. The lambdas capture nothing,
// which lets Erase in Invoke.h reduce them to function pointers and share one call wrapper per
// signature; a capture would end that.
void RegisterEngineLua(Api& api) {
  // Both parameters of New are optional, so ArgCounts gives it a range of 0 to 2 arguments.
  api.Class<Vector2>("engine.Vector2", "A two-dimensional vector.")
      .StaticMethod("New",
                    [](std::optional<float> x, std::optional<float> y) {
                      // New(3) gives (3, 0). value_or returns float, so the int 0 causes no
                      // narrowing inside the braces.
                      return Vector2{x.value_or(0), y.value_or(0)};
                    },
                    "A vector from x, y.", {"x", "y"})
      .Field("x", &Vector2::x, "The x component.")
      .Field("y", &Vector2::y, "The y component.");
  // Components are bound as member pointers: FieldAccess::Set writes the one member in place, so
  // assigning y leaves x and z as they were.
  api.Class<Vector3>("engine.Vector3", "A three-dimensional vector.")
      .StaticMethod("New",
                    [](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
                      // Each component falls back on its own: New(1, 2) gives (1, 2, 0).
                      return Vector3{x.value_or(0), y.value_or(0), z.value_or(0)};
                    },
                    "A vector from x, y, z.", {"x", "y", "z"})
      .Field("x", &Vector3::x, "The x component.")
      .Field("y", &Vector3::y, "The y component.")
      .Field("z", &Vector3::z, "The z component.");

  // Renaming goes through SetName, not straight into a member. Destroy takes a pointer, a
  // parameter kind that accepts nil, and hands a null on to Object::Destroy; it returns nothing to
  // the script.
  api.Class<Object>("engine.Object",
                    "Base of every engine object: a name, and destruction that every script handle sees.")
      .Property("name", &Object::name, &Object::SetName, "The object's name.")
      .Method("IsDestroyed", &Object::IsDestroyed, "Whether the object has been destroyed.")
      .Method("GetInstanceID", &Object::InstanceId, "The object's id, unique in the process.")
      .StaticMethod("Destroy", [](Object* obj) { Object::Destroy(obj); },
                    "Destroys the object now: callbacks run, it leaves its owner, every Ref reads null.", {"obj"});

  // PushMember hands out a field of a host class as a pointer into its owner, so changing a
  // component of such a field edits the transform itself. The world position instead goes through
  // a getter and SetPosition. parent and gameObject have no setter; scripts move an object through
  // GameObject. No base is named here, unlike for GameObject and Component.
  api.Class<Transform>("engine.Transform", "Where a game object sits: position and parent.")
      .Field("localPosition", &Transform::localPosition, "Position relative to the parent.")
      .Field("localEulerAngles", &Transform::localEulerAngles, "Rotation relative to the parent, in degrees.")
      .Field("localScale", &Transform::localScale, "Scale relative to the parent.")
      .Property("position", &Transform::position, &Transform::SetPosition,
                "The position: position in the world: the parents' scales and offsets applied (rotation is kept, not "
                "composed).")
      .Property(
          "parent", [](const Transform& t) { return t.parent(); },
          "A new root object of the active scene, or a child of parent.")
      .Property(
          "gameObject", [](const Transform& t) { return t.owner; }, "The game object this transform belongs to.");

  // activeSelf has no setter, so changes go through SetActive. Assigning parent and calling
  // SetParent reach the same function. The transform lambda must spell out its reference return
  // type: plain deduction would return a copy, and script changes would miss the object's real
  // transform.
  api.Class<GameObject>("engine.GameObject",
                        "Scene objects: an active flag, a parent/children transform and components.")
      .Base<Object>()
      .StaticMethod("Create",
                    [](std::optional<std::string> name, GameObject* parent) {
                      // Only a missing name is replaced; an empty string is kept. Create("Lamp")
                      // passes a null parent.
                      return GameObject::Create(name.value_or("GameObject"), parent);
                    },
                    "A new root object of the active scene, or a child of parent.", {"name", "parent"})
      .Property("activeSelf", &GameObject::activeSelf, "Whether the object itself is active.")
      .Property("activeInHierarchy", &GameObject::activeInHierarchy,
                "Whether the object and all its parents are active.")
      .Method("SetActive", &GameObject::SetActive, "Activates or deactivates the object.", {"active"})
      .Method("Find", &GameObject::Find, "Find: descendant by a \"/\"-separated path of names.", {"path"})
      .Property(
          "transform", [](GameObject& g) -> Transform& { return g.transform(); }, "The object's transform.")
      .Property("parent", &GameObject::parent, &GameObject::SetParent,
                "A new root object of the active scene, or a child of parent.")
      .Method("SetParent", &GameObject::SetParent, "Moves the object under a new parent (null: a root of its scene).",
              {"parent"})
      .Field("tag", &GameObject::tag, "The object's tag.");

  // gameObject is bound without a setter. As in GameObject, the explicit Transform& makes
  // PushResult share the transform instead of copying it.
  api.Class<Component>("engine.Component", "A part attached to a game object.")
      .Base<Object>()
      .Property("gameObject", &Component::gameObject, "The game object the component is attached to.")
      .Property(
          "transform", [](const Component& c) -> Transform& { return c.transform(); },
          "The transform of its game object.");

  // Writing enabled runs SetEnabled. isActiveAndEnabled has a getter only, since it also depends
  // on the game object's state.
  api.Class<Behaviour>("engine.Behaviour", "Component base with the lifecycle callbacks and routines.")
      .Base<Component>()
      .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled, "Whether the behaviour runs its callbacks.")
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled,
                "Whether the behaviour is enabled and its object active.");

  // timeScale is the one entry paired with a setter, so a script's change to it passes through
  // SetTimeScale.
  api.Class<Time>("engine.Time", "Frame time, written by the Application at the start of every frame.")
      .StaticProperty("time", &Time::time, "The time: scaled game time of this frame.")
      .StaticProperty("deltaTime", &Time::deltaTime, "The delta time: scaled; fixedDeltaTime inside FixedUpdate.")
      .StaticProperty("unscaledTime", &Time::unscaledTime, "Game time of this frame without the time scale.")
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime,
                      "Seconds since the last frame without the time scale.")
      .StaticProperty("fixedTime", &Time::fixedTime, "Time of the current fixed step.")
      .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, "Seconds of one fixed step.")
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup,
                      "The realtime since startup: device clock, moves in stepped mode too.")
      .StaticProperty("frameCount", &Time::frameCount, "Frames run so far.")
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale, "Factor of game time to real time.")
      .StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime, "The longest frame time counted.");

  // The lambdas fetch Instance() at the time of the script's call, so registering does not touch
  // the instance. exitCode is a plain int, which does not take nil, so Shutdown needs its
  // argument.
  api.Class<Application>(
         "engine.Application",
         "The frame loop: pumps, scene loads, fixed steps, Update, routine resumes and LateUpdate, once a frame.")
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate,
                      "Frames per second the loop aims at.")
      .StaticProperty("isPlaying", &Application::isPlaying, "Whether the frame loop runs.")
      .StaticProperty(
          "lastFrameSeconds", [] { return Application::Instance().lastFrameSeconds(); },
          "Real seconds the last frame's work took (not the wait for the network in a stepped run, not the pacing "
          "sleep).")
      .StaticMethod("Shutdown", [](int exitCode) { Application::Instance().Shutdown(exitCode); },
                    "Ends the run through the host's shutdown: quit callbacks, then every changed record written.",
                    {"exitCode"});

  // Taking LuaRef lets a script pass a value of any type, nil included. The text is built before
  // Debug is called, so its cost is paid even if the line is then not written.
  api.Class<Debug>("engine.Debug",
                   "Engine log: levels, the global enabled switch, per-level stack traces, subscriptions and an "
                   "optional log file.")
      .StaticMethod("Log", [](const LuaRef& v) { Debug::Log(Text(v)); }, "Writes a log line.", {"message"})
      .StaticMethod("LogWarning", [](const LuaRef& v) { Debug::LogWarning(Text(v)); }, "Writes a warning line.",
                    {"message"})
      .StaticMethod("LogError", [](const LuaRef& v) { Debug::LogError(Text(v)); }, "Writes an error line.",
                    {"message"});
}

}  // namespace engine::lua
