#pragma once
// Canvases: the root of a classic UI tree (drawn over the screen, scaled by its scaler), and
// nested canvases that sort their subtree on their own (override sorting, sorting order,
// sorting layer by name). A rectangle mask clips what is drawn and touched under it.
#include <string>
#include <vector>

#include "engine/classic_ui/Geometry.h"
#include "engine/classic_ui/UIBehaviour.h"

namespace engine::classic {

// Named sorting layers in drawing order ("Default" is 0); canvases name one.
class SortingLayers {
 public:
  // Adds or moves a layer; its value orders it among the others.
  static void Define(const std::string& name, int value);
  // The layer's value; unknown names log a warning and count as "Default".
  static int ValueOf(const std::string& name);
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();
  static void Reset();
};

class Canvas : public UIBehaviour {
 public:
  Canvas() : UIBehaviour("Canvas") {}

  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  const std::string& sortingLayerName() const { return sortingLayer_; }
  // Unknown layer names are kept (with a warning) and sort as "Default".
  void SetSortingLayerName(const std::string& name);
  // Scale of the root canvas when no scaler sits beside it.
  float scaleFactor() const;
  void SetScaleFactor(float s);

  // A root canvas has no enabled canvas above it; a nested one without override sorting draws
  // in its parent canvas's order.
  bool isRootCanvas() const;
  bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting_; }
  // The sorting key of this canvas: the inherited one when it does not sort on its own.
  int effectiveSortingLayerValue() const;
  int effectiveSortingOrder() const;

  // The canvas's size in UI units (root: the screen divided by the scale).
  Vector2 size() const;
  // Root local space → screen pixels (y down).
  Affine2 CanvasToScreen() const;

  // The enabled root canvas on this very object, or null.
  static const Canvas* RootCanvasOn(const GameObject* go);
  // The root canvas above (or on) an object, or null.
  static const Canvas* RootOf(const GameObject* go);
  // The nearest enabled canvas above (or on) an object, or null.
  static Canvas* NearestOf(const GameObject* go);
  // Every enabled canvas (the event system walks the roots).
  static std::vector<Canvas*> All();

  void OnEnable() override;
  void OnDisable() override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  bool overrideSorting_ = false;
  int sortingOrder_ = 0;
  std::string sortingLayer_ = "Default";
  float scaleFactor_ = 1;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Beside a root canvas: how UI units map to screen pixels.
class CanvasScaler : public UIBehaviour {
 public:
  CanvasScaler() : UIBehaviour("CanvasScaler") {}
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution() const { return reference_; }
  // Sizes must be positive and finite (else logged and ignored).
  void SetReferenceResolution(Vector2 r);
  // 0 matches the widths, 1 the heights, between: a blend in log space.
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  // The scale this scaler gives on the current screen.
  float ScaleFor(int screenWidth, int screenHeight) const;
  float constantScaleFactor = 1;

  void CopyTo(GameObject& target, CloneMap& map) const override;
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;

 private:
  Vector2 reference_{720, 1280};
  float match_ = 0;
};

// Clips the drawing and the touches of its subtree to its rectangle.
class RectMask : public UIBehaviour {
 public:
  RectMask() : UIBehaviour("RectMask") {}
  void CopyTo(GameObject& target, CloneMap& map) const override;
};

}  // namespace engine::classic
