/*
 * Shows, hides and deletes screens by name, using copies from PoolManager. uis maps each name to
 * its node, while pending_ and pendingParents_ hold requests whose copy is still loading; Arrived
 * moves a name from the second state to the first. A separate queue, uiNames, feeds pop-ups one at
 * a time through ShowNext into ShowUIAsync. The wait mask follows both pending_ and a script flag,
 * so code that changes pending_ calls RefreshMask afterwards. The remaining helpers find a child
 * by name and set one property on it.
 */
#include "ui/UIManager.h"

#include <exception>

#include "engine/base/Debug.h"
#include "engine/classic_ui/Button.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/classic_ui/Slider.h"
#include "engine/classic_ui/Text.h"

using engine::Debug;
using engine::GameObject;
using engine::Object;

UIManager* UIManager::instance = nullptr;

UIManager::UIManager() {
  // The first living manager wins; a second one created beside it does not take over the instance
  // or the wait mask.
  if (!Object::IsAlive(instance)) {
    instance = this;
    WaitMask::Set(this);
  }
}

UIManager::~UIManager() {
  // Does nothing if OnDestroy already cleared the instance, and the comparison protects a
  // successor that has registered since.
  if (instance == this) {
    instance = nullptr;
    WaitMask::Set(nullptr);
  }
}

void UIManager::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
    WaitMask::Set(nullptr);
  }
}

UIManager* UIManager::Instance() { return Object::IsAlive(instance) ? instance : nullptr; }

// Searches below the manager's own node first and below root second, so a name present in both
// resolves to the former.
GameObject* UIManager::Find(const std::string& uiName) const {
  if (uiName.empty()) return nullptr;
  if (GameObject* self = gameObject(); self != nullptr)
    if (GameObject* found = self->Find(uiName)) return found;
  if (GameObject* r = root.get()) return r->Find(uiName);
  return nullptr;
}

GameObject* UIManager::GetUI(const std::string& uiName) {
  auto it = uis.find(uiName);
  if (it != uis.end())
    if (GameObject* live = it->second.get()) return live;
  if (GameObject* found = Find(uiName)) return found;
  // The stale entry is dropped only once the search by name has failed too. A node found by that
  // search is returned without being registered.
  if (it != uis.end()) uis.erase(it);
  return nullptr;
}

// Replaces any earlier entry for the name. The node is renamed to uiName so that Find can still
// reach it if the registry entry is gone.
GameObject* UIManager::Register(GameObject* node, const std::string& uiName, GameObject* parTrans) {
  GameObject* parent = Object::IsAlive(parTrans) ? parTrans : root.get();
  node->SetParent(parent);  // local placement is kept
  uis[uiName] = engine::Ref<GameObject>(node);
  node->SetName(uiName);
  return node;
}

// Shared body of both ShowUI overloads, which differ only in the spawn call. A live registered
// node is just reactivated and parTrans is ignored, whereas ShowUIAsync moves it to the requested
// parent.
GameObject* UIManager::Show(const std::string& uiName, GameObject* parTrans,
                            const std::function<Spawned(PoolManager&)>& spawn) {
  auto it = uis.find(uiName);
  if (it != uis.end())
    if (GameObject* live = it->second.get()) {
      live->SetActive(true);
      return live;
    }
  PoolManager* pools = PoolManager::Instance();
  if (pools == nullptr) {
    Debug::LogError("UIManager: no PoolManager to show " + uiName);
    return nullptr;
  }
  std::shared_ptr<GameObject> node = spawn(*pools).object;
  if (!node) {
    Debug::LogError("UIManager: cannot show " + uiName + ": the pools gave nothing");
    return nullptr;
  }
  return Register(node.get(), uiName, parTrans);
}

GameObject* UIManager::ShowUI(const std::string& group, const std::string& uiName, const BuiltInPath& path,
                              GameObject* parTrans) {
  return Show(uiName, parTrans, [&](PoolManager& pools) { return pools.Spawn(uiName, group, path); });
}

GameObject* UIManager::ShowUI(const std::string& group, const std::string& uiName, GameObject* parTrans) {
  return Show(uiName, parTrans, [&](PoolManager& pools) { return pools.Spawn(uiName, group); });
}

