/*
 * Wraps one UI node and resolves its children by name into further wrappers, so a path of names
 * can be walked step by step. Get does the lookup and stores each result in _children, which
 * operator[] reaches through it, and SetOwner drops that map when the node changes. The remaining
 * methods ask the owner afresh on each call and give null, false or an empty string, or do
 * nothing, when there is none.
 */
#include "framework/dialog/SNameTree.h"

#include <charconv>

#include "engine/base/Debug.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GImage.h"
#include "engine/ui/GList.h"
#include "engine/ui/GLoader.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/GTextInput.h"
#include "ui/Tw.h"

namespace Master {

using engine::ui::GObject;

SNameTree::SNameTree(GObject* owner) : _owner(owner) {}

// Passing the current owner again keeps the cached wrappers. A real change frees the map, so a raw
// pointer from operator[] dangles unless a handle from Get still holds that wrapper.
void SNameTree::SetOwner(GObject* owner) {
  if (owner == _owner.get()) return;
  _owner = engine::Ref<GObject>(owner);
  _children.reset();
}

// The pointer is borrowed from the cache. It is null when the owner is not a component, so test it
// before use.
SNameTree* SNameTree::operator[](const std::string& name) { return Get(name).get(); }

std::shared_ptr<SNameTree> SNameTree::Get(const std::string& name) {
  if (_children) {
    // A hit returns before the owner is looked at, so a child added or renamed later goes
    // unnoticed once its name is cached.
    if (auto it = _children->find(name); it != _children->end()) return it->second;
  }
  GObject* o = owner();
  engine::ui::GComponent* com = o ? o->asCom() : nullptr;
  if (com == nullptr) {
    engine::Debug::LogError("SNameTree: " + (o ? o->name() : std::string("null")) + " is not a component, no child " +
                            name);
    return nullptr;
  }
  GObject* child = com->GetChild(name);
  // An exact name wins over an index. The whole text must parse: "3" asks for index 3, while "3a"
  // stops at the "a" and stays missing.
  if (child == nullptr && com->asList() != nullptr) {
    int index = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (ec == std::errc() && end == name.data() + name.size()) child = com->GetChildAt(index);
  }
  if (!_children) _children = std::make_unique<std::map<std::string, std::shared_ptr<SNameTree>>>();
  auto& slot = (*_children)[name];
  // A missing child gets a wrapper with a null owner. Setting its text then does nothing, but a
  // Get on it logs the error above and returns null.
  slot = std::make_shared<SNameTree>(child);
  return slot;
}

engine::ui::GImage* SNameTree::asImage() const { return owner() ? owner()->asImage() : nullptr; }
engine::ui::GComponent* SNameTree::asCom() const { return owner() ? owner()->asCom() : nullptr; }
engine::ui::GButton* SNameTree::asButton() const { return owner() ? owner()->asButton() : nullptr; }
engine::ui::GLabel* SNameTree::asLabel() const { return owner() ? owner()->asLabel() : nullptr; }
engine::ui::GProgressBar* SNameTree::asProgress() const { return owner() ? owner()->asProgress() : nullptr; }
GObject* SNameTree::asSlider() const { return owner() ? owner()->asSlider() : nullptr; }
GObject* SNameTree::asComboBox() const { return owner() ? owner()->asComboBox() : nullptr; }
engine::ui::GTextField* SNameTree::asTextField() const { return owner() ? owner()->asTextField() : nullptr; }
engine::ui::GRichTextField* SNameTree::asRichTextField() const {
  return owner() ? owner()->asRichTextField() : nullptr;
}
engine::ui::GTextInput* SNameTree::asTextInput() const { return owner() ? owner()->asTextInput() : nullptr; }
engine::ui::GLoader* SNameTree::asLoader() const { return owner() ? owner()->asLoader() : nullptr; }
GObject* SNameTree::asLoader3D() const { return owner() ? owner()->asLoader3D() : nullptr; }
engine::ui::GList* SNameTree::asList() const { return owner() ? owner()->asList() : nullptr; }
engine::ui::GGraph* SNameTree::asGraph() const { return owner() ? owner()->asGraph() : nullptr; }
GObject* SNameTree::asGroup() const { return owner() ? owner()->asGroup() : nullptr; }
GObject* SNameTree::asMovieClip() const { return owner() ? owner()->asMovieClip() : nullptr; }
GObject* SNameTree::asTree() const { return owner() ? owner()->asTree() : nullptr; }
GObject* SNameTree::treeNode() const { return owner() ? owner()->treeNode() : nullptr; }

std::string SNameTree::text() const { return owner() ? owner()->text() : std::string(); }
void SNameTree::SetText(const std::string& text) {
  if (GObject* o = owner()) o->SetText(text);
}
// False can also mean that there is no owner.
bool SNameTree::visible() const { return owner() && owner()->visible(); }
void SNameTree::SetVisible(bool v) {
  if (GObject* o = owner()) o->SetVisible(v);
}
bool SNameTree::touchable() const { return owner() && owner()->touchable(); }
void SNameTree::SetTouchable(bool v) {
  if (GObject* o = owner()) o->SetTouchable(v);
}
bool SNameTree::grayed() const { return owner() && owner()->grayed(); }
void SNameTree::SetGrayed(bool v) {
  if (GObject* o = owner()) o->SetGrayed(v);
}
std::string SNameTree::icon() const { return owner() ? owner()->icon() : std::string(); }
void SNameTree::SetIcon(const std::string& url) {
  if (GObject* o = owner()) o->SetIcon(url);
}

void SNameTree::RunTween(const ui::TWAction::Ptr& tween) {
  if (GObject* o = owner()) ui::tw::RunTween(o, tween);
}
void SNameTree::RunTweenX(const ui::TWAction::Ptr& tween) {
  if (GObject* o = owner()) ui::tw::RunTweenX(o, tween);
}
void SNameTree::StopAllTween() {
  if (GObject* o = owner()) ui::tw::StopAllTween(o);
}

}  // namespace Master
