#pragma once
// Timed helpers placed on scene objects: destroy a node after a delay, hide a node a delay after
// every activation, show nodes after a delay. The delay runs on the scaled game clock; a helper
// whose own node goes away stops its timer with it. Templates name them "DestroyObj",
// "HideObj" and "ShowObj" (field "delay", and "isChildren" for ShowObj); obj is the helper's
// own node when a template gives none.
#include <vector>

#include "engine/classic_ui/UIBehaviour.h"
#include "engine/core/GameObject.h"

// Destroys obj delay seconds after it starts.
class DestroyObj : public engine::classic::UIBehaviour {
 public:
  DestroyObj() : UIBehaviour("DestroyObj") {}
  DestroyObj(engine::Ref<engine::GameObject> target, float seconds)
      : UIBehaviour("DestroyObj"), obj(std::move(target)), delay(seconds) {}
  engine::Ref<engine::GameObject> obj;
  float delay = 0;
  void Start() override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override { obj = map.Map(obj); }
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  engine::Routine Run();
};

// Every time it is activated, hides obj delay seconds later.
class HideObj : public engine::classic::UIBehaviour {
 public:
  HideObj() : UIBehaviour("HideObj") {}
  HideObj(engine::Ref<engine::GameObject> target, float seconds)
      : UIBehaviour("HideObj"), obj(std::move(target)), delay(seconds) {}
  engine::Ref<engine::GameObject> obj;
  float delay = 0;
  void OnEnable() override;
  void OnDisable() override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override { obj = map.Map(obj); }
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  engine::Routine Run();
  engine::Coroutine pending_;
};

// delay seconds after it starts, activates every child of its node (isChildren) or every node
// in objs.
class ShowObj : public engine::classic::UIBehaviour {
 public:
  ShowObj() : UIBehaviour("ShowObj") {}
  float delay = 0;
  std::vector<engine::Ref<engine::GameObject>> objs;
  bool isChildren = false;
  void Start() override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  engine::Routine Run();
};

// Registers the helpers with the object-template format.
void RegisterTimedObjectTypes();
