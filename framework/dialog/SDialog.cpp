/*
 * Drives a modal dialog from opening to disposal. Open puts a dimming layer and then the dialog on
 * the root, reports to SDialogManager and runs the subclass hooks; Close unregisters it and starts
 * a hide tween whose end disposes it. Leaving the stage, by that route or by another, lands in
 * OnRemovedFromStage, which does the remaining cleanup and runs OnExit once. Separate flags for
 * open, opened and exited keep these paths from repeating each other's work, and tween callbacks
 * hold a Ref that they test before use.
 */
#include "framework/dialog/SDialog.h"

#include <limits>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Relations.h"
#include "engine/ui/UIPackage.h"
#include "framework/dialog/SDialogManager.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/SPlayer.h"
#include "ui/Tw.h"

namespace Master {

using engine::ui::EventContext;
using engine::ui::GComponent;
using engine::ui::GObject;
using engine::ui::GRoot;
using engine::ui::RelationType;
using ui::tw;
using Ease = engine::tween::Ease;

namespace {
// Stands for "not clicked yet": now minus negative infinity is positive infinity, so a first click
// passes for a finite interval. A default of 0 would swallow a click at 0.2 s with an interval of
// 0.5.
constexpr double kNever = -std::numeric_limits<double>::infinity();
}

SDialog::SDialog() = default;
SDialog::~SDialog() = default;

// Created on first request, so Close can skip building an event when nobody has asked for the
// listeners.
engine::ui::EventListeners& SDialog::onClose() {
  if (!_onClose) _onClose = std::make_unique<engine::ui::EventListeners>();
  return *_onClose;
}

// May be called before there is content; the tree then wraps null, and SetContentWith later points
// the same tree at the new content.
SNameTree& SDialog::names() {
  if (!_names) _names = std::make_unique<SNameTree>(_contentPane.get());
  return *_names;
}

// The dialog must already be owned by a shared_ptr, since shared_from_this is used below. On a
// repeated call the new args are dropped, because the guard comes before InitData.
void SDialog::Open(const Args& args) {
  // Once per instance: a closed dialog is never opened again (its class makes a new one).
  if (_isOpen || _opened || isDisposed()) return;
  _isOpen = true;
  // Register has normally set the key; this covers a dialog opened without the manager.
  // typeid(*this) names the concrete class, not SDialog.
  if (_key.empty()) _key = SDialogManager::SimpleName(typeid(*this));
  auto self = std::static_pointer_cast<SDialog>(shared_from_this());
  if (_removedListener == 0) _removedListener = onRemovedFromStage.Add([this](EventContext&) { OnRemovedFromStage(); });
  // Runs before OnInit so that the content can be built from the arguments. An empty list skips
  // the hook and leaves the subclass's defaults alone.
  if (!args.empty()) InitData(args);
  // Has to come before AddChild(self): later children of the root lie on top, so the reverse order
  // would put the dimmer over the dialog.
  ShowModelLayer();
  GRoot* root = GRoot::inst();
  root->AddChild(self);
  SetOpaque(false);
  _opened = true;
  SDialogManager::instance()->OnDialogOpen(this);
  // Must precede the show animation: SetContentWith turns touch off and centres the pivot, and the
  // end of the animation turns touch on again.
  OnInit();
  DoShowAnimation();
  OnEnter();
  InitTouchListener();
}

void SDialog::Close() {
  if (!_isOpen) return;
  _isOpen = false;
  auto self = shared_from_this();  // the registry lets go below
  // The registry entry goes first, so an OnClose handler can already open a fresh dialog of the
  // same class.
  SDialogManager::instance()->OnDialogClose(this);
  OnClose();
  if (_onClose) {
    EventContext ctx;
    ctx.sender = ctx.initiator = this;
    _onClose->Call(ctx);
  }
  DoHideAnimation();
  // Follows DoHideAnimation, which stops the show tweens; their finish callback would make the
  // dialog touchable again.
  DisabledAllTouch(this);
  RemoveModalLayer();
  RemovePlayerListeners();
}

void SDialog::DoShowAnimation() {
  engine::Ref<SDialog> ref(this);
  auto finish = [ref] {
    if (SDialog* d = ref.get()) d->OnShowAnimationFinish();
  };
  if (!useContentAnimation()) {
    SetScale(0.7f, 0.7f);
    SetAlpha(0);
    tw::RunTween(this, tw::AlphaTo(0.4f, 1));
    tw::RunTween(this, tw::Sequence({tw::ScaleTo(0.4f, 1, 1, Ease::OutBounce), tw::Callback(finish)}));
  } else {
    // Alpha is already 1, so the tween from 1 to 1 shows nothing and serves as a 0.6 s delay
    // before the finish callback.
    SetAlpha(1);
    tw::RunTween(this, tw::Sequence({tw::AlphaTo(0.6f, 1), tw::Callback(finish)}));
  }
}

void SDialog::OnShowAnimationFinish() {
  SetTouchable(true);
  SetFocusable(true);
}

void SDialog::DoHideAnimation() {
  // A close soon after the open: the show tweens must not keep driving scale and alpha.
  tw::StopAllTween(this);
  engine::Ref<SDialog> ref(this);
  tw::RunTween(this, tw::ScaleTo(closeScaleDur(), 1.2f, 1.2f, Ease::InCirc));
  // The fade alone decides when the dialog is disposed. With a fade of 0.2 s and a scale of 0.5 s,
  // the scale would be cut off at 0.2 s.
  tw::RunTween(this, tw::Sequence({tw::AlphaTo(closeFadeDur(), 0), tw::Callback([ref] {
                                     if (SDialog* d = ref.get()) d->OnCloseAnimationFinish();
                                   })}));
}

void SDialog::OnCloseAnimationFinish() {
  if (!isDisposed()) Dispose();
}

void SDialog::ShowModelLayer() {
  if (_modalLayer) return;
  GRoot* root = GRoot::inst();
  auto layer = std::make_shared<engine::ui::GGraph>();
  layer->DrawRect(root->width(), root->height(), 0, engine::render::Color::Rgba(255, 255, 255),
                  engine::render::Color::Rgba(0, 0, 0));
  layer->SetName("DialogModalLayer");
  root->AddChild(layer);
  // Keeps the layer covering the root when the root changes size after this point.
  engine::ui::AddRelation(*layer, root, RelationType::Size);
  layer->SetAlpha(0);
  tw::RunTween(layer.get(), tw::AlphaTo(0.2f, modalLayerAlpha()));
  engine::Ref<SDialog> ref(this);
  layer->onTouchEnd.Add([ref](EventContext&) {
    if (SDialog* d = ref.get()) d->OnTouchModalLayer();
  });
  _modalLayer = engine::Ref<engine::ui::GGraph>(layer);
}

void SDialog::RemoveModalLayer() {
  engine::ui::GGraph* layer = _modalLayer.get();
  // Cleared before the fade, so a second call, from OnRemovedFromStage after Close, finds nothing
  // to do. The fade captures the layer and not the dialog, because it may outlast the dialog.
  _modalLayer = nullptr;
  if (layer == nullptr) return;
  engine::Ref<engine::ui::GGraph> ref(layer);
  tw::StopAllTween(layer);
  tw::RunTween(layer, tw::Sequence({tw::AlphaTo(0.2f, 0), tw::Callback([ref] {
                                      if (auto* l = ref.get()) l->Dispose();
                                    })}));
}

void SDialog::SetContentWith(const std::string& packageName, const std::string& componentName, FixMode mode) {
  if (GComponent* old = _contentPane.get()) {
    old->RemoveFromParent();
    _contentPane = nullptr;
  }
  // The old content is already detached here, so a failed creation leaves the dialog with no
  // content pane, not with the previous one.
  auto made = engine::ui::UIPackage::CreateObject(packageName, componentName);
  auto content = std::dynamic_pointer_cast<GComponent>(made);
  if (!content) {
    engine::Debug::LogError("Dialog:SetContentWith could not create " + packageName + "/" + componentName + " for " +
                            _key);
    return;
  }
  _contentPane = engine::Ref<GComponent>(content);
  content->SetName(_key);
  SetSize(content->width(), content->height());
  AddChild(content);
  SetTouchable(false);
  SetFocusable(false);
  // Added once dialog and content have equal size, so the full-screen resize below stretches the
  // content along with the dialog.
  engine::ui::AddRelation(*content, this, RelationType::Size);

  if (auto* frame = content->GetChild("frame"); frame && frame->asCom()) {
    if (GObject* b = frame->asCom()->GetChild("closeButton")) AddButtonClick(b, [this] { Close(); });
  }
  if (GObject* b = content->GetChild("closeButton")) AddButtonClick(b, [this] { Close(); });
  content->SetOpaque(false);
  names().SetOwner(content.get());

  GRoot* root = GRoot::inst();
  if (mode == FixMode::Full) {
    SetSize(root->width(), root->height());
    engine::ui::AddRelation(*this, root, RelationType::Size);
  } else {
    // Centres by the size just taken from the content: a dialog 800 wide on a root 1280 wide gets
    // x = 240. The two relations then hold it there when the root is resized.
    SetPosition((root->width() - width()) / 2, (root->height() - height()) / 2);
    engine::ui::AddRelation(*this, root, RelationType::CenterCenter);
    engine::ui::AddRelation(*this, root, RelationType::MiddleMiddle);
  }
  SetPivot(0.5f, 0.5f);
  Language::LanguageMgr::AddObserver(content.get());
}

GObject* SDialog::AddButtonClick(const std::string& name, std::function<void()> callback, float clickInterval) {
  GComponent* content = _contentPane.get();
  GObject* node = content ? content->GetChildByPath(name) : nullptr;
  if (node == nullptr) {
    engine::Debug::LogError("Dialog:AddButtonClick could not found button:" + this->name() +
                            ", in:" + (content ? content->resourceURL() : std::string()));
    return nullptr;
  }
  return AddButtonClick(node, std::move(callback), clickInterval);
}

GObject* SDialog::AddButtonClick(GObject* node, std::function<void()> callback, float clickInterval) {
  if (node == nullptr) {
    GComponent* content = _contentPane.get();
    engine::Debug::LogError("Dialog:AddButtonClick could not found button:" + name() +
                            ", in:" + (content ? content->resourceURL() : std::string()));
    return nullptr;
  }
  if (clickInterval <= 0) {
    node->onClick.Add([callback = std::move(callback)](EventContext&) {
      if (callback) callback();
    });
    return node;
  }
  // Click times are stored by node id, so they belong to the node and not to the single binding.
  const uint64_t id = node->InstanceId();
  engine::Ref<SDialog> ref(this);
  node->onClick.Add([ref, id, clickInterval, callback = std::move(callback)](EventContext&) {
    SDialog* d = ref.get();
    if (d == nullptr) return;
    if (!d->_lastButtonClickTimes) d->_lastButtonClickTimes = std::make_unique<std::map<uint64_t, double>>();
    auto& times = *d->_lastButtonClickTimes;
    const double now = engine::Time::time();
    auto it = times.find(id);
    const double last = it == times.end() ? kNever : it->second;
    // A refused click does not restart the interval. With 0.5 s and clicks at 1.0, 1.3 and 1.6,
    // the first and third run, as the third is measured from 1.0.
    if (now - last < clickInterval) return;
    times[id] = now;
    if (callback) callback();
  });
  return node;
}

void SDialog::DisabledAllTouch(GComponent* component) {
  if (component == nullptr) return;
  component->SetTouchable(false);
  for (const auto& child : component->children()) {
    if (auto* com = child->asCom()) {
      DisabledAllTouch(com);
    } else {
      child->SetTouchable(false);
    }
  }
}

void SDialog::RemovePlayerListeners() {
  if (_isRemovePlayerListener) return;
  _isRemovePlayerListener = true;
  if (SPlayer::player.IsTable()) SPlayer::RemoveAllListener(KeyOf(this));
}

// After a normal Close the open branch is skipped, and just the cleanup that is still owed takes
// place.
void SDialog::OnRemovedFromStage() {
  // Left the stage while open (its root cleared): it is dead, so it must not block its class.
  if (_isOpen) {
    _isOpen = false;
    // OnDialogClose may release the registry's reference, so this one keeps the dialog alive for
    // the rest of the block.
    auto self = shared_from_this();
    SDialogManager::instance()->OnDialogClose(this);
    tw::StopAllTween(this);
  }
  RemovePlayerListeners();
  RemoveModalLayer();
  if (_opened && !_exited) {
    _exited = true;
    OnExit();
  }
}

}  // namespace Master
