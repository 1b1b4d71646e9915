#pragma once
// The base of every UI node: placement (position, size, scale, pivot, rotation), look (alpha,
// visible, grayed), touch (touchable, sorting order) and events. Nodes are engine objects: a
// disposed node reads as destroyed everywhere, and a Ref<GObject> reads null.
//
// Placement: a node's local origin is the top-left corner of its width × height box. The pivot
// (pivotX, pivotY as fractions of the size) is the centre of scale and rotation. Normally (x, y)
// is where the top-left corner sits in the parent when unscaled; with the pivot as anchor, (x, y)
// is where the pivot sits.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"

namespace engine::ui {

class GComponent;
class GRoot;
class GImage;
class GGraph;
class GTextField;
class GRichTextField;
class GTextInput;
class GLoader;
class GButton;
class GLabel;
class GProgressBar;
class GList;

class GObject : public Object {
 public:
  GObject();
  ~GObject() override;

  const std::string& name() const { return Object::name(); }
  void SetName(std::string name) { Object::SetName(std::move(name)); }

  float x() const { return x_; }
  float y() const { return y_; }
  void SetX(float v) { SetPosition(v, y_); }
  void SetY(float v) { SetPosition(x_, v); }
  void SetPosition(float x, float y);

  float width() const { return width_; }
  float height() const { return height_; }
  void SetWidth(float v) { SetSize(v, height_); }
  void SetHeight(float v) { SetSize(width_, v); }
  // Negative sizes count as 0.
  void SetSize(float w, float h);

  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void SetScaleX(float v) { scaleX_ = v; }
  void SetScaleY(float v) { scaleY_ = v; }
  void SetScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }

  float pivotX() const { return pivotX_; }
  float pivotY() const { return pivotY_; }
  bool pivotAsAnchor() const { return pivotAsAnchor_; }
  void SetPivotX(float v) { pivotX_ = v; }
  void SetPivotY(float v) { pivotY_ = v; }
  void SetPivot(float px, float py, bool asAnchor = false);

  float rotation() const { return rotation_; }  // degrees, clockwise on screen
  void SetRotation(float degrees) { rotation_ = degrees; }
  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  // False: the node (and a component's whole subtree) is skipped by hit testing.
  bool touchable() const { return touchable_; }
  void SetTouchable(bool v) { touchable_ = v; }
  bool grayed() const { return grayed_; }
  virtual void SetGrayed(bool v) { grayed_ = v; }
  bool focusable() const { return focusable_; }
  void SetFocusable(bool v) { focusable_ = v; }
  // Among siblings, higher orders draw above and are hit first, whatever the child order.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);

  // Free text for the game (the clicked item's id …).
  const std::string& data() const { return data_; }
  void SetData(std::string d) { data_ = std::move(d); }

  // "ui://package/item" of a node made from a package item ("" otherwise).
  const std::string& resourceURL() const { return resourceURL_; }
  void SetResourceURL(std::string url) { resourceURL_ = std::move(url); }

  GComponent* parent() const { return parent_; }
  // Whether the node is in the tree of the root.
  bool onStage() const;
  bool isDisposed() const { return IsDestroyed(); }

  // The node kind's class name ("GObject", "GComponent", "GButton" …).
  virtual const char* kindName() const { return "GObject"; }
  // The name of the node's display object (debugging and renderer lists): the kind's class
  // name until set.
  std::string displayObjectName() const { return displayName_.empty() ? kindName() : displayName_; }
  void SetDisplayObjectName(std::string n) { displayName_ = std::move(n); }

  // The node's text and icon: the title of a button or label, a text field's text, a loader's
  // URL; nothing for the other kinds.
  virtual std::string text() const { return {}; }
  virtual void SetText(const std::string&) {}
  // The colour a colour gear sets: a text's colour, a picture's tint, a graph's fill.
  virtual void SetTint(render::Color) {}
  virtual std::string icon() const { return {}; }
  virtual void SetIcon(const std::string&) {}

  // Removes the node from its parent, disposes its children, fires onDisposed, and leaves the
  // node destroyed. Safe to call again and from the node's own listeners.
  void Dispose();
  void RemoveFromParent();

  // The transform from local units to the parent's, and to the root's.
  Affine LocalMatrix() const;
  Affine GlobalMatrix() const;
  // Root units ↔ local units; a point into another node's local units.
  Vector2 LocalToGlobal(Vector2 local) const;
  Vector2 GlobalToLocal(Vector2 global) const;
  Vector2 LocalToNode(Vector2 local, const GObject* target) const;

  // Typed views: the node as that kind, or null.
  virtual GComponent* asCom() { return nullptr; }
  virtual GButton* asButton() { return nullptr; }
  virtual GLabel* asLabel() { return nullptr; }
  virtual GProgressBar* asProgress() { return nullptr; }
  virtual GImage* asImage() { return nullptr; }
  virtual GGraph* asGraph() { return nullptr; }
  virtual GTextField* asTextField() { return nullptr; }
  virtual GRichTextField* asRichTextField() { return nullptr; }
  virtual GTextInput* asTextInput() { return nullptr; }
  virtual GLoader* asLoader() { return nullptr; }
  virtual GList* asList() { return nullptr; }
  // Kinds this toolkit does not have (yet): always null.
  GObject* asSlider() { return nullptr; }
  GObject* asComboBox() { return nullptr; }
  GObject* asLoader3D() { return nullptr; }
  GObject* asGroup() { return nullptr; }
  GObject* asMovieClip() { return nullptr; }
  GObject* asTree() { return nullptr; }
  GObject* treeNode() { return nullptr; }

  // Draws the node under `parent` (parent's local units to pixels) with the parent's opacity.
  void Draw(Canvas& canvas, const Affine& parent, float parentAlpha);
  // The deepest node that takes a touch at `local` (this node's units), or null. Invisible and
  // untouchable nodes take none.
  virtual GObject* HitTest(Vector2 local);

  EventListeners onClick;
  EventListeners onTouchBegin;
  EventListeners onTouchMove;
  EventListeners onTouchEnd;
  EventListeners onAddedToStage;
  EventListeners onRemovedFromStage;
  EventListeners onDisposed;
  EventListeners onSizeChanged;

 protected:
  // What the node itself draws, in its local units (after its own transform).
  virtual void DrawContent(Canvas&, const Affine&, float) {}
  virtual void OnSizeChanged() {}
  void OnDestroyObject() override;
  // Called when the node joins or leaves the root's tree.
  virtual void StageChanged(bool onStage);
  // A tint for the node's pictures and shapes: white, or grey while grayed.
  render::Color Tint(render::Color c, float alpha) const;
  bool HitBox(Vector2 local) const { return local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_; }

 private:
  friend class GComponent;
  GComponent* parent_ = nullptr;
  float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  float scaleX_ = 1, scaleY_ = 1, pivotX_ = 0, pivotY_ = 0, rotation_ = 0, alpha_ = 1;
  bool pivotAsAnchor_ = false, visible_ = true, touchable_ = true, grayed_ = false, focusable_ = false;
  int sortingOrder_ = 0;
  std::string data_;
  std::string resourceURL_;
  std::string displayName_;
};

using GObjectPtr = std::shared_ptr<GObject>;

}  // namespace engine::ui
