#include "ui/TweenLua.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/lua/Api.h"
#include "engine/physics/Body2D.h"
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

bool IsNumber(const LuaRef& r) { return r.type() == Type::Number; }
bool IsAbsent(const LuaRef& r) { return r.type() == Type::Nil || r.type() == Type::None; }

// Eases cross as their names; none is the given default.
Ease EaseArg(const LuaRef& r, Ease fallback = Ease::kDefault) {
  if (IsAbsent(r)) return fallback;
  std::string name = r.As<std::string>();
  auto e = Ease::ByName(name);
  if (!e) throw std::invalid_argument("unknown ease '" + name + "'");
  return *e;
}

// (duration, x, y [, z] [, ease]) or (duration, point [, ease]).
template <class Point2, class Xy, class Xyz>
Ptr Form(float d, const LuaRef& a, const LuaRef& b, const LuaRef& c, const LuaRef& e, Point2 p2, Xy xy, Xyz xyz) {
  if (a.type() == Type::Userdata) return p2(d, a.As<Vector2>(), EaseArg(b));
  if (IsNumber(c)) return xyz(d, a.As<float>(), b.As<float>(), c.As<float>(), EaseArg(e));
  return xy(d, a.As<float>(), b.As<float>(), EaseArg(c));
}

Ptr ScaleForm(bool by, float d, const LuaRef& a, const LuaRef& b, const LuaRef& c, const LuaRef& e) {
  if (a.type() == Type::Userdata) return by ? tw::ScaleBy(d, a.As<Vector2>(), EaseArg(b)) : tw::ScaleTo(d, a.As<Vector2>(), EaseArg(b));
  if (!IsNumber(b)) return by ? tw::ScaleBy(d, a.As<float>(), EaseArg(b)) : tw::ScaleTo(d, a.As<float>(), EaseArg(b));
  if (IsNumber(c))
    return by ? tw::ScaleBy(d, a.As<float>(), b.As<float>(), c.As<float>(), EaseArg(e))
              : tw::ScaleTo(d, a.As<float>(), b.As<float>(), c.As<float>(), EaseArg(e));
  return by ? tw::ScaleBy(d, a.As<float>(), b.As<float>(), EaseArg(c))
            : tw::ScaleTo(d, a.As<float>(), b.As<float>(), EaseArg(c));
}

std::function<void()> CallbackArg(const LuaRef& f) {
  if (IsAbsent(f)) return nullptr;
  if (!f.IsFunction()) throw std::invalid_argument("callback expected");
  return [f] { f.Call<void>(); };
}

// RunTween / RunTweenX on a UI node, a game object (its transform) or a body.
template <bool Manual>
void RunOverloads(engine::lua::ClassBuilder<tw>& c, const char* name) {
  c.Overloads(name, {engine::lua::overload([](UINode* n, const Ptr& a) {
                       return Manual ? tw::RunTweenX(n, a) : tw::RunTween(n, a);
                     }),
                     engine::lua::overload([](engine::GameObject* g, const Ptr& a) {
                       return Manual ? tw::RunTweenX(g, a) : tw::RunTween(g, a);
                     }),
                     engine::lua::overload([](engine::physics::Body2D* b, const Ptr& a) {
                       return Manual ? tw::RunTweenX(b, a) : tw::RunTween(b, a);
                     })});
}
}  // namespace

