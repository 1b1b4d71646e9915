/*
 * Turns activation, enabling and destruction into lifecycle callbacks. awoken_ lets Awake run
 * once, and enableSent_ remembers whether an OnEnable still awaits its OnDisable, so repeated or
 * nested changes send no duplicates. Routines are started with the behaviour as owner and are
 * stopped when its object is deactivated or it is destroyed.
 */
#include "engine/core/Behaviour.h"

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Lifecycle callbacks outside the frame loop: an exception is the engine's to log.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) { Application::ReportException(e); }
}
}  // namespace

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject() != nullptr && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before waking only the flag changes; EngineAwake sends OnEnable later if it is still set.
  if (!awoken_ || gameObject() == nullptr || !gameObject()->activeInHierarchy()) return;
  if (on && !enableSent_) {
    enableSent_ = true;
    Guarded([this] { OnEnable(); });
  } else if (!on && enableSent_) {
    enableSent_ = false;
    Guarded([this] { OnDisable(); });
  }
}

void Behaviour::EngineAwake() {
  if (IsDestroyed()) return;
  if (!awoken_) {
    awoken_ = true;
    // Registered before Awake, so a throwing Awake does not keep it out of the frame loop.
    Application::Instance().Register(this);
    Guarded([this] { Awake(); });
  }
  // Tested again, as Awake may have disabled or destroyed this behaviour.
  if (enabled_ && !enableSent_ && !IsDestroyed()) {
    enableSent_ = true;
    Guarded([this] { OnEnable(); });
  }
}

void Behaviour::EngineActivated(bool active) {
  if (active) {
    EngineAwake();
  } else {
    if (enableSent_) {
      enableSent_ = false;
      Guarded([this] { OnDisable(); });
    }
    // Disabling alone leaves routines running; deactivating the object stops them.
    StopAllCoroutines();
  }
}

bool Behaviour::CanStartCoroutine() const {
  // A disabled behaviour on an active object passes.
  if (!isActiveAndEnabled() && !(gameObject() != nullptr && gameObject()->activeInHierarchy())) {
    Debug::LogError("Coroutine couldn't be started because the game object '" +
                    (gameObject() ? gameObject()->name() : std::string()) + "' is inactive!");
    return false;
  }
  return true;
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (!CanStartCoroutine()) return Coroutine();
  return Application::Instance().Routines().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(const Coroutine& c) { Application::Instance().Routines().Stop(c); }

void Behaviour::StopAllCoroutines() { Application::Instance().Routines().StopOwnedBy(this); }

void Behaviour::OnDestroyObject() {
  // One that never woke gets neither OnDisable nor OnDestroy.
  if (awoken_) {
    if (enableSent_) {
      enableSent_ = false;
      Guarded([this] { OnDisable(); });
    }
    Guarded([this] { OnDestroy(); });
  }
  StopAllCoroutines();
  Component::OnDestroyObject();
}

}  // namespace engine