void UIManager::ShowUIAsync(const std::string& group, const std::string& uiName, GameObject* parTrans,
                            NodeCallback ui_callback) {
  auto it = uis.find(uiName);
  if (it != uis.end())
    if (GameObject* live = it->second.get()) {
      live->SetParent(Object::IsAlive(parTrans) ? parTrans : root.get());
      live->SetActive(true);
      // For a live node the callback runs before ShowUIAsync returns, so callers cannot count on
      // it being deferred.
      if (ui_callback) ui_callback(live);
      return;
    }
  if (auto p = pending_.find(uiName); p != pending_.end()) {
    // The first request decides group and parent. If Shop is asked for under A and then under B
    // before it loads, one copy lands under A and both callbacks receive it.
    p->second.push_back(std::move(ui_callback));  // one copy per name
    return;
  }
  PoolManager* pools = PoolManager::Instance();
  if (pools == nullptr) {
    Debug::LogError("UIManager: no PoolManager to show " + uiName);
    if (ui_callback) ui_callback(nullptr);
    return;
  }
  // Recorded before SpawnAsync starts, because Arrived treats a name without a pending entry as
  // cancelled and destroys the copy.
  pending_[uiName].push_back(std::move(ui_callback));
  pendingParents_[uiName] = engine::Ref<GameObject>(parTrans);
  RefreshMask();
  // The manager may be destroyed during the load. The reference then yields null and the late copy
  // is destroyed instead of being left without an owner.
  engine::Ref<UIManager> self(this);
  pools->SpawnAsync(uiName, group, "", true, [self, uiName](const Spawned& s) {
    if (UIManager* m = self.get()) m->Arrived(uiName, s);
    else if (s.object) Object::Destroy(s.object.get());
  });
}

// Finishes requests that can no longer complete. With no pool manager, or one with nothing
// pending, each waiting name goes to Arrived without an object, so its callbacks get null and the
// mask is released.
void UIManager::Update() {
  if (pending_.empty()) return;
  PoolManager* pools = PoolManager::Instance();
  if (pools != nullptr && pools->pendingCount() > 0) return;
  // Nothing is loading any more, yet shows wait: their loads were dropped.
  std::vector<std::string> names;
  // Names are copied because Arrived erases from pending_ and its callbacks may add to it. A name
  // cleared by a callback in between is ignored by Arrived.
  for (auto& [name, callbacks] : pending_) names.push_back(name);
  for (const std::string& name : names) Arrived(name, {});
}

void UIManager::Arrived(const std::string& uiName, const Spawned& s) {
  auto p = pending_.find(uiName);
  if (p == pending_.end()) {  // the registry was cleared meanwhile
    if (s.object) Object::Destroy(s.object.get());
    return;
  }
  // Callbacks are moved out and both entries erased before any of them runs, so a callback may
  // request the same name again without touching the list being walked.
  std::vector<NodeCallback> callbacks = std::move(p->second);
  pending_.erase(p);
  // Null if the parent died during the load; Register then falls back to root.
  GameObject* parent = pendingParents_[uiName].get();
  pendingParents_.erase(uiName);
  RefreshMask();
  GameObject* node = nullptr;
  if (!s.object) Debug::LogError("UIManager: cannot show " + uiName + ": its template did not load");
  else node = Register(s.object.get(), uiName, parent);
  for (auto& cb : callbacks) {
    if (!cb) continue;
    // A failing callback is logged so that the others waiting for this screen still get their
    // node.
    try {
      cb(node);
    } catch (const std::exception& e) {
      Debug::LogError("UIManager: the callback of " + uiName + " failed: " + e.what());
    }
  }
}

void UIManager::ShowUIList(int index, const std::string& group, const std::string& uiName, GameObject* parTrans,
                           NodeCallback ui_callback) {
  // The index is the queue key: a second request with a queued index is dropped along with its
  // callback. Queuing shows nothing until ShowNext runs.
  if (uiNames.count(index) > 0) return;
  auto msg = std::make_shared<UIListMsg>();
  msg->group = group;
  msg->uiName = uiName;
  msg->parTrans = engine::Ref<GameObject>(parTrans);
  msg->callback = std::move(ui_callback);
  uiNames.emplace(index, std::move(msg));
}