void RegisterTweenLua(engine::lua::Api& api) {
  using engine::physics::Body2D;
  using engine::physics::BodyType;
  api.Enum<BodyType>("engine.BodyType", {{"Static", 0}, {"Kinematic", 1}, {"Dynamic", 2}});
  api.Class<Tween>("engine.Tween")
      .Property("id", [](const Tween& t) { return int64_t(t.id()); })
      .Property("elapsed", &Tween::elapsed)
      .Property("duration", &Tween::duration)
      .Property("completedLoops", &Tween::completedLoops)
      .Method("IsActive", &Tween::IsActive)
      .Method("IsPlaying", &Tween::IsPlaying)
      .Method("IsComplete", &Tween::IsComplete)
      .Method("Kill", [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); }, {"complete"})
      .Method("Goto", [](Tween& t, float elapsed, std::optional<bool> play) { t.Goto(elapsed, play.value_or(false)); },
              {"elapsed", "andPlay"})
      .Method("SetId", [](Tween& t, int64_t id) { t.SetId(id); }, {"id"})
      .StaticMethod("KillById", [](int64_t id) { return engine::tween::TweenEngine::Get().KillId(id); }, {"id"})
      .StaticMethod("KillByTarget", [](int64_t instanceId) { return engine::tween::TweenEngine::Get().KillTarget(uint64_t(instanceId)); },
                    {"instanceId"})
      .Method("Pause", &Tween::Pause)
      .Method("Play", &Tween::Play)
      .Method("OnComplete", [](Tween& t, const LuaRef& f) { t.OnComplete(CallbackArg(f)); }, {"callback"})
      .Method("OnKill", [](Tween& t, const LuaRef& f) { t.OnKill(CallbackArg(f)); }, {"callback"})
      .Method("OnUpdate", [](Tween& t, const LuaRef& f) { t.OnUpdate(CallbackArg(f)); }, {"callback"});

  api.Class<Body2D>("engine.Body2D")
      .Base<engine::Behaviour>()
      .StaticMethod("AddTo",
                    [](engine::GameObject* go, std::optional<BodyType> type) {
                      if (!go) throw std::invalid_argument("no game object");
                      return go->AddComponent<Body2D>(type.value_or(BodyType::Dynamic));
                    },
                    {"gameObject", "type"})
      .Property("type", &Body2D::type, &Body2D::SetType)
      .Property("position", &Body2D::position, &Body2D::SetPosition)
      .Property("velocity", &Body2D::velocity, &Body2D::SetVelocity)
      .Property("gravityScale", &Body2D::gravityScale, &Body2D::SetGravityScale)
      .Method("MovePosition", &Body2D::MovePosition, {"position"})
      .Method("SetBox", [](Body2D& b, float w, float h, std::optional<float> density) { b.SetBox(w, h, density.value_or(1)); },
              {"width", "height", "density"});

  api.Class<UINode>("UINode")
      .Base<engine::Object>()
      .Property("position", &UINode::position, &UINode::SetPosition)
      .Property("scale", &UINode::scale, &UINode::SetScale)
      .Property("rotation", &UINode::rotation, &UINode::SetRotation)
      .Property("alpha", &UINode::alpha, &UINode::SetAlpha)
      .Property("text", &UINode::text, &UINode::SetText)
      .Property("isDisposed", &UINode::isDisposed)
      .Method("SetVar", &UINode::SetVar, {"key", "value"})
      .Method("FlushVars", &UINode::FlushVars)
      .Method("Dispose", &UINode::Dispose);

  api.Class<TWAction>("TWAction")
      .Property("kind", [](const TWAction& a) { return std::string(a.kindName()); })
      .Property("duration", [](const TWAction& a) { return a._duration; })
      .Method("SetLoop", &TWAction::SetLoop, {"loops"})
      .Method("SetDelay", &TWAction::SetDelay, {"seconds"})
      .Method("SetEase", [](TWAction& a, const LuaRef& e) { return a.SetEase(EaseArg(e)); }, {"ease"});

  auto c = api.Class<tw>("tw");
  api.Enum<TWNumberMode>("tw.NumberMode", {{"Normal", 0},
                                           {"KMBT", 1},
                                           {"Thousand", 2},
                                           {"Currency30", 3},
                                           {"Currency2", 4},
                                           {"Currency20", 5},
                                           {"Currency", 6},
                                           {"Currency3", 7}});
  api.Enum<engine::tween::PathType>("tw.PathType", {{"Linear", 0}, {"CatmullRom", 1}});
  using P2 = Ptr (*)(float, Vector2, Ease);
  using Xy = Ptr (*)(float, float, float, Ease);
  using Xyz = Ptr (*)(float, float, float, float, Ease);
  c.StaticMethod("MoveTo",
                 [](float d, const LuaRef& a, const LuaRef& b, const LuaRef& cc, const LuaRef& e) {
                   return Form(d, a, b, cc, e, P2(&tw::MoveTo), Xy(&tw::MoveTo), Xyz(&tw::MoveTo));
                 },
                 {"duration", "x", "y", "z", "ease"})
      .StaticMethod("MoveBy",
                    [](float d, const LuaRef& a, const LuaRef& b, const LuaRef& cc, const LuaRef& e) {
                      return Form(d, a, b, cc, e, P2(&tw::MoveBy), Xy(&tw::MoveBy), Xyz(&tw::MoveBy));
                    },
                    {"duration", "x", "y", "z", "ease"})
      .StaticMethod("MoveToX", [](float d, float v, const LuaRef& e) { return tw::MoveToX(d, v, EaseArg(e)); }, {"duration", "value", "ease"})
      .StaticMethod("MoveToY", [](float d, float v, const LuaRef& e) { return tw::MoveToY(d, v, EaseArg(e)); }, {"duration", "value", "ease"})
      .StaticMethod("MoveToZ", [](float d, float v, const LuaRef& e) { return tw::MoveToZ(d, v, EaseArg(e)); }, {"duration", "value", "ease"})
      .StaticMethod("MoveByX", [](float d, float v, const LuaRef& e) { return tw::MoveByX(d, v, EaseArg(e)); }, {"duration", "value", "ease"})
      .StaticMethod("MoveByY", [](float d, float v, const LuaRef& e) { return tw::MoveByY(d, v, EaseArg(e)); }, {"duration", "value", "ease"})
      .StaticMethod("MoveByZ", [](float d, float v, const LuaRef& e) { return tw::MoveByZ(d, v, EaseArg(e)); }, {"duration", "value", "ease"})
      .StaticMethod("ScaleTo",
                    [](float d, const LuaRef& a, const LuaRef& b, const LuaRef& cc, const LuaRef& e) {
                      return ScaleForm(false, d, a, b, cc, e);
                    },
                    {"duration", "scaleX", "scaleY", "scaleZ", "ease"})
      .StaticMethod("ScaleBy",
                    [](float d, const LuaRef& a, const LuaRef& b, const LuaRef& cc, const LuaRef& e) {
                      return ScaleForm(true, d, a, b, cc, e);
                    },
                    {"duration", "scaleX", "scaleY", "scaleZ", "ease"})
      .StaticMethod("AlphaTo", [](float d, float a, const LuaRef& e) { return tw::AlphaTo(d, a, EaseArg(e, Ease::Linear)); },
                    {"duration", "alpha", "ease"});
  static const std::pair<const char*, TWKind> kRotations[] = {
      {"RotateTo", TWKind::TWRotateTo},   {"RotateBy", TWKind::TWRotateBy},   {"RotateXTo", TWKind::TWRotateXTo},
      {"RotateXBy", TWKind::TWRotateXBy}, {"RotateYTo", TWKind::TWRotateYTo}, {"RotateYBy", TWKind::TWRotateYBy},
      {"RotateZTo", TWKind::TWRotateZTo}, {"RotateZBy", TWKind::TWRotateZBy}};
  for (const auto& [name, kind] : kRotations)
    c.StaticMethod(name, [k = kind](float d, float r, const LuaRef& e) { return tw::Rotate(k, d, r, EaseArg(e)); },
                   {"duration", "rotation", "ease"});
  c.StaticMethod("Shake", [](float d, float s, const LuaRef& e) { return tw::Shake(d, s, EaseArg(e)); }, {"duration", "strength", "ease"})
      .Overloads("BezierFromTo",
                 {engine::lua::overload([](float d, float fx, float fy, float tx, float ty, float l1, float h1, float l2,
                                           float h2, int dir) { return tw::BezierFromTo(d, fx, fy, tx, ty, l1, h1, l2, h2, dir); }),
                  engine::lua::overload([](float d, Vector3 f, Vector3 t, float l1, float h1, float l2, float h2, int dir) {
                    return tw::BezierFromTo(d, f, t, l1, h1, l2, h2, dir);
                  })})
      .StaticMethod("Path",
                    [](float d, std::vector<Vector3> path, const LuaRef& e, std::optional<engine::tween::PathType> type,
                       std::optional<int> mode, std::optional<int> resolution, std::optional<std::string> gizmo) {
                      return tw::Path(d, std::move(path), EaseArg(e), type.value_or(engine::tween::PathType::Linear),
                                      mode.value_or(0), resolution.value_or(10), gizmo.value_or(""));
                    },
                    {"duration", "path", "ease", "pathType", "pathMode", "resolution", "gizmoColor"})
      .StaticMethod("Delay", &tw::Delay, {"duration"})
      .Overloads("Callback", {engine::lua::overload([](const LuaRef& f) { return tw::Callback(CallbackArg(f)); }),
                              engine::lua::overload([](float d, const LuaRef& f) { return tw::Callback(d, CallbackArg(f)); })})
      .Overloads("SeqCallback",
                 {engine::lua::overload([](const LuaRef& f) { return tw::SeqCallback(CallbackArg(f)); }),
                  engine::lua::overload([](float d, const LuaRef& f) { return tw::SeqCallback(d, CallbackArg(f)); })})
      .StaticMethod("RemoveSelf", &tw::RemoveSelf, {"duration"})
      .StaticMethod("TextIntFromTo",
                    [](float d, int64_t from, int64_t to, std::optional<TWNumberMode> mode, std::optional<std::string> prefix,
                       std::optional<std::string> suffix, const LuaRef& e) {
                      return tw::TextIntFromTo(d, from, to, mode.value_or(TWNumberMode::Normal), prefix.value_or(""),
                                               suffix.value_or(""), EaseArg(e));
                    },
                    {"duration", "fromValue", "toValue", "numberMode", "prefix", "suffix", "ease"})
      .StaticMethod("TextTemplateValueFromTo",
                    [](float d, int64_t from, int64_t to, std::string key, const LuaRef& e) {
                      return tw::TextTemplateValueFromTo(d, from, to, std::move(key), EaseArg(e));
                    },
                    {"duration", "fromValue", "toValue", "key", "ease"})
      .StaticMethod("NumberFromTo",
                    [](float d, double from, double to, const LuaRef& step, const LuaRef& e) {
                      std::function<void(double)> f;
                      if (step.IsFunction()) f = [step](double v) { step.Call<void>(v); };
                      return tw::NumberFromTo(d, from, to, std::move(f), EaseArg(e));
                    },
                    {"duration", "fromValue", "toValue", "stepCallback", "ease"})
      .StaticMethod("Sequence",
                    [](const LuaRef& a1, const LuaRef& a2, const LuaRef& a3, const LuaRef& a4, const LuaRef& a5,
                       const LuaRef& a6, const LuaRef& a7, const LuaRef& a8) {
                      // Actions as arguments (up to eight), or one table of them.
                      std::vector<Ptr> actions;
                      if (a1.IsTable()) {
                        for (size_t i = 1; i <= a1.Length(); ++i) actions.push_back(a1.Get<Ptr>(int(i)));
                      } else {
                        for (const LuaRef* r : {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8})
                          if (!IsAbsent(*r)) actions.push_back(r->As<Ptr>());
                      }
                      return tw::Sequence(std::move(actions));
                    },
                    {"actions"});
  RunOverloads<false>(c, "RunTween");
  RunOverloads<true>(c, "RunTweenX");
  c.Overloads("StopAllTween", {engine::lua::overload([](UINode* n) { tw::StopAllTween(n); }),
                               engine::lua::overload([](engine::GameObject* g) { tw::StopAllTween(g); }),
                               engine::lua::overload([](Body2D* b) { tw::StopAllTween(b); })})
      .StaticMethod("ClearAllTween", &tw::ClearAllTween)
      .StaticMethod("UpdateTweenX", &tw::UpdateTweenX, {"dt"})
      .StaticMethod("OnTargetRemovedFromStage", [](UINode* n) { if (n) tw::OnTargetRemovedFromStage(*n); }, {"node"})
      .StaticMethod("OnTargetRemovedFromStageX", [](UINode* n) { if (n) tw::OnTargetRemovedFromStageX(*n); }, {"node"})
      .StaticMethod("RunBezierJump",
                    [](UINode* n, float normalScale, float x, float y, int sign, const LuaRef& f) {
                      tw::RunBezierJump(n, normalScale, x, y, sign, CallbackArg(f));
                    },
                    {"node", "normalScale", "toX", "toY", "sign", "onFinish"})
      .StaticMethod("RunNumber",
                    [](UINode* n, int64_t from, int64_t to, TWNumberMode mode, std::optional<std::string> prefix,
                       std::optional<std::string> suffix, float d, const LuaRef& f) {
                      tw::RunNumber(n, from, to, mode, prefix.value_or(""), suffix.value_or(""), d, CallbackArg(f));
                    },
                    {"node", "fromValue", "toValue", "numberMode", "prefix", "suffix", "duration", "onFinish"})
      .StaticMethod("RunTemplateValue", &tw::RunTemplateValue, {"node", "fromValue", "toValue", "key", "duration"});
}

}  // namespace ui
