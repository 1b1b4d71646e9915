/*
 * Exposes tweens to Lua scripts: the running-tween handle, 2-D bodies, UI nodes, action
 * descriptions and the tw facade that builds and runs the actions. A script call lands in a small
 * lambda that sorts out optional and shifting arguments, turns ease names and Lua functions into
 * C++ values, and forwards to tw, to the engine or to the object itself. Builders return a
 * TWAction, which a script may adjust and then hands to RunTween or RunTweenX for a target. No
 * tween state is kept here; that stays with the engine and the facade. RegisterTweenLua is the
 * single entry point and makes the helpers above it reachable from scripts.
 */
#include "ui/TweenLua.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/lua/Api.h"
#include "engine/physics/Body2D.h"
#include "engine/ui/GObject.h"
#include "ui/ClassicTextNodeLua.h"
#include "ui/GObjectNodeLua.h"
#include "ui/Tw.h"
#include "ui/UINode.h"

namespace ui {

namespace {
using engine::Vector2;
using engine::Vector3;
using engine::lua::LuaRef;
using engine::lua::Type;
using engine::tween::Ease;
using engine::tween::Tween;
using Ptr = TWAction::Ptr;

// Looks at the Lua type alone, so a string of digits is not a number here. The Form helpers rely
// on this to tell a further coordinate from an ease name: in MoveTo(1, 10, 20, "OutQuad") the
// fourth argument fails the test and is read as the ease.
bool IsNumber(const LuaRef& r) { return r.type() == Type::Number; }
// An argument can be missing in two ways: passed as nil, or not passed at all because the call
// ended earlier. Both must count as absent, or MoveTo(1, 10, 20) and MoveTo(1, 10, 20, nil) would
// behave differently.
bool IsAbsent(const LuaRef& r) { return r.type() == Type::Nil || r.type() == Type::None; }

// Eases cross as their names; none is the given default.
Ease EaseArg(const LuaRef& r, Ease fallback = Ease::kDefault) {
  // The caller's fallback applies only when nothing was given. AlphaTo passes Linear as its
  // fallback, while callers that name none get Ease::kDefault.
  if (IsAbsent(r)) return fallback;
  std::string name = r.As<std::string>();
  auto e = Ease::ByName(name);
  // A misspelt name throws instead of quietly using the fallback, so a typing mistake in a script
  // shows up at the builder call and not as a tween with the wrong curve.
  if (!e) throw std::invalid_argument("unknown ease '" + name + "'");
  return *e;
}

// (duration, x, y [, z] [, ease]) or (duration, point [, ease]).
template <class Point2, class Xy, class Xyz>
Ptr Form(float d, const LuaRef& a, const LuaRef& b, const LuaRef& c, const LuaRef& e, Point2 p2, Xy xy, Xyz xyz) {
  // A userdata in the x slot is taken as a 2-D point. It fills one slot where x and y would fill
  // two, so the ease moves up into b: MoveTo(0.2, p, "OutQuad") arrives with a = p and b =
  // "OutQuad". The slots c and e are not read in this form.
  if (a.type() == Type::Userdata) return p2(d, a.As<Vector2>(), EaseArg(b));
  // Three coordinates are recognised by a number in the z slot, and only then is the ease taken
  // from e, the last slot.
  if (IsNumber(c)) return xyz(d, a.As<float>(), b.As<float>(), c.As<float>(), EaseArg(e));
  // Without a z, the ease sits directly after y, in c. The ease is thus read from the slot that
  // follows the last coordinate; in MoveTo(1, 10, 20, nil, "OutQuad") that slot is nil, so the
  // default ease is used and e is not looked at.
  return xy(d, a.As<float>(), b.As<float>(), EaseArg(c));
}

// Serves ScaleTo and ScaleBy, with by choosing the relative builder. It cannot share Form because
// scaling also has a one-number form for all axes, which adds a case between the point and the
// pair. The tests run from the first slot onwards, so each one may assume that the slots before it
// hold numbers.
Ptr ScaleForm(bool by, float d, const LuaRef& a, const LuaRef& b, const LuaRef& c, const LuaRef& e) {
  if (a.type() == Type::Userdata)
    return by ? tw::ScaleBy(d, a.As<Vector2>(), EaseArg(b)) : tw::ScaleTo(d, a.As<Vector2>(), EaseArg(b));
  // One factor for all axes: b is either absent or the ease. ScaleTo(0.2, 1.2) and ScaleTo(0.2,
  // 1.2, "OutQuad") both end here, the second with b as its ease. This test must come before the
  // one on c, since the branches below read b as a number.
  if (!IsNumber(b)) return by ? tw::ScaleBy(d, a.As<float>(), EaseArg(b)) : tw::ScaleTo(d, a.As<float>(), EaseArg(b));
  if (IsNumber(c))
    return by ? tw::ScaleBy(d, a.As<float>(), b.As<float>(), c.As<float>(), EaseArg(e))
              : tw::ScaleTo(d, a.As<float>(), b.As<float>(), c.As<float>(), EaseArg(e));
  // Two factors, with the ease in c: ScaleTo(0.2, 1, 2, "OutQuad") gives a = 1, b = 2 and c =
  // "OutQuad".
  return by ? tw::ScaleBy(d, a.As<float>(), b.As<float>(), EaseArg(c))
            : tw::ScaleTo(d, a.As<float>(), b.As<float>(), EaseArg(c));
}

// Turns an optional Lua function into a std::function for the tween hooks, the callback builders
// and the composites' onFinish.
std::function<void()> CallbackArg(const LuaRef& f) {
  // An absent callback becomes an empty std::function, the same value as the nullptr default of
  // onFinish in the C++ composites. Whoever receives the result has to allow for an empty one.
  if (IsAbsent(f)) return nullptr;
  if (!f.IsFunction()) throw std::invalid_argument("callback expected");
  // The reference is captured by value because the call happens later, when the tween reaches it,
  // long after the argument f has gone out of scope. The Lua function is called without arguments
  // and its results are dropped.
  return [f] { f.Call<void>(); };
}

// RunTween / RunTweenX on a UI node, a game object (its transform) or a body.
template <bool Manual>
void RunOverloads(engine::lua::ClassBuilder<tw>& c, const char* name) {
  // Binds one runner name for four kinds of target, each forwarding to the tw overload of the same
  // pointer type. Manual is a template parameter, so the lambdas can use it without capturing
  // anything, and RunTween and RunTweenX cannot drift apart in the targets they accept.
  c.Overloads(
      name,
      Manual ? "Runs the action on a node, game object or body, stepped only by UpdateTweenX; returns the tween."
             : "Runs the action on a node, game object or body, driven by the frame loop; returns the tween.",
      {engine::lua::overload([](UINode* n, const Ptr& a) { return Manual ? tw::RunTweenX(n, a) : tw::RunTween(n, a); },
                             {"node", "action"}),
       engine::lua::overload(
           [](engine::GameObject* g, const Ptr& a) { return Manual ? tw::RunTweenX(g, a) : tw::RunTween(g, a); },
           {"gameObject", "action"}),
       engine::lua::overload(
           [](engine::physics::Body2D* b, const Ptr& a) { return Manual ? tw::RunTweenX(b, a) : tw::RunTween(b, a); },
           {"body", "action"}),
       engine::lua::overload(
           [](engine::ui::GObject* o, const Ptr& a) { return Manual ? tw::RunTweenX(o, a) : tw::RunTween(o, a); },
           {"object", "action"})});
}
}  // namespace

// Call this with the Api that should receive the bindings. The supporting types are registered
// first and the tw class, whose functions take and return them, comes last. The names and argument
// lists given here are what scripts depend on, so renaming or reordering them changes the script
// interface even when the C++ side still builds.
void RegisterTweenLua(engine::lua::Api& api) {
  using engine::physics::Body2D;
  using engine::physics::BodyType;
  api.Enum<BodyType>(
      "engine.BodyType", "How a 2-D body moves: not at all, by code, or by the physics.",
      {{"Static", BodyType::Static}, {"Kinematic", BodyType::Kinematic}, {"Dynamic", BodyType::Dynamic}});
  // Ids pass through Lua as signed 64-bit integers; KillByTarget casts its argument back to
  // uint64_t, which restores the same bits even for an id that looked negative in the script.
  // KillById and KillByTarget go straight to TweenEngine and not through StopAllTween. Omitted
  // flags mean false: Kill() does not complete the tween first, and Goto(t) does not play on. The
  // three On hooks accept nil, which hands the tween an empty function.
  api.Class<Tween>("engine.Tween",
                   "A running tween of the engine: a handle that reads inactive once the tween is gone.")
      .Property(
          "id", [](const Tween& t) { return int64_t(t.id()); }, "The tween's stable id.")
      .Property("elapsed", &Tween::elapsed, "Seconds played after the delay, across passes.")
      .Property("duration", &Tween::duration, "Seconds of one pass.")
      .Property("completedLoops", &Tween::completedLoops, "Passes completed so far.")
      .Method("IsActive", &Tween::IsActive, "Whether the tween exists and has not completed.")
      .Method("IsPlaying", &Tween::IsPlaying, "Whether the tween is active and not paused.")
      .Method("IsComplete", &Tween::IsComplete, "Whether the tween has reached its end.")
      .Method("Kill", [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); },
              "Kills the tween; with complete it first jumps to its end and completes.", {"complete"})
      .Method("Goto", [](Tween& t, float elapsed, std::optional<bool> play) { t.Goto(elapsed, play.value_or(false)); },
              "Moves to an elapsed time without playing (or playing on, with andPlay).", {"elapsed", "andPlay"})
      .Method("SetId", [](Tween& t, int64_t id) { t.SetId(id); }, "Tags the tween with an id (for KillById).", {"id"})
      .StaticMethod("KillById", [](int64_t id) { return engine::tween::TweenEngine::Get().KillId(id); },
                    "Kills every tween tagged with id; returns how many.", {"id"})
      .StaticMethod(
          "KillByTarget",
          [](int64_t instanceId) { return engine::tween::TweenEngine::Get().KillTarget(uint64_t(instanceId)); },
          "Kills every tween of the target with that instance id; returns how many.", {"instanceId"})
      .Method("Pause", &Tween::Pause, "Stops the tween where it is.")
      .Method("Play", &Tween::Play, "Plays a paused tween on.")
      .Method("OnComplete", [](Tween& t, const LuaRef& f) { t.OnComplete(CallbackArg(f)); },
              "Calls callback once when the tween completes.", {"callback"})
      .Method("OnKill", [](Tween& t, const LuaRef& f) { t.OnKill(CallbackArg(f)); },
              "Calls callback once when the tween goes (killed or completed).", {"callback"})
      .Method("OnUpdate", [](Tween& t, const LuaRef& f) { t.OnUpdate(CallbackArg(f)); },
              "Calls callback after every step.", {"callback"});

