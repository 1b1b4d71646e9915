#pragma once
// A modal dialog made from a component of a UI package: laid out centred or full screen above a
// dimming layer, opened and closed with animations, registered (one live instance per class) in
// SDialogManager, which tells the scripts' DialogManager. Subclasses build their content in
// OnInit (SetContentWith), fill and subscribe in OnEnter, bind buttons in InitTouchListener and
// unsubscribe in OnExit (called when the dialog leaves the stage).
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GComponent.h"
#include "engine/ui/GImage.h"
#include "framework/dialog/SNameTree.h"
#include "framework/master/Util.h"

namespace Master {

class SDialog : public engine::ui::GComponent {
 public:
  enum class FixMode { Center = 0, Full = 1 };
  using Args = std::vector<std::any>;

  SDialog();
  ~SDialog() override;

  // Opens once: modal layer, on top of the root, registered with the scripts, then OnInit,
  // DoShowAnimation, OnEnter, InitTouchListener.
  void Open(const Args& args = {});
  // Unregisters, plays the hide animation (untouchable) and disposes the dialog at its end.
  void Close();

  bool isOpen() const { return _isOpen; }
  engine::ui::GComponent* contentPane() const { return _contentPane.get(); }
  // Handlers run on Close.
  engine::ui::EventListeners& onClose();
  // The named children of the content.
  SNameTree& names();
  // The registry key: the dialog class's simple name.
  const std::string& dialogKey() const { return _key; }

  virtual bool useContentAnimation() const { return false; }
  virtual float modalLayerAlpha() const { return 0.7f; }
  virtual float closeScaleDur() const { return 0.2f; }
  virtual float closeFadeDur() const { return 0.2f; }

  // Binds callback to the click of the node at the dotted path under the content (or of the
  // node); with clickInterval > 0 clicks closer than that on the game clock are ignored.
  engine::ui::GObject* AddButtonClick(const std::string& name, std::function<void()> callback, float clickInterval = 0);
  engine::ui::GObject* AddButtonClick(engine::ui::GObject* node, std::function<void()> callback,
                                      float clickInterval = 0);

  engine::ui::GGraph* modalLayer() const { return _modalLayer.get(); }

 protected:
  friend class SDialogManager;

  virtual void InitData(const Args&) {}
  virtual void DoShowAnimation();
  virtual void OnShowAnimationFinish();
  virtual void DoHideAnimation();
  virtual void OnClose() {}
  virtual void OnInit() = 0;
  virtual void OnEnter() = 0;
  virtual void OnExit() = 0;
  virtual void InitTouchListener() = 0;
  virtual void ShowModelLayer();
  virtual void OnTouchModalLayer() {}
  virtual void RemoveModalLayer();
  virtual void OnCloseAnimationFinish();

  void SetContentWith(const std::string& packageName, const std::string& componentName, FixMode mode);
  template <class T>
  static T TryGetArgs(const Args& args, size_t index, T defaultValue) {
    return Util::TryGetArgs<T>(args, index, std::move(defaultValue));
  }
  // The component and every descendant stop taking touches.
  static void DisabledAllTouch(engine::ui::GComponent* component);

 private:
  void OnRemovedFromStage();
  void RemovePlayerListeners();

  bool _isRemovePlayerListener = false;
  engine::Ref<engine::ui::GComponent> _contentPane;
  engine::Ref<engine::ui::GGraph> _modalLayer;
  bool _isOpen = false;
  std::unique_ptr<engine::ui::EventListeners> _onClose;
  std::unique_ptr<SNameTree> _names;
  std::unique_ptr<std::map<uint64_t, double>> _lastButtonClickTimes;
  std::string _key;
  bool _opened = false;  // Open ran (OnExit is owed at removal)
  bool _exited = false;  // OnExit ran
  int _removedListener = 0;
};

}  // namespace Master
