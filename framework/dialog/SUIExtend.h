#pragma once
// Static placement and controller helpers for UI nodes. For a node: x, y its position, w, h its
// size, sx, sy its scale, and px, py its pivot when the pivot is the anchor (else 0).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/ui/GComponent.h"

namespace Master {

class SUIExtend {
 public:
  using GObject = engine::ui::GObject;
  using GComponent = engine::ui::GComponent;

  static float GetCenterX(GObject* node);
  static float GetCenterY(GObject* node);
  static float GetToCenterX(GObject* node, float tx);
  static float GetToCenterY(GObject* node, float ty);
  static float GetLeftX(GObject* node);
  static float GetTopY(GObject* node);
  static float GetRightX(GObject* node);
  static float GetBottomY(GObject* node);
  static float GetToRightX(GObject* node, float tx);
  static float GetToBottomY(GObject* node, float ty);
  static float GetFromRightX(GObject* node, float tx);
  static float GetFromBottomY(GObject* node, float ty);
  static engine::Vector2 GetLocalCenterXY(GObject* node);
  static void SetLocalCenterXY(GObject* node, engine::Vector2 center);
  // The centre relative to the position point, unscaled.
  static engine::Vector2 GetLocalCenter(GObject* node);
  // Moves node by the difference between target's centre and its own.
  static void SetToCenter(GObject* node, GObject* target);
  static void SetToCenter(GObject* node, float tx, float ty);
  static void SetToCenterBottom(GObject* node, float tx, float ty);
  static void SetToCenterTop(GObject* node, float tx, float ty);
  static void SetToLeftBottom(GObject* node, float tx, float ty);
  static void SetToLeftTop(GObject* node, float tx, float ty);
  static void SetToLeft(GObject* node, float tx);
  static void SetToRight(GObject* node, float tx);

  // Selects the page of the named controller when both exist; returns the component.
  static GComponent* ApplyControllerPage(GComponent* component, const std::string& controllerName,
                                         const std::string& pageName);
  static bool IsControllerPage(GComponent* component, const std::string& controllerName, const std::string& pageName);
  // Creates the item at the package URL and adds it as the last child; null when it cannot.
  static std::shared_ptr<GObject> AddChildWithURL(GComponent* component, const std::string& url);
  template <class T>
  static T* AddChildWithURL(GComponent* component, const std::string& url) {
    return dynamic_cast<T*>(AddChildWithURL(component, url).get());
  }
  // The point (pivotX, pivotY) of the node (fractions of its size) in target's local units.
  static engine::Vector2 ConvertToTargetXY(GObject* node, GObject* target, float pivotX, float pivotY);
  // Binds callback to the button's click; with clickInterval > 0 clicks closer than that on the
  // unscaled clock are ignored. Returns the button (null, with an error line, for none).
  static GObject* AddButtonClick(GObject* button, std::function<void()> callback, float clickInterval);

  // Throttled buttons (tests, diagnostics).
  static size_t throttledCount();
};

}  // namespace Master

// The global helpers of the same name.
class SUIExtend {
 public:
  using GObject = engine::ui::GObject;
  using GComponent = engine::ui::GComponent;

  static GComponent* ApplyControllerPage(GComponent* component, const std::string& controllerName,
                                         const std::string& pageName) {
    return Master::SUIExtend::ApplyControllerPage(component, controllerName, pageName);
  }
  static bool IsControllerPage(GComponent* component, const std::string& controllerName, const std::string& pageName) {
    return Master::SUIExtend::IsControllerPage(component, controllerName, pageName);
  }
  static engine::Vector2 ConvertToTargetXY(GObject* node, GObject* target, float pivotX, float pivotY) {
    return Master::SUIExtend::ConvertToTargetXY(node, target, pivotX, pivotY);
  }
  // Every drawing node under the component's children (descending into components); children
  // named "GComponent" are skipped with what they hold.
  static std::vector<GObject*> GetAllRendererList(GComponent* component);
};
