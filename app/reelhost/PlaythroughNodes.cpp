/*
 * Looks up nodes by name path, and text by substring, in two separate UI trees: the toolkit tree
 * under GRoot and the classic objects under the scene roots. FindVisibleNode splits the path,
 * tries the toolkit tree first and then the classic one, with the shared templates Resolve and
 * Named doing the matching through per-tree callbacks. AnyVisibleText walks both trees itself,
 * going down only through visible nodes. The node pointers are borrowed from the trees and are not
 * kept after a call.
 */
#include "PlaythroughNodes.h"

#include <functional>
#include <vector>

#include "engine/classic_ui/RectTransform.h"
#include "engine/classic_ui/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GRoot.h"

namespace {
using engine::GameObject;
using engine::ui::GObject;

// Empty parts are dropped, so "/a//b/" gives {"a", "b"} and "/" gives an empty list.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// Toolkit nodes: children in reverse drawing order, so the topmost match wins.
std::vector<GObject*> UiChildren(GObject* node) {
  std::vector<GObject*> out;
  if (engine::ui::GComponent* com = node->asCom())
    for (auto it = com->children().rbegin(); it != com->children().rend(); ++it)
      if (!(*it)->isDisposed()) out.push_back(it->get());
  return out;
}

// A node counts as hidden when one of its parents is invisible or fully transparent, even if its
// own flags say otherwise.
bool UiShown(GObject* node) {
  if (!node->onStage()) return false;
  for (GObject* at = node; at != nullptr; at = at->parent())
    if (!at->visible() || at->alpha() <= 0) return false;
  return true;
}

// Shown and in view: the node's centre lies inside every clipping parent (a list hides what is
// scrolled out of its view, so a tap there would miss the node).
bool UiInView(GObject* node) {
  if (!UiShown(node)) return false;
  const engine::Vector2 centre = node->LocalToGlobal({node->width() / 2, node->height() / 2});
  for (GObject* at = node->parent(); at != nullptr; at = at->parent()) {
    engine::ui::GComponent* com = at->asCom();
    if (com == nullptr || !com->clipChildren()) continue;
    const engine::Vector2 local = at->GlobalToLocal(centre);
    // The right and bottom edges are outside: in a list 100 wide, a centre at x = 100 is out of
    // view.
    if (local.x < 0 || local.y < 0 || local.x >= at->width() || local.y >= at->height()) return false;
  }
  return true;
}

// The active scene's roots come before those that survive scene changes; a scene that is null is
// skipped.
std::vector<GameObject*> ClassicRoots() {
  std::vector<GameObject*> out;
  for (engine::Scene* scene : {engine::SceneManager::GetActiveScene(), engine::SceneManager::DontDestroyOnLoadScene()})
    if (scene != nullptr)
      for (GameObject* root : scene->GetRootGameObjects()) out.push_back(root);
  return out;
}

// Last child first, like UiChildren, and without objects already destroyed but still in the list.
std::vector<GameObject*> ClassicChildren(GameObject* go) {
  std::vector<GameObject*> out;
  for (auto it = go->children().rbegin(); it != go->children().rend(); ++it)
    if (!(*it)->IsDestroyed()) out.push_back(it->get());
  return out;
}

// An object without a RectTransform counts as not shown, which is what lets FindVisibleNode use
// the transform unchecked.
bool ClassicShown(GameObject* go) {
  return go->activeInHierarchy() && engine::classic::RectTransform::Of(go) != nullptr;
}

// Every node named `name` below `from` (children first, then further down), topmost first.
template <class Node>
void Named(const std::vector<Node*>& from, const std::string& name,
           const std::function<std::vector<Node*>(Node*)>& children, std::vector<Node*>& out) {
  // Goes level by level, so a match nearer the start comes before a deeper one. The nodes in
  // `from` are tested too, and the search goes on below a match.
  std::vector<Node*> level = from;
  while (!level.empty()) {
    std::vector<Node*> next;
    for (Node* n : level) {
      if (n->name() == name) out.push_back(n);
      for (Node* c : children(n)) next.push_back(c);
    }
    level = std::move(next);
  }
}

// Carries every match of a name on to the next one, so of two nodes named "row" the one that has
// the wanted child is found even if it is not the first. For {"row", "ok"} it gathers all "row"
// nodes, then the "ok" nodes among their children.
template <class Node>
Node* Resolve(const std::vector<Node*>& roots, const std::vector<std::string>& parts,
              const std::function<std::vector<Node*>(Node*)>& children, const std::function<bool(Node*)>& shown,
              const std::function<bool(Node*)>& preferred = nullptr) {
  std::vector<Node*> at = roots;
  for (const std::string& part : parts) {
    std::vector<Node*> matches;
    for (Node* n : at)
      for (Node* c : children(n))
        if (c->name() == part) matches.push_back(c);
    // Deeper nodes are searched only if no candidate has a direct child of that name; one direct
    // match anywhere rules them out.
    if (matches.empty()) {
      std::vector<Node*> below;
      for (Node* n : at)
        for (Node* c : children(n)) below.push_back(c);
      Named<Node>(below, part, children, matches);
    }
    if (matches.empty()) return nullptr;
    at = std::move(matches);
  }
  // Of several matches (repeated names), the topmost one in view, else the topmost shown one.
  if (preferred)
    for (Node* n : at)
      if (preferred(n)) return n;
  for (Node* n : at)
    if (shown(n)) return n;
  // A hidden match is still returned, so that the caller can tell a hidden node from a missing
  // one; callers must test the result with their own shown check.
  return at.empty() ? nullptr : at.front();
}

std::string ClassicText(GameObject* go) {
  if (auto* text = go->GetComponent<engine::classic::Text>()) return text->text();
  return {};
}
}  // namespace

