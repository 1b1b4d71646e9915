#pragma once
// The UI node manager: the root of the classic UI, a full-screen input mask, a registry of
// named screens shown from the object pools (PoolManager), a queue of pop-ups shown one at a
// time, and helpers that find a child node and set something on it. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/classic_ui/Image.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "net/WaitMask.h"
#include "ui/PoolManager.h"
#include "ui/UIListMsg.h"

class UIManager : public engine::Behaviour, public IWaitMask {
 public:
  using NodeCallback = UIListMsg::Callback;
  using Node = engine::GameObject;

  UIManager();
  ~UIManager() override;
  static UIManager* Instance();

  engine::Ref<Node> root;
  engine::Ref<Node> uiCamera;
  engine::Ref<Node> uiMask;
  engine::Ref<Node> dialogMask;
  std::string lastListUI;
  std::map<std::string, engine::Ref<Node>> uis;
  std::map<int, std::shared_ptr<UIListMsg>> uiNames;  // ascending index
  NodeCallback uiListCallBack;
  std::function<void()> ShowNextOver;
  bool isCanPop = true;
  bool IsCanPop() const { return isCanPop; }
  void SetIsCanPop(bool can) { isCanPop = can; }

  // The registered live node, else a node at the path uiName below this node or root; null.
  Node* GetUI(const std::string& uiName);
  // The registered node (activated), else a new copy from the pools under parTrans or root.
  Node* ShowUI(const std::string& group, const std::string& uiName, const BuiltInPath& path, Node* parTrans = nullptr);
  Node* ShowUI(const std::string& group, const std::string& uiName, Node* parTrans = nullptr);
  // The same over frames with the input mask shown; ui_callback gets the node (null on failure).
  // A second request for a name still loading only adds its callback.
  void ShowUIAsync(const std::string& group, const std::string& uiName, Node* parTrans = nullptr,
                   NodeCallback ui_callback = nullptr);
  // Queues a pop-up; an index already queued is ignored.
  void ShowUIList(int index, const std::string& group, const std::string& uiName, Node* parTrans = nullptr,
                  NodeCallback ui_callback = nullptr);
  // Shows the queued pop-up of the lowest index while IsCanPop; ShowNextOver when the queue is
  // empty. Entries whose screen exists, and pure callbacks without a callback, are dropped.
  void ShowNext();
  void CleanUIList() { uiNames.clear(); }
  // The scripts' mask; the mask also stays up while an asynchronous show loads.
  void ShowMask();
  void HideMask();
  void HideWaitMask() override { HideMask(); }
  bool maskShown() const;
  void HideUI(const std::string& uiName);
  void DelUI(const std::string& uiName);
  void DelAllUI();
  // Names still loading through ShowUIAsync.
  const std::map<std::string, std::vector<NodeCallback>>& pendingShows() const { return pending_; }

  // Node helpers. The target of (go, nodeName) is go's child at the path nodeName, or go itself
  // when nodeName is empty or names nothing (with a warning).
  Node* FindChildNode(Node* go, const std::string& nodeName);
  Node* FindChildNodeMayBeNull(Node* go, const std::string& nodeName);
  Node* FindChildNodeForSetActive(Node* go, const std::string& nodeName, bool isShow);
  void SetShowChildsByTarNode(Node* go, const std::string& nodeName, int count);
  void SetImageByTarNode(Node* go, const std::string& nodeName, engine::classic::SpritePtr sp);
  // The target's button calls action with the target, and nothing else.
  void AddListenerToButton(Node* go, const std::string& nodeName, NodeCallback action);
  void SetContentToText(Node* go, const std::string& nodeName, const std::string& content);
  void SetContentToText2(Node* go, const std::string& content) { SetContentToText(go, "", content); }
  void SetSliderValueByTarNode(Node* go, const std::string& nodeName, float val);
  void AddRectTransformPosByOffset(Node* go, const std::string& nodeName, float x = 0, float y = 0, float z = 0);
  void SetRectTransformPos(Node* go, const std::string& nodeName, float x, float y, float z);

  // Shows whose load was dropped (its pool destroyed meanwhile) end as failures.
  void Update() override;
  void OnDestroy() override;

 private:
  Node* Find(const std::string& uiName) const;
  Node* Show(const std::string& uiName, Node* parTrans, const std::function<Spawned(PoolManager&)>& spawn);
  Node* Register(Node* node, const std::string& uiName, Node* parTrans);
  void RefreshMask();
  void Arrived(const std::string& uiName, const Spawned& s);

  static UIManager* instance;
  std::map<std::string, std::vector<NodeCallback>> pending_;  // uiName -> callbacks
  std::map<std::string, engine::Ref<Node>> pendingParents_;
  bool scriptMask_ = false;
  bool inShowNextOver_ = false;
};
