/*
 * Runs a state machine whose states can play a clip and notify behaviours. Enter is the one place
 * a state begins: it tells the old state's behaviours, switches, poses the clip and tells the new
 * ones. Each Update advances the time, samples the clip, notifies the behaviours and then takes at
 * most one transition. Behaviours are outside code that may destroy the animator or change its
 * state, so Tell and Update check for that after calling them.
 */
#include "engine/classic_ui/Animator.h"

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine::classic {

void StateBehaviourHook::OnStateEnter(Animator& a, const AnimatorStateInfo& s) {
  if (onEnter) onEnter(&a, s.name);
}
void StateBehaviourHook::OnStateUpdate(Animator& a, const AnimatorStateInfo& s) {
  if (onUpdate) onUpdate(&a, s.name, s.normalizedTime);
}
void StateBehaviourHook::OnStateExit(Animator& a, const AnimatorStateInfo& s) {
  if (onExit) onExit(&a, s.name);
}

// The pointer goes into the states vector, so it is good only until that vector grows or the
// controller is replaced. Look the state up again after calling behaviours.
AnimatorState* AnimatorController::Find(const std::string& name) {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& node, const std::string& where) {
  auto c = std::make_shared<AnimatorController>();
  if (auto it = node.find("states"); it != node.end() && it->is_array()) {
    for (const auto& s : *it) {
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
        Debug::LogError("Animator->'" + where + "': a state needs a \"name\"; skipped");
        continue;
      }
      AnimatorState st;
      st.name = s["name"].get<std::string>();
      if (c->Find(st.name) != nullptr) {
        Debug::LogError("Animator->'" + where + "': state '" + st.name + "' is there twice; the second is skipped");
        continue;
      }
      if (s.contains("speed") && s["speed"].is_number()) st.speed = s["speed"].get<float>();
      // A malformed clip logs and comes back null; the state is kept and runs without a clip.
      if (s.contains("clip")) st.clip = AnimationClip::FromJson(s["clip"], where + ":" + st.name);
      c->states.push_back(std::move(st));
    }
  }
  if (auto it = node.find("transitions"); it != node.end() && it->is_array()) {
    for (const auto& t : *it) {
      if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) {
        Debug::LogError("Animator->'" + where + "': a transition needs \"to\"; skipped");
        continue;
      }
      AnimatorTransition tr;
      tr.to = t["to"].get<std::string>();
      if (t.contains("from") && t["from"].is_string()) tr.from = t["from"].get<std::string>();
      if (t.contains("trigger") && t["trigger"].is_string()) tr.trigger = t["trigger"].get<std::string>();
      if (t.contains("exitTime") && t["exitTime"].is_number()) tr.exitTime = t["exitTime"].get<float>();
      c->transitions.push_back(std::move(tr));
    }
  }
  // Without an explicit default, the first state that was accepted becomes the default.
  if (auto it = node.find("defaultState"); it != node.end() && it->is_string())
    c->defaultState = it->get<std::string>();
  else if (!c->states.empty()) c->defaultState = c->states.front().name;
  return c;
}

void Animator::SetController(const AnimatorController& controller) {
  controller_ = controller;
  // Copying the controller copies only shared pointers, so the behaviours are cloned to keep
  // animators from sharing them. A behaviour whose Clone returns null stays shared.
  for (auto& s : controller_.states)
    for (auto& b : s.behaviours)
      if (b)
        if (auto copy = b->Clone()) b = std::move(copy);
  // Cleared before Enter, so the states of the previous controller get no OnStateExit.
  current_.clear();
  elapsed_ = 0;
  if (isActiveAndEnabled() && !controller_.defaultState.empty()) Enter(controller_.defaultState, 0);
}

bool Animator::AddBehaviour(const std::string& state, std::shared_ptr<StateMachineBehaviour> b) {
  AnimatorState* s = controller_.Find(state);
  if (s == nullptr || !b) {
    Debug::LogError("Animator.AddBehaviour: no state '" + state + "' or no behaviour; ignored");
    return false;
  }
  // If that state is already running, the new behaviour gets no OnStateEnter for it and joins in
  // with the next notification.
  s->behaviours.push_back(std::move(b));
  return true;
}

AnimatorStateInfo Animator::Info() const {
  AnimatorStateInfo info;
  info.name = current_;
  info.normalizedTime = normalizedTime();
  auto* self = const_cast<Animator*>(this);
  if (AnimatorState* s = self->controller_.Find(current_); s != nullptr && s->clip) info.length = s->clip->length();
  return info;
}

// Counts whole plays and does not wrap: 3 s into a 2 s clip gives 1.5, even when looping. Without
// a clip, or with one of zero length, it is 0 until any time has passed and then 1, so an exit
// time of up to 1 is met at once.
float Animator::normalizedTime() const {
  auto* self = const_cast<Animator*>(this);
  AnimatorState* s = self->controller_.Find(current_);
  if (s == nullptr) return 0;
  float len = s->clip ? s->clip->length() : 0;
  if (len <= 0) return elapsed_ > 0 ? 1.0f : 0.0f;
  return float(elapsed_ / len);
}

