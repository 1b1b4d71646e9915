#pragma once
// Component base with the lifecycle callbacks and routines.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  using Component::Component;
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*pauseStatus*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  Coroutine StartCoroutine(Routine routine);
  // Whether routines may start on this behaviour now (an inactive object logs an error).
  bool CanStartCoroutine() const;
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

 protected:
  void OnDestroyObject() override;

 private:
  friend class GameObject;
  friend class Application;
  void EngineAwake();  // Awake once, then OnEnable when enabled
  void EngineActivated(bool active);
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;
};

}  // namespace engine
