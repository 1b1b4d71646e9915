#pragma once
// Timed helpers placed on scene objects: destroy a node after a delay, hide a node a delay after
// every activation, show nodes after a delay. The delay runs on the scaled game clock; a helper
// whose own node goes away stops its timer with it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

// Destroys obj delay seconds after it starts.
class DestroyObj : public engine::Behaviour {
 public:
  DestroyObj() = default;
  DestroyObj(engine::Ref<engine::GameObject> target, float seconds) : obj(std::move(target)), delay(seconds) {}
  engine::Ref<engine::GameObject> obj;
  float delay = 0;
  void Start() override;

 private:
  engine::Routine Run();
};

// Every time it is activated, hides obj delay seconds later.
class HideObj : public engine::Behaviour {
 public:
  HideObj() = default;
  HideObj(engine::Ref<engine::GameObject> target, float seconds) : obj(std::move(target)), delay(seconds) {}
  engine::Ref<engine::GameObject> obj;
  float delay = 0;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Run();
  engine::Coroutine pending_;
};

// delay seconds after it starts, activates every child of its node (isChildren) or every node
// in objs.
class ShowObj : public engine::Behaviour {
 public:
  float delay = 0;
  std::vector<engine::Ref<engine::GameObject>> objs;
  bool isChildren = false;
  void Start() override;

 private:
  engine::Routine Run();
};