template <class F>
void Animator::Tell(const std::string& state, F&& f) {
  AnimatorState* s = controller_.Find(state);
  if (s == nullptr) return;
  // The copied list also keeps the behaviours alive while they run.
  auto list = s->behaviours;  // behaviours may change the list
  AnimatorStateInfo info = Info();
  info.name = state;
  for (auto& b : list) {
    if (!b) continue;
    try {
      f(*b, info);
    } catch (const std::exception& e) { Application::ReportException(e); }
    // A behaviour may have destroyed this animator, so no member may be touched before this check.
    if (!Object::IsAlive(this)) return;
  }
}

void Animator::Enter(const std::string& name, float normalizedTime) {
  if (!current_.empty()) Tell(current_, [this](StateMachineBehaviour& b, auto& i) { b.OnStateExit(*this, i); });
  // Looked up only after the exit calls, since those behaviours may have changed the states.
  AnimatorState* s = controller_.Find(name);
  if (s == nullptr) return;
  current_ = name;
  float len = s->clip ? s->clip->length() : 0;
  // Turns a fraction of the clip into seconds: 0.5 of a 2 s clip starts at 1 s. Negative or
  // non-finite values start at 0, as does a state without a clip.
  elapsed_ = std::isfinite(normalizedTime) && normalizedTime > 0 ? double(normalizedTime) * len : 0;
  // Posed before OnStateEnter, so behaviours see the objects already in the first pose of the new
  // state.
  if (s->clip) s->clip->Sample(gameObject(), s->clip->TimeAt(elapsed_));
  Tell(current_, [this](StateMachineBehaviour& b, auto& i) { b.OnStateEnter(*this, i); });
}

bool Animator::Play(const std::string& state, float normalizedTime) {
  if (controller_.Find(state) == nullptr) {
    Debug::LogError("Animator.Play: no state '" + state + "'" +
                    (gameObject() ? " on " + gameObject()->name() : std::string()) + "; ignored");
    return false;
  }
  Enter(state, normalizedTime);
  return true;
}

// A trigger stays set until a transition uses it or ResetTrigger removes it; restarting from the
// default state does not clear it.
void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }
void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

void Animator::OnEnable() {
  // Turned on again, it starts over from the default state.
  current_.clear();
  elapsed_ = 0;
  // current_ is empty by now, so Enter sends no OnStateExit for the state that was interrupted.
  if (!controller_.defaultState.empty()) Enter(controller_.defaultState, 0);
}

void Animator::Update() {
  if (current_.empty()) {
    if (controller_.defaultState.empty()) return;
    Enter(controller_.defaultState, 0);
  }
  AnimatorState* s = controller_.Find(current_);
  if (s == nullptr) return;
  // The two speeds multiply: a 0.02 s frame at speed 2 in a state of speed 0.5 advances 0.02 s. A
  // zero, negative or non-finite step holds the time, so clips do not run backwards.
  double step = Time::deltaTime() * double(speed) * double(s->speed);
  if (std::isfinite(step) && step > 0) elapsed_ += step;
  if (s->clip) s->clip->Sample(gameObject(), s->clip->TimeAt(elapsed_));
  std::string state = current_;
  Tell(state, [this](StateMachineBehaviour& b, auto& i) { b.OnStateUpdate(*this, i); });
  // If a behaviour moved to another state, transitions wait for the next update, because this
  // frame's checks belonged to the old state.
  if (!Object::IsAlive(this) || current_ != state) return;
  float n = normalizedTime();
  // List order is priority: the first transition that qualifies is taken and the loop ends.
  for (const AnimatorTransition& t : controller_.transitions) {
    if (!t.from.empty() && t.from != current_) continue;
    // An empty "from" matches any state, so without this skip such a transition would keep
    // re-entering its own target. Naming the state in "from" still allows a deliberate restart.
    if (t.to == current_ && t.from.empty()) continue;
    bool go = false;
    if (!t.trigger.empty()) {
      // A negative exitTime means no waiting. Otherwise the trigger stays set until the time is
      // reached, and it is used up only when the transition is taken.
      if (triggers_.count(t.trigger) != 0 && (t.exitTime < 0 || n >= t.exitTime)) {
        triggers_.erase(t.trigger);
        go = true;
      }
    } else if (t.exitTime >= 0 && n >= t.exitTime) {
      // With no trigger the exit time alone decides: 1 on a 2 s clip leaves once 2 s have been
      // played.
      go = true;
    }
    if (go) {
      Enter(t.to, 0);
      return;
    }
  }
}

void Animator::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<Animator>();
  c->speed = speed;
  // Clones the behaviours for the copy. The current state, its time and pending triggers are not
  // carried over, so the copy starts from the default state.
  c->SetController(controller_);
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void Animator::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Number(f, "speed", &speed, where);
  // FromJson returns a controller even when no states are given, so reading fields replaces the
  // existing controller in each case.
  if (auto c = AnimatorController::FromJson(f, where)) SetController(*c);
}

}  // namespace engine::classic
