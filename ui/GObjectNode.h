#pragma once
// The tween facade's view of a UI toolkit node: a UINode that reads and writes the node's
// position, scale, rotation, alpha, text and template variables. One adapter per node, made on
// first use and disposed with the node (its tweens stop then).
//
//   tw::RunTween(button, tw::ScaleTo(0.2f, 1.2f));  // button: an engine::ui::GObject*
//   tw::StopAllTween(button);
#include <cstddef>

#include "engine/ui/GObject.h"
#include "ui/UINode.h"

namespace ui {

class GObjectNode : public UINode {
 public:
  // The node's adapter; null for a null or disposed node.
  static GObjectNode* Of(engine::ui::GObject* object);
  // The adapter when one exists (no new one is made).
  static GObjectNode* Find(const engine::ui::GObject* object);
  // Live adapters (tests, diagnostics).
  static size_t liveCount();

  explicit GObjectNode(engine::ui::GObject* object);
  ~GObjectNode() override;

  // The node, or null once it is gone.
  engine::ui::GObject* object() const { return object_.get(); }

  engine::Vector3 position() const override;
  void SetPosition(const engine::Vector3& p) override;
  engine::Vector2 scale() const override;
  void SetScale(const engine::Vector2& s) override;
  float rotation() const override;
  void SetRotation(float degrees) override;
  float alpha() const override;
  void SetAlpha(float a) override;
  std::string text() const override;
  void SetText(const std::string& text) override;
  // On a text field, or on the title of a label or button.
  void SetVar(const std::string& key, const std::string& value) override;
  void FlushVars() override;

 protected:
  void OnDispose() override;

 private:
  engine::ui::GTextField* textField() const;
  engine::Ref<engine::ui::GObject> object_;
  uint64_t objectId_ = 0;
  int listener_ = 0;
};

}  // namespace ui
