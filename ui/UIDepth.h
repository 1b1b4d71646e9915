#pragma once
// Fixes the drawing order of a node: with isUI the node gets its own canvas that overrides the
// inherited sorting, with order and the sorting layer of the node's layer; without isUI every
// canvas of the node and its active descendants gets order (and that layer). Applied when
// started, every frame while isExec, and by SetOrder. Our objects have no layers of their own:
// every node is on "Default", so that is the sorting layer set.
#include <cstdint>

#include "engine/classic_ui/UIBehaviour.h"

class UIDepth : public engine::classic::UIBehaviour {
 public:
  UIDepth() : UIBehaviour("UIDepth") {}
  int32_t order = 0;
  bool isUI = true;
  bool isExec = true;
  bool isOverrideRenderSortingLayer = true;

  void SetOrder(int32_t o);
  void Exec();

  void Start() override { Exec(); }
  void Update() override {
    if (isExec) Exec();
  }
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
};