// Starts at most one pop-up per pass. With Shop already shown at the front and Mail behind it, one
// call removes Shop, goes on, removes Mail, clears isCanPop and requests Mail. ShowNext does not
// set isCanPop again, so until something else does, further calls leave the queue alone.
void UIManager::ShowNext() {
  // Without this guard a ShowNextOver that calls ShowNext would recurse endlessly while the queue
  // stays empty.
  if (inShowNextOver_) {
    Debug::LogWarning("UIManager: ShowNext from ShowNextOver on an empty queue; ignored");
    return;
  }
  while (true) {
    // Tested before isCanPop, so ShowNextOver runs on an empty queue even while popping is
    // blocked.
    if (uiNames.empty()) {
      if (ShowNextOver) {
        inShowNextOver_ = true;
        try {
          ShowNextOver();
        } catch (...) {
          // Reset on failure as well, otherwise every later ShowNext would be ignored.
          inShowNextOver_ = false;
          throw;
        }
        inShowNextOver_ = false;
      }
      return;
    }
    if (!isCanPop) return;
    // Out of the queue before acting on it: callbacks may call ShowNext again.
    auto first = uiNames.begin();
    // This shared copy keeps the message alive after its queue entry is erased.
    std::shared_ptr<UIListMsg> entry = first->second;
    const int index = first->first;
    uiNames.erase(first);
    if (entry->group.empty() && entry->uiName.empty()) {
      if (!entry->callback) {
        Debug::LogWarning("UIManager: pop-up " + std::to_string(index) +
                          " has neither a screen nor a callback; dropped");
        continue;
      }
      // Cleared before the callback, which may set it again and call ShowNext; clearing it
      // afterwards would undo that.
      isCanPop = false;
      entry->callback(nullptr);
      return;
    }
    // GetUI does not look at the active flag, so a hidden screen also counts as shown. The skipped
    // entry's callback is not called.
    if (GetUI(entry->uiName) != nullptr) {
      Debug::Log("UIManager: pop-up " + entry->uiName + " is already shown; going on with the next");
      continue;
    }
    isCanPop = false;
    ShowUIAsync(entry->group, entry->uiName, entry->parTrans.get(), entry->callback);
    return;
  }
}

// Two independent reasons keep the mask up, so HideMask during a load leaves it visible until
// pending_ is empty.
bool UIManager::maskShown() const { return scriptMask_ || !pending_.empty(); }

void UIManager::RefreshMask() {
  if (GameObject* mask = uiMask.get()) mask->SetActive(maskShown());
}

void UIManager::ShowMask() {
  scriptMask_ = true;
  RefreshMask();
}

void UIManager::HideMask() {
  scriptMask_ = false;
  RefreshMask();
}

void UIManager::HideUI(const std::string& uiName) {
  auto it = uis.find(uiName);
  if (it == uis.end()) return;
  // The node stays registered, which lets a later ShowUI reactivate it instead of spawning
  // another.
  if (GameObject* live = it->second.get()) live->SetActive(false);
}

void UIManager::DelUI(const std::string& uiName) {
  GameObject* node = nullptr;
  if (auto it = uis.find(uiName); it != uis.end()) {
    node = it->second.get();
    // Unregistered before the destroy, so scripts run by it no longer find the entry in uis.
    uis.erase(it);
  }
  if (node == nullptr) node = Find(uiName);
  if (node != nullptr) Object::Destroy(node);
}

void UIManager::DelAllUI() {
  // Names first and the registry cleared: destroying a node may run scripts that change it.
  std::vector<std::pair<std::string, engine::Ref<GameObject>>> all(uis.begin(), uis.end());
  uis.clear();
  // Callbacks waiting for these loads are discarded without being called.
  pending_.clear();  // copies still loading are destroyed when they land
  pendingParents_.clear();
  RefreshMask();
  for (auto& [name, ref] : all) {
    GameObject* node = ref.get();
    if (node == nullptr) node = Find(name);
    if (node != nullptr) Object::Destroy(node);
  }
}

// Returns null only when go is dead. An empty or unknown name gives go itself, which is why the
// helpers below use the result unchecked once they have tested go.
GameObject* UIManager::FindChildNode(GameObject* go, const std::string& nodeName) {
  if (!Object::IsAlive(go)) {
    Debug::LogError("UIManager.FindChildNode: go==null, nodeName:" + nodeName);
    return nullptr;
  }
  if (nodeName.empty()) return go;
  if (GameObject* child = go->Find(nodeName)) return child;
  Debug::LogWarning("UIManager: " + go->name() + " has no child " + nodeName + "; using " + go->name() + " itself");
  return go;
}

// Unlike FindChildNode, an empty or unknown name gives null, for callers that must tell a missing
// child apart.
GameObject* UIManager::FindChildNodeMayBeNull(GameObject* go, const std::string& nodeName) {
  if (!Object::IsAlive(go)) {
    Debug::LogError("UIManager.FindChildNodeMayBeNull: go==null, nodeName:" + nodeName);
    return nullptr;
  }
  if (nodeName.empty()) return nullptr;
  return go->Find(nodeName);
}

GameObject* UIManager::FindChildNodeForSetActive(GameObject* go, const std::string& nodeName, bool isShow) {
  if (!Object::IsAlive(go)) {
    Debug::LogError("======>> Error: go==null !!!!!!!");
    return nullptr;
  }
  // With an unknown name this is go itself, so the whole node is switched.
  GameObject* target = FindChildNode(go, nodeName);
  target->SetActive(isShow);
  return target;
}