  api.Class<Body2D>("engine.Body2D", "A 2-D physics body on a game object, stepped on the fixed step.")
      .Base<engine::Behaviour>()
      .StaticMethod("AddTo",
                    [](engine::GameObject* go, std::optional<BodyType> type) {
                      // A nil game object has to be caught here, because the next line calls a
                      // member through the pointer.
                      if (!go) throw std::invalid_argument("no game object");
                      // The type is optional: AddTo(go) makes a dynamic body, AddTo(go,
                      // engine.BodyType.Kinematic) one that is moved by code.
                      return go->AddComponent<Body2D>(type.value_or(BodyType::Dynamic));
                    },
                    "Adds a body of that type (dynamic by default) to a game object.", {"gameObject", "type"})
      .Property("type", &Body2D::type, &Body2D::SetType, "Static, kinematic or dynamic.")
      .Property("position", &Body2D::position, &Body2D::SetPosition, "Position of the body (setting it teleports).")
      .Property("velocity", &Body2D::velocity, &Body2D::SetVelocity, "Linear velocity, units a second.")
      .Property("gravityScale", &Body2D::gravityScale, &Body2D::SetGravityScale, "How strongly gravity pulls the body.")
      .Method("MovePosition", &Body2D::MovePosition,
              "Moves a kinematic body to position by the next physics step, pushing what is in the way.", {"position"})
      .Method("SetBox",
              [](Body2D& b, float w, float h, std::optional<float> density) { b.SetBox(w, h, density.value_or(1)); },
              "Gives the body a box collider of that size and density.", {"width", "height", "density"});