std::optional<FoundNode> FindVisibleNode(const std::string& path, std::string& why) {
  std::vector<std::string> parts = Split(path);
  if (parts.empty()) {
    why = "an empty node path";
    return std::nullopt;
  }
  // A hidden toolkit match does not end the search: a classic node may still fit the path, and the
  // flag only decides the reason given at the end.
  bool hidden = false;
  if (engine::ui::GRoot::exists()) {
    std::vector<GObject*> roots{engine::ui::GRoot::inst()};
    if (GObject* n = Resolve<GObject>(roots, parts, UiChildren, UiShown, UiInView)) {
      // A node scrolled out of view passes this test, since Resolve falls back to shown nodes when
      // none is in view.
      if (UiShown(n)) {
        engine::ui::GRoot* root = engine::ui::GRoot::inst();
        return FoundNode{root->RootToScreen(n->LocalToGlobal({n->width() / 2, n->height() / 2})), n->text()};
      }
      hidden = true;
    }
  }
  // A classic path starts at a scene root: the roots themselves are the first level.
  std::vector<GameObject*> roots = ClassicRoots();
  std::vector<GameObject*> first;
  for (GameObject* r : roots)
    if (r->name() == parts.front()) first.push_back(r);
  // When no root has the first name, it is looked for at any depth below the roots.
  if (first.empty()) Named<GameObject>(roots, parts.front(), ClassicChildren, first);
  if (!first.empty()) {
    // The first name is used up by now, so Resolve gets the rest of the path; with a single name
    // the candidates themselves are the answer.
    GameObject* n = parts.size() == 1
                        ? nullptr
                        : Resolve<GameObject>(first, {parts.begin() + 1, parts.end()}, ClassicChildren, ClassicShown);
    if (parts.size() == 1)
      for (GameObject* f : first)
        if (n == nullptr || ClassicShown(f)) n = f;
    if (n != nullptr) {
      if (ClassicShown(n)) {
        auto* rt = engine::classic::RectTransform::Of(n);
        return FoundNode{engine::classic::RectTransform::LocalPointToScreen(n, rt->rect().center()), ClassicText(n)};
      }
      hidden = true;
    }
  }
  why = hidden ? "the node \"" + path + "\" is hidden" : "no node \"" + path + "\"";
  return std::nullopt;
}

bool AnyVisibleText(const std::string& text) {
  // Each node checks only its own flags, because the walk starts at the root and never enters a
  // hidden branch. Text scrolled out of a list's view still counts.
  std::function<bool(GObject*)> ui = [&](GObject* n) {
    if (!n->visible() || n->alpha() <= 0) return false;
    if (n->text().find(text) != std::string::npos) return true;
    for (GObject* c : UiChildren(n))
      if (ui(c)) return true;
    return false;
  };
  if (engine::ui::GRoot::exists() && ui(engine::ui::GRoot::inst())) return true;
  // activeSelf is enough here for the same reason: inactive parents have already stopped the walk.
  std::function<bool(GameObject*)> classic = [&](GameObject* go) {
    if (!go->activeSelf()) return false;
    if (ClassicText(go).find(text) != std::string::npos) return true;
    for (GameObject* c : ClassicChildren(go))
      if (classic(c)) return true;
    return false;
  };
  for (GameObject* root : ClassicRoots())
    if (classic(root)) return true;
  return false;
}
