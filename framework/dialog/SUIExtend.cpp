/*
 * Computes and sets node positions from edges and centres, switches controller pages, and binds
 * button clicks with an optional minimum interval. The placement helpers all build on Px, Py, W
 * and H, which reduce a node to its anchor fraction and scaled size. They use the node without a
 * null test, except the SetToCenter that takes a target node. Throttled buttons share one
 * process-wide map of last click times, which AddButtonClick fills and its event handlers update
 * and erase.
 */
#include "framework/dialog/SUIExtend.h"

#include <limits>
#include <unordered_map>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"
#include "engine/ui/UIPackage.h"

namespace Master {

using engine::Vector2;
using engine::ui::GObject;

namespace {
// The pivot moves the box only when it is also the anchor. Otherwise the position is the top-left
// corner, which a fraction of 0 expresses.
float Px(const GObject* n) { return n->pivotAsAnchor() ? n->pivotX() : 0.0f; }
float Py(const GObject* n) { return n->pivotAsAnchor() ? n->pivotY() : 0.0f; }
float W(const GObject* n) { return n->width() * n->scaleX(); }
float H(const GObject* n) { return n->height() * n->scaleY(); }

// No click yet: the first click is taken whenever it comes, also right after start-up.
constexpr double kNever = -std::numeric_limits<double>::infinity();

// Button instance id → last accepted click (unscaled seconds).
std::unordered_map<uint64_t, double>& LastClicks() {
  // Allocated once and never freed, so a button event that fires during program exit still finds
  // the map.
  static auto* map = new std::unordered_map<uint64_t, double>();
  return *map;
}
}  // namespace

float SUIExtend::GetCenterX(GObject* n) { return n->x() + (0.5f - Px(n)) * W(n); }
float SUIExtend::GetCenterY(GObject* n) { return n->y() + (0.5f - Py(n)) * H(n); }
float SUIExtend::GetToCenterX(GObject* n, float tx) { return tx - (0.5f - Px(n)) * W(n); }
float SUIExtend::GetToCenterY(GObject* n, float ty) { return ty - (0.5f - Py(n)) * H(n); }
float SUIExtend::GetLeftX(GObject* n) { return n->x() - Px(n) * W(n); }
float SUIExtend::GetTopY(GObject* n) { return n->y() - Py(n) * H(n); }
float SUIExtend::GetRightX(GObject* n) { return n->x() + (1 - Px(n)) * W(n); }
float SUIExtend::GetBottomY(GObject* n) { return n->y() + (1 - Py(n)) * H(n); }
// The inverse of GetRightX: the x a node needs for its right edge to land on tx.
float SUIExtend::GetToRightX(GObject* n, float tx) { return tx - (1 - Px(n)) * W(n); }
float SUIExtend::GetToBottomY(GObject* n, float ty) { return ty - (1 - Py(n)) * H(n); }
// Where the right edge would be if the node stood at tx; its current x is not used.
float SUIExtend::GetFromRightX(GObject* n, float tx) { return tx + (1 - Px(n)) * W(n); }
float SUIExtend::GetFromBottomY(GObject* n, float ty) { return ty + (1 - Py(n)) * H(n); }
Vector2 SUIExtend::GetLocalCenterXY(GObject* n) { return {GetCenterX(n), GetCenterY(n)}; }
void SUIExtend::SetLocalCenterXY(GObject* n, Vector2 c) { SetToCenter(n, c.x, c.y); }
Vector2 SUIExtend::GetLocalCenter(GObject* n) { return {(0.5f - Px(n)) * n->width(), (0.5f - Py(n)) * n->height()}; }
void SUIExtend::SetToCenter(GObject* n, GObject* target) {
  if (n == nullptr || target == nullptr) return;
  // Both centres are used without conversion, so the two nodes must share a coordinate space, such
  // as the same parent.
  n->SetPosition(n->x() + GetCenterX(target) - GetCenterX(n), n->y() + GetCenterY(target) - GetCenterY(n));
}
void SUIExtend::SetToCenter(GObject* n, float tx, float ty) {
  n->SetPosition(tx - (0.5f - Px(n)) * W(n), ty - (0.5f - Py(n)) * H(n));
}
void SUIExtend::SetToCenterBottom(GObject* n, float tx, float ty) {
  n->SetPosition(tx - (0.5f - Px(n)) * W(n), ty - (1 - Py(n)) * H(n));
}
void SUIExtend::SetToCenterTop(GObject* n, float tx, float ty) {
  n->SetPosition(tx - (0.5f - Px(n)) * W(n), ty + Py(n) * H(n));
}
void SUIExtend::SetToLeftBottom(GObject* n, float tx, float ty) {
  n->SetPosition(tx + Px(n) * W(n), ty - (1 - Py(n)) * H(n));
}
void SUIExtend::SetToLeftTop(GObject* n, float tx, float ty) { n->SetPosition(tx + Px(n) * W(n), ty + Py(n) * H(n)); }
void SUIExtend::SetToLeft(GObject* n, float tx) { n->SetX(tx + Px(n) * W(n)); }
void SUIExtend::SetToRight(GObject* n, float tx) { n->SetX(tx - (1 - Px(n)) * W(n)); }

engine::ui::GComponent* SUIExtend::ApplyControllerPage(GComponent* c, const std::string& controllerName,
                                                       const std::string& pageName) {
  if (c == nullptr) return nullptr;
  if (auto* ctrl = c->GetController(controllerName)) ctrl->SetSelectedPage(pageName);
  return c;
}

bool SUIExtend::IsControllerPage(GComponent* c, const std::string& controllerName, const std::string& pageName) {
  if (c == nullptr) return false;
  auto* ctrl = c->GetController(controllerName);
  return ctrl != nullptr && ctrl->selectedPage() == pageName;
}

std::shared_ptr<GObject> SUIExtend::AddChildWithURL(GComponent* c, const std::string& url) {
  if (c == nullptr) return nullptr;
  auto child = engine::ui::UIPackage::CreateObjectFromURL(url);
  if (child) c->AddChild(child);
  return child;
}

Vector2 SUIExtend::ConvertToTargetXY(GObject* node, GObject* target, float pivotX, float pivotY) {
  if (node == nullptr) return {};
  // Local units start at the box's top-left corner, wherever the anchor is.
  Vector2 local{pivotX * node->width(), pivotY * node->height()};
  // Without a target the result stays in global coordinates.
  if (target == nullptr) return node->LocalToGlobal(local);
  return target->GlobalToLocal(node->LocalToGlobal(local));
}

GObject* SUIExtend::AddButtonClick(GObject* button, std::function<void()> callback, float clickInterval) {
  if (button == nullptr) {
    engine::Debug::LogError("SUIExtend:AddButtonClick Error");
    return nullptr;
  }
  if (clickInterval <= 0) {
    button->onClick.Add([callback = std::move(callback)](engine::ui::EventContext&) {
      if (callback) callback();
    });
    return button;
  }
  // The handlers capture the id, not the button, so they neither keep it alive nor touch it after
  // disposal.
  const uint64_t id = button->InstanceId();
  // Binding again restarts the interval for this button, and it counts in throttledCount before
  // its first click.
  LastClicks()[id] = kNever;
  button->onClick.Add([id, clickInterval, callback = std::move(callback)](engine::ui::EventContext&) {
    const double now = engine::Time::unscaledTime();
    auto& map = LastClicks();
    auto it = map.find(id);
    const double last = it == map.end() ? kNever : it->second;
    // An ignored click does not move the stored time, so fast clicking still gets through. With an
    // interval of 0.5, a click at 10.0 runs, 10.3 is dropped and 10.5 runs.
    if (now - last < clickInterval) return;
    // Stored before the callback, which may remove the button from the stage; storing afterwards
    // would bring back the entry that forget erased.
    map[id] = now;
    if (callback) callback();
  });
  // Leaving the stage only clears the time. The click handler stays bound, and the next accepted
  // click adds the entry again.
  auto forget = [id](engine::ui::EventContext&) { LastClicks().erase(id); };
  button->onRemovedFromStage.Add(forget);
  button->onDisposed.Add(forget);
  return button;
}

size_t SUIExtend::throttledCount() { return LastClicks().size(); }

}  // namespace Master

// Walks depth first in child order and collects only nodes that are not components. The pointers
// do not keep the nodes alive.
std::vector<engine::ui::GObject*> SUIExtend::GetAllRendererList(GComponent* component) {
  std::vector<GObject*> out;
  if (component == nullptr) return out;
  // A std::function because the lambda has to call itself by name.
  std::function<void(GComponent*)> walk = [&](GComponent* c) {
    for (const auto& child : c->children()) {
      if (child->name() == "GComponent") continue;
      if (auto* com = child->asCom()) {
        walk(com);
      } else {
        out.push_back(child.get());
      }
    }
  };
  walk(component);
  return out;
}