  api.Class<UINode>(
         "UINode",
         "A UI node as the tween facade moves it: position, scale, rotation, alpha, text and template variables.")
      .Base<engine::Object>()
      .Property("position", &UINode::position, &UINode::SetPosition, "Position of the node.")
      .Property("scale", &UINode::scale, &UINode::SetScale, "Scale of the node.")
      .Property("rotation", &UINode::rotation, &UINode::SetRotation, "Rotation in degrees.")
      .Property("alpha", &UINode::alpha, &UINode::SetAlpha, "Opacity from 0 to 1.")
      .Property("text", &UINode::text, &UINode::SetText, "The node's text.")
      .Property("isDisposed", &UINode::isDisposed, "Whether the node has been disposed.")
      .Method("SetVar", &UINode::SetVar, "Sets a template variable of the text (applied by FlushVars).",
              {"key", "value"})
      .Method("FlushVars", &UINode::FlushVars, "Applies the template variables to the text.")
      .Method("Dispose", &UINode::Dispose, "Disposes the node (its tweens stop).");

  // The setters return the action, so a script can chain them onto a builder before running it.
  // SetEase needs a lambda because the ease arrives as a name. With nil it sets Ease::kDefault and
  // not the builder's own default, so on an AlphaTo action SetEase(nil) replaces the linear ease.
  api.Class<TWAction>("TWAction",
                      "One animation description built by a tw builder, run with tw.RunTween or tw.RunTweenX.")
      .Property(
          "kind", [](const TWAction& a) { return std::string(a.kindName()); }, "The action kind (\"TWMoveTo\" …).")
      .Property(
          "duration", [](const TWAction& a) { return a._duration; }, "Seconds of one pass.")
      .Method("SetLoop", &TWAction::SetLoop, "Sets the loop count (-1: for ever); returns the action.", {"loops"})
      .Method("SetDelay", &TWAction::SetDelay, "Sets the start delay; returns the action.", {"seconds"})
      .Method("SetEase", [](TWAction& a, const LuaRef& e) { return a.SetEase(EaseArg(e)); },
              "Sets the ease by name (\"OutQuad\" …); returns the action.", {"ease"});

