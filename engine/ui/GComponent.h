#pragma once
// A node holding children: ordered, found by name, index or dotted path, drawn and hit in
// sorting order (then child order). Opaque components take touches on their empty area too.
#include <string_view>
#include <vector>

#include "engine/ui/Controller.h"
#include "engine/ui/GObject.h"

namespace engine::ui {

class GComponent : public GObject {
 public:
  GComponent();
  ~GComponent() override;

  GComponent* asCom() override { return this; }
  const char* kindName() const override { return "GComponent"; }

  // A child already in another component moves here. Answers the child (null when refused:
  // null, this node, one of its ancestors, or a disposed node).
  GObject* AddChild(const GObjectPtr& child);
  // At an index clamped to [0, numChildren].
  GObject* AddChildAt(const GObjectPtr& child, int index);
  // Answers whether it was a child; `dispose` disposes it as well.
  bool RemoveChild(GObject* child, bool dispose = false);
  GObjectPtr RemoveChildAt(int index, bool dispose = false);
  // Children in [begin, end) (end < 0: to the last); disposes them when asked.
  void RemoveChildren(int begin = 0, int end = -1, bool dispose = false);
  void SetChildIndex(GObject* child, int index);

  int numChildren() const { return int(children_.size()); }
  GObject* GetChildAt(int index) const;
  // -1 when not a child.
  int GetChildIndex(const GObject* child) const;
  // The first direct child of that name.
  GObject* GetChild(std::string_view name) const;
  // Walks a dotted path of child names ("apps.icon"); null when a step is missing.
  GObject* GetChildByPath(std::string_view path) const;
  const std::vector<GObjectPtr>& children() const { return children_; }
  // Every descendant in draw order, depth first, except those whose display object is named
  // "GComponent" (plain components that only hold others).
  std::vector<GObject*> GetRendererList();

  // Empty areas of the component take touches (or let them through to what is below).
  bool opaque() const { return opaque_; }
  void SetOpaque(bool v) { opaque_ = v; }
  // Children are cut to the component's box.
  bool clipChildren() const { return clip_; }
  void SetClipChildren(bool v) { clip_ = v; }
  // A modal component takes every touch that reaches it in hit order, wherever it lands.
  bool modal() const { return modal_; }
  void SetModal(bool v) { modal_ = v; }

  GObject* HitTest(Vector2 local) override;

  // A mask node (a child, or deeper): its box cuts what the component draws. Reversed, the
  // component draws everything except inside the box, a see-through window in an overlay, and
  // touches inside the box pass through to what is below (even on a modal component). The mask
  // node itself is not drawn when it is a child. Null (or a disposed node) clears it.
  void SetMask(GObject* node, bool reversed = false);
  GObject* mask() const { return mask_.get(); }
  bool reversedMask() const { return reversedMask_; }
  // The mask node's local units into the component's; false without a mask under the component.
  bool MaskMatrix(Affine& out) const;

  Controller* AddController(std::string name, std::vector<Controller::Page> pages);
  // The first controller of that name, or null.
  Controller* GetController(std::string_view name) const;
  Controller* GetControllerAt(int index) const;
  int numControllers() const { return int(controllers_.size()); }

  // Called once on a node made from a package item, after its children exist (subclasses find
  // their children here).
  virtual void OnConstructed() {}

  // The draw order changed (a child's sorting order).
  void ChildOrderChanged() { orderDirty_ = true; }

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;
  void OnDestroyObject() override;
  void StageChanged(bool onStage) override;
  // Children in draw order (sorting order, then child order).
  const std::vector<GObject*>& DrawOrder();
  // Where the children are drawn from (a scroll pane moves it).
  virtual Vector2 ContentOffset() const { return {}; }

  bool isRoot_ = false;

 private:
  friend class GObject;
  void Detach(GObject* child);

  std::vector<GObjectPtr> children_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<GObject*> order_;
  bool orderDirty_ = true;
  bool opaque_ = true, clip_ = false, modal_ = false;
  Ref<GObject> mask_;
  bool reversedMask_ = false;
};

using GComponentPtr = std::shared_ptr<GComponent>;

}  // namespace engine::ui
