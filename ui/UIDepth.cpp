/*
 * Pushes one sorting order onto canvases, either the node's own or those found by walking down its
 * active subtree. Exec does all the work and can be repeated, since it sets absolute values. The
 * end of the file copies these components and registers them so they can be built by type name
 * from JSON fields.
 */
#include "ui/UIDepth.h"

#include <functional>

#include "engine/bundle/ComponentRegistry.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/core/GameObject.h"
#include "ui/CanvasFactory.h"

using engine::GameObject;
using engine::classic::Canvas;

namespace {
constexpr const char* kNodeLayer = "Default";  // the layer every node is on
}

void UIDepth::SetOrder(int32_t o) {
  order = o;
  Exec();
}

void UIDepth::Exec() {
  GameObject* go = gameObject();
  if (go == nullptr || IsDestroyed()) return;
  if (isUI) {
    Canvas* canvas = go->GetComponent<Canvas>();
    // Added only when absent, so the calls made each frame reuse one canvas.
    if (canvas == nullptr) canvas = go->AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
    canvas->SetSortingLayerName(kNodeLayer);
    return;
  }
  // Held in a std::function because the lambda has to call itself. Nested canvases all end up
  // equal: with order 5, canvases at 1 and 3 both become 5.
  std::function<void(GameObject&)> apply = [&](GameObject& node) {
    for (Canvas* c : node.GetComponents<Canvas>()) {
      c->SetSortingOrder(order);
      if (isOverrideRenderSortingLayer) c->SetSortingLayerName(kNodeLayer);
    }
    auto children = node.children();
    // An inactive child hides its whole subtree from the walk; the starting node is handled even
    // when inactive.
    for (auto& child : children)
      if (engine::Object::IsAlive(child.get()) && child->activeSelf()) apply(*child);
  };
  apply(*go);
}

void UIDepth::CopyTo(GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<UIDepth>();
  c->order = order;
  c->isUI = isUI;
  c->isExec = isExec;
  c->isOverrideRenderSortingLayer = isOverrideRenderSortingLayer;
  map.Add(this, c);
}

void UIDepth::ReadFields(const nlohmann::json& f, const std::string& where) {
  // Seeded with the current order, which is replaced only when the reader reports success.
  int o = order;
  if (engine::classic::fields::Integer(f, "order", &o, where)) order = o;
  engine::classic::fields::Bool(f, "isUI", &isUI, where);
  engine::classic::fields::Bool(f, "isExec", &isExec, where);
  engine::classic::fields::Bool(f, "isOverrideRenderSortingLayer", &isOverrideRenderSortingLayer, where);
}

void CanvasFactory::CopyTo(GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<CanvasFactory>();
  c->m_Canvas = m_Canvas;
  map.Add(this, c);
}

void RegisterUIDepthTypes() {
  engine::ComponentRegistry::Register("UIDepth", [](GameObject& owner, const nlohmann::json& fields) {
    owner.AddComponent<UIDepth>()->ReadFields(fields, owner.name() + ":UIDepth");
  });
  engine::ComponentRegistry::Register("CanvasFactory", [](GameObject& owner, const nlohmann::json&) {
    auto* f = owner.AddComponent<CanvasFactory>();
    // Takes the canvas the node has at this moment; one added later is not picked up here.
    f->m_Canvas = engine::Ref<Canvas>(owner.GetComponent<Canvas>());
  });
}