void UIManager::SetShowChildsByTarNode(GameObject* go, const std::string& nodeName, int count) {
  if (!Object::IsAlive(go)) return;
  GameObject* target = FindChildNode(go, nodeName);
  auto children = target->children();  // a snapshot: activation may run scripts
  // The first count children are switched on and the rest off: with 5 children and count 2,
  // indexes 0 and 1 show. The signed cast matters for a negative count, which hides all; compared
  // as size_t, -1 would become huge and show all.
  for (size_t i = 0; i < children.size(); ++i)
    if (Object::IsAlive(children[i].get())) children[i]->SetActive(static_cast<int64_t>(i) < count);
}

void UIManager::SetImageByTarNode(GameObject* go, const std::string& nodeName, engine::classic::SpritePtr sp) {
  if (!Object::IsAlive(go)) {
    Debug::LogError("------>> SetImageByTarNode(): go==null !!");
    return;
  }
  GameObject* target = FindChildNode(go, nodeName);
  auto* image = target->GetComponent<engine::classic::Image>();
  if (image == nullptr) {
    Debug::LogError("------>> SetImageByTarNode(): tarNode:" + target->name() + " 未找到Image组件!!");
    return;
  }
  image->SetSprite(std::move(sp));
}

void UIManager::AddListenerToButton(GameObject* go, const std::string& nodeName, NodeCallback action) {
  if (!Object::IsAlive(go)) {
    Debug::LogError("UIManager.AddListenerToButton: go==null, nodeName:" + nodeName);
    return;
  }
  GameObject* target = FindChildNode(go, nodeName);
  auto* button = target->GetComponent<engine::classic::Button>();
  if (button == nullptr) {
    Debug::LogError("UIManager.AddListenerToButton: " + target->name() + " has no Button");
    return;
  }
  // The new action replaces earlier listeners, so setting up a screen repeatedly does not make one
  // click act several times.
  button->onClick.RemoveAllListeners();
  // The listener can outlive the node, so it holds a reference and passes null once the node is
  // gone.
  engine::Ref<GameObject> ref(target);
  button->onClick.AddListener([ref, action] {
    if (action) action(ref.get());
  });
}

void UIManager::SetContentToText(GameObject* go, const std::string& nodeName, const std::string& content) {
  if (!Object::IsAlive(go)) {
    Debug::LogError("======>> Error: go == null !!!!!  nodeName:" + nodeName + " , content:" + content);
    return;
  }
  GameObject* target = FindChildNode(go, nodeName);
  if (auto* text = target->GetComponent<engine::classic::Text>()) text->SetText(content);
  else Debug::LogWarning("UIManager.SetContentToText: " + target->name() + " has no Text");
}

void UIManager::SetSliderValueByTarNode(GameObject* go, const std::string& nodeName, float val) {
  if (!Object::IsAlive(go)) {
    Debug::LogError("UIManager.SetSliderValueByTarNode: go==null, nodeName:" + nodeName);
    return;
  }
  auto* slider = FindChildNode(go, nodeName)->GetComponent<engine::classic::Slider>();
  if (slider == nullptr) {
    Debug::LogError("---->> slider == Null !!");
    return;
  }
  slider->SetValue(val);
}

namespace {
// Common lookup for the position setters. It logs either failure under the name given in op, so
// callers only need to skip on null.
engine::classic::RectTransform* RectOf(UIManager& m, GameObject* go, const std::string& nodeName, const char* op) {
  if (!Object::IsAlive(go)) {
    Debug::LogError(std::string("UIManager.") + op + ": go==null, nodeName:" + nodeName);
    return nullptr;
  }
  GameObject* target = m.FindChildNode(go, nodeName);
  auto* rt = target->GetComponent<engine::classic::RectTransform>();
  if (rt == nullptr) Debug::LogError(std::string("UIManager.") + op + ": " + target->name() + " has no RectTransform");
  return rt;
}
}  // namespace

void UIManager::AddRectTransformPosByOffset(GameObject* go, const std::string& nodeName, float x, float y, float z) {
  if (auto* rt = RectOf(*this, go, nodeName, "AddRectTransformPosByOffset")) {
    // Relative to the current position, so calls add up: from x 10, an offset of 5 gives 15 and a
    // second call 20.
    engine::Vector3 p = rt->anchoredPosition3D();
    rt->SetAnchoredPosition3D({p.x + x, p.y + y, p.z + z});
  }
}

void UIManager::SetRectTransformPos(GameObject* go, const std::string& nodeName, float x, float y, float z) {
  // Absolute anchored coordinates, so repeating the call changes nothing further.
  if (auto* rt = RectOf(*this, go, nodeName, "SetRectTransformPos")) rt->SetAnchoredPosition3D({x, y, z});
}