  RegisterGObjectNodeLua(api);
  RegisterClassicTextNodeLua(api);
  // The builder is kept in a variable because the registrations below are split over several
  // statements: the rotation loop and RunOverloads have to add to the same class between the
  // longer chains.
  auto c = api.Class<tw>(
      "tw",
      "The tween facade: builders of animation actions and runners that keep every tween registered under its target.");
  api.Enum<TWNumberMode>("tw.NumberMode", "How a counted number is shown.",
                         {{"Normal", TWNumberMode::Normal},
                          {"KMBT", TWNumberMode::KMBT},
                          {"Currency", TWNumberMode::Currency},
                          {"Currency3", TWNumberMode::Currency3},
                          {"Currency30", TWNumberMode::Currency30},
                          {"Currency2", TWNumberMode::Currency2},
                          {"Currency20", TWNumberMode::Currency20},
                          {"Thousand", TWNumberMode::Thousand}});
  api.Enum<engine::tween::PathType>(
      "tw.PathType", "How a path runs through its waypoints.",
      {{"Linear", engine::tween::PathType::Linear}, {"CatmullRom", engine::tween::PathType::CatmullRom}});
  using P2 = Ptr (*)(float, Vector2, Ease);
  using Xy = Ptr (*)(float, float, float, Ease);
  using Xyz = Ptr (*)(float, float, float, float, Ease);
  c.StaticMethod("MoveTo",
                 [](float d, const LuaRef& a, const LuaRef& b, const LuaRef& cc, const LuaRef& e) {
                   // The casts pick one overload each from the set named MoveTo; a bare
                   // &tw::MoveTo is ambiguous when passed to a template parameter. Calls through
                   // these pointers do not get the C++ default arguments, which is why Form always
                   // passes an ease. If a signature in Tw.h changes, the matching alias above must
                   // change with it.
                   return Form(d, a, b, cc, e, P2(&tw::MoveTo), Xy(&tw::MoveTo), Xyz(&tw::MoveTo));
                 },
                 "Moves the target to (x, y) or (x, y, z), or to a 2-D point given as x.",
                 {"duration", "x", "y", "z", "ease"})
      .StaticMethod("MoveBy",
                    [](float d, const LuaRef& a, const LuaRef& b, const LuaRef& cc, const LuaRef& e) {
                      return Form(d, a, b, cc, e, P2(&tw::MoveBy), Xy(&tw::MoveBy), Xyz(&tw::MoveBy));
                    },
                    "Moves the target by (x, y) or (x, y, z), or by a 2-D point given as x.",
                    {"duration", "x", "y", "z", "ease"})
      .StaticMethod("MoveToX", [](float d, float v, const LuaRef& e) { return tw::MoveToX(d, v, EaseArg(e)); },
                    "Moves the target's x to value.", {"duration", "value", "ease"})
      .StaticMethod("MoveToY", [](float d, float v, const LuaRef& e) { return tw::MoveToY(d, v, EaseArg(e)); },
                    "Moves the target's y to value.", {"duration", "value", "ease"})
      .StaticMethod("MoveToZ", [](float d, float v, const LuaRef& e) { return tw::MoveToZ(d, v, EaseArg(e)); },
                    "Moves the target's z to value.", {"duration", "value", "ease"})
      .StaticMethod("MoveByX", [](float d, float v, const LuaRef& e) { return tw::MoveByX(d, v, EaseArg(e)); },
                    "Moves the target's x by value.", {"duration", "value", "ease"})
      .StaticMethod("MoveByY", [](float d, float v, const LuaRef& e) { return tw::MoveByY(d, v, EaseArg(e)); },
                    "Moves the target's y by value.", {"duration", "value", "ease"})
      .StaticMethod("MoveByZ", [](float d, float v, const LuaRef& e) { return tw::MoveByZ(d, v, EaseArg(e)); },
                    "Moves the target's z by value.", {"duration", "value", "ease"})
      .StaticMethod("ScaleTo",
                    [](float d, const LuaRef& a, const LuaRef& b, const LuaRef& cc, const LuaRef& e) {
                      return ScaleForm(false, d, a, b, cc, e);
                    },
                    "Scales the target to scaleX (all axes), to (scaleX, scaleY) or (scaleX, scaleY, scaleZ).",
                    {"duration", "scaleX", "scaleY", "scaleZ", "ease"})
      .StaticMethod("ScaleBy",
                    [](float d, const LuaRef& a, const LuaRef& b, const LuaRef& cc, const LuaRef& e) {
                      return ScaleForm(true, d, a, b, cc, e);
                    },
                    "Scales the target by scaleX (all axes), by (scaleX, scaleY) or (scaleX, scaleY, scaleZ).",
                    {"duration", "scaleX", "scaleY", "scaleZ", "ease"})
      .StaticMethod("AlphaTo",
                    [](float d, float a, const LuaRef& e) { return tw::AlphaTo(d, a, EaseArg(e, Ease::Linear)); },
                    "Fades the target to alpha (linear unless an ease is given).", {"duration", "alpha", "ease"});
  // The eight rotation builders differ only in their TWKind, so a table pairs each script name
  // with its kind and the loop below registers them. A new rotation needs just one more row.
  static const std::pair<const char*, TWKind> kRotations[] = {
      {"RotateTo", TWKind::TWRotateTo},   {"RotateBy", TWKind::TWRotateBy},   {"RotateXTo", TWKind::TWRotateXTo},
      {"RotateXBy", TWKind::TWRotateXBy}, {"RotateYTo", TWKind::TWRotateYTo}, {"RotateYBy", TWKind::TWRotateYBy},
      {"RotateZTo", TWKind::TWRotateZTo}, {"RotateZBy", TWKind::TWRotateZBy}};
  // Each registered function carries its own copy of the kind. The init-capture k = kind is needed
  // because a structured binding cannot be captured by its plain name before C++20.
  for (const auto& [name, kind] : kRotations)
    c.StaticMethod(name, [k = kind](float d, float r, const LuaRef& e) { return tw::Rotate(k, d, r, EaseArg(e)); },
                   "Turns the target (to or by rotation degrees; X/Y/Z: around that axis).",
                   {"duration", "rotation", "ease"});
  c.StaticMethod("Shake", [](float d, float s, const LuaRef& e) { return tw::Shake(d, s, EaseArg(e)); },
                 "Shakes the target's position with strength, 10 vibrations, fading out.",
                 {"duration", "strength", "ease"})
      .Overloads(
          "BezierFromTo", "Moves the target along a cubic arc between two points (2-D for nodes, 3-D for transforms).",
          {engine::lua::overload(
               [](float d, float fx, float fy, float tx, float ty, float l1, float h1, float l2, float h2, int dir) {
                 // The two forms differ in length as well as type: ten arguments with loose
                 // coordinates, eight with 3-D points. Neither takes an ease, as the C++ builders
                 // have none; a script can still call SetEase on the returned action.
                 return tw::BezierFromTo(d, fx, fy, tx, ty, l1, h1, l2, h2, dir);
               },
               {"duration", "fromX", "fromY", "toX", "toY", "length1", "height1", "length2", "height2", "dir"}),
           engine::lua::overload([](float d, Vector3 f, Vector3 t, float l1, float h1, float l2, float h2,
                                    int dir) { return tw::BezierFromTo(d, f, t, l1, h1, l2, h2, dir); },
                                 {"duration", "fromPos", "toPos", "length1", "height1", "length2", "height2", "dir"})})
      .StaticMethod("Path",
                    [](float d, std::vector<Vector3> path, const LuaRef& e, std::optional<engine::tween::PathType> type,
                       std::optional<int> mode, std::optional<int> resolution, std::optional<std::string> gizmo) {
                      // The optional values are filled in here because C++ defaults do not apply
                      // once an argument is passed, so Linear, 0, 10 and the empty colour must be
                      // kept equal to those in Tw.h. To reach a later option a script passes nil
                      // for the earlier ones, as in Path(1, points, nil, tw.PathType.CatmullRom).
                      return tw::Path(d, std::move(path), EaseArg(e), type.value_or(engine::tween::PathType::Linear),
                                      mode.value_or(0), resolution.value_or(10), gizmo.value_or(""));
                    },
                    "Moves the target along the waypoints.",
                    {"duration", "path", "ease", "pathType", "pathMode", "resolution", "gizmoColor"})
      .StaticMethod("Delay", &tw::Delay, "Waits duration seconds (a sequence step).", {"duration"})
      .Overloads("Callback", "Calls callback after duration seconds (at once without one).",
                 {engine::lua::overload([](const LuaRef& f) { return tw::Callback(CallbackArg(f)); }, {"callback"}),
                  engine::lua::overload([](float d, const LuaRef& f) { return tw::Callback(d, CallbackArg(f)); },
                                        {"duration", "callback"})})
      .Overloads("SeqCallback", "Calls callback from a sequence, after duration seconds (sequence use only).",
                 {engine::lua::overload([](const LuaRef& f) { return tw::SeqCallback(CallbackArg(f)); }, {"callback"}),
                  engine::lua::overload([](float d, const LuaRef& f) { return tw::SeqCallback(d, CallbackArg(f)); },
                                        {"duration", "callback"})})
      .StaticMethod("RemoveSelf", &tw::RemoveSelf, "Disposes the node (or destroys the object) after duration seconds.",
                    {"duration"})
      .StaticMethod("TextIntFromTo",
                    [](float d, int64_t from, int64_t to, std::optional<TWNumberMode> mode,
                       std::optional<std::string> prefix, std::optional<std::string> suffix, const LuaRef& e) {
                      // The end values cross as 64-bit integers, so large counts are not rounded
                      // through a double on their way to the builder. The ease comes last, after
                      // three optional slots, which a script has to fill with nil to reach it.
                      return tw::TextIntFromTo(d, from, to, mode.value_or(TWNumberMode::Normal), prefix.value_or(""),
                                               suffix.value_or(""), EaseArg(e));
                    },
                    "Counts the node's text from fromValue to toValue in a number mode.",
                    {"duration", "fromValue", "toValue", "numberMode", "prefix", "suffix", "ease"})
      .StaticMethod("TextTemplateValueFromTo",
                    [](float d, int64_t from, int64_t to, std::string key, const LuaRef& e) {
                      return tw::TextTemplateValueFromTo(d, from, to, std::move(key), EaseArg(e));
                    },
                    "Counts a template variable of the node's text from fromValue to toValue.",
                    {"duration", "fromValue", "toValue", "key", "ease"})
      .StaticMethod("NumberFromTo",
                    [](float d, double from, double to, const LuaRef& step, const LuaRef& e) {
                      // A step that is not a function leaves f empty and the builder receives it
                      // like that; CallbackArg, by contrast, throws for a wrong type. It is not
                      // used here because the step function takes the current value as an
                      // argument.
                      std::function<void(double)> f;
                      if (step.IsFunction()) f = [step](double v) { step.Call<void>(v); };
                      return tw::NumberFromTo(d, from, to, std::move(f), EaseArg(e));
                    },
                    "Counts a number from fromValue to toValue, passing every step to stepCallback.",
                    {"duration", "fromValue", "toValue", "stepCallback", "ease"})
      .StaticMethod("Sequence",
                    [](engine::lua::Rest<LuaRef> args) {
                      // Actions as arguments, or one table of them.
                      std::vector<Ptr> actions;
                      // The first argument alone decides the form. If it is a table, the actions
                      // are read from it and further arguments are ignored.
                      if (!args.values.empty() && args.values[0].IsTable()) {
                        const LuaRef& t = args.values[0];
                        // Lua arrays start at 1, so the loop runs from 1 up to and including the
                        // length: a table of two actions reads the entries 1 and 2, and an empty
                        // table adds none.
                        for (size_t i = 1; i <= t.Length(); ++i) actions.push_back(t.Get<Ptr>(int(i)));
                      } else {
                        // Absent arguments are skipped, so a script can leave out a step by
                        // passing nil: Sequence(a, nil, b) builds a sequence of a and b.
                        for (const LuaRef& r : args.values)
                          if (!IsAbsent(r)) actions.push_back(r.As<Ptr>());
                      }
                      // With no arguments, or with nothing but nils, the facade receives an empty
                      // list.
                      return tw::Sequence(std::move(actions));
                    },
                    "The actions one after another (as arguments or one table).", {"actions"});
  // The flag selects the driver: false binds the runners whose tweens advance in the frame loop,
  // true those that stand still until a script or the host calls UpdateTweenX.
  RunOverloads<false>(c, "RunTween");
  RunOverloads<true>(c, "RunTweenX");
  // Takes the same four target types as RunOverloads. A target type added there needs an overload
  // here too, or scripts could start its tweens but not stop them by target.
  c.Overloads("StopAllTween", "Stops every tween of the target without completion callbacks.",
              {engine::lua::overload([](UINode* n) { tw::StopAllTween(n); }, {"node"}),
               engine::lua::overload([](engine::GameObject* g) { tw::StopAllTween(g); }, {"gameObject"}),
               engine::lua::overload([](Body2D* b) { tw::StopAllTween(b); }, {"body"}),
               engine::lua::overload([](engine::ui::GObject* o) { tw::StopAllTween(o); }, {"object"})})
      .StaticMethod("ClearAllTween", &tw::ClearAllTween, "Kills every registered tween and empties the registries.")
      .StaticMethod("UpdateTweenX", &tw::UpdateTweenX, "Steps every manual tween by dt seconds.", {"dt"})
      .StaticMethod("OnTargetRemovedFromStage",
                    [](UINode* n) {
                      // The handler takes a reference, so nil is filtered out before the
                      // dereference and the call then does nothing.
                      if (n) tw::OnTargetRemovedFromStage(*n);
                    },
                    "Stops the frame-driven tweens of a disposed node.", {"node"})
      .StaticMethod("OnTargetRemovedFromStageX",
                    [](UINode* n) {
                      // The counterpart for manual tweens, with the same nil check. Each handler
                      // deals with one kind of tween, so a script that wants both kinds stopped
                      // this way has to call both.
                      if (n) tw::OnTargetRemovedFromStageX(*n);
                    },
                    "Stops the manual tweens of a disposed node.", {"node"})
      .StaticMethod("RunBezierJump",
                    [](UINode* n, float normalScale, float x, float y, int sign, const LuaRef& f) {
                      // Without an onFinish, CallbackArg yields the empty function that
                      // RunBezierJump also has as its default.
                      tw::RunBezierJump(n, normalScale, x, y, sign, CallbackArg(f));
                    },
                    "Makes the node jump along an arc to (toX, toY), then removes it; onFinish when it lands.",
                    {"node", "normalScale", "toX", "toY", "sign", "onFinish"})
      .StaticMethod("RunNumber",
                    [](UINode* n, int64_t from, int64_t to, TWNumberMode mode, std::optional<std::string> prefix,
                       std::optional<std::string> suffix, float d, const LuaRef& f) {
                      // Unlike in TextIntFromTo, the number mode is required here and the duration
                      // follows the optional prefix and suffix. A call without either still has to
                      // hold their places: RunNumber(node, 0, 500, tw.NumberMode.Normal, nil, nil,
                      // 0.5).
                      tw::RunNumber(n, from, to, mode, prefix.value_or(""), suffix.value_or(""), d, CallbackArg(f));
                    },
                    "Counts the node's text from fromValue to toValue with a pop; onFinish at the end.",
                    {"node", "fromValue", "toValue", "numberMode", "prefix", "suffix", "duration", "onFinish"})
      .StaticMethod("RunTemplateValue", &tw::RunTemplateValue,
                    "Counts a template variable of the node's text with a pop.",
                    {"node", "fromValue", "toValue", "key", "duration"});
}

}  // namespace ui
