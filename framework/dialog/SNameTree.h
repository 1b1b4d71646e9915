#pragma once
// A cached lookup of named children: tree["payInfo"]["account"].text = "…". A child found (or
// not found) once is kept until the owner changes; a list's children are also reached by index
// ("3": the fourth child when none is named "3").
#include <map>
#include <memory>
#include <string>

#include "engine/ui/GObject.h"
#include "ui/TWAction.h"

namespace Master {

class SNameTree {
 public:
  explicit SNameTree(engine::ui::GObject* owner = nullptr);

  engine::ui::GObject* owner() const { return _owner.get(); }
  // A different node clears the cache.
  void SetOwner(engine::ui::GObject* owner);

  // The child named `name` (cached, also when missing); null when the owner is not a component.
  SNameTree* operator[](const std::string& name);
  // The same as a shared handle (scripts).
  std::shared_ptr<SNameTree> Get(const std::string& name);

  engine::ui::GObject* asObject() const { return owner(); }
  engine::ui::GImage* asImage() const;
  engine::ui::GComponent* asCom() const;
  engine::ui::GButton* asButton() const;
  engine::ui::GLabel* asLabel() const;
  engine::ui::GProgressBar* asProgress() const;
  engine::ui::GObject* asSlider() const;
  engine::ui::GObject* asComboBox() const;
  engine::ui::GTextField* asTextField() const;
  engine::ui::GRichTextField* asRichTextField() const;
  engine::ui::GTextInput* asTextInput() const;
  engine::ui::GLoader* asLoader() const;
  engine::ui::GObject* asLoader3D() const;
  engine::ui::GList* asList() const;
  engine::ui::GGraph* asGraph() const;
  engine::ui::GObject* asGroup() const;
  engine::ui::GObject* asMovieClip() const;
  engine::ui::GObject* asTree() const;
  engine::ui::GObject* treeNode() const;

  // Forwarded to the owner; neutral values without one.
  std::string text() const;
  void SetText(const std::string& text);
  bool visible() const;
  void SetVisible(bool v);
  bool touchable() const;
  void SetTouchable(bool v);
  bool grayed() const;
  void SetGrayed(bool v);
  std::string icon() const;
  void SetIcon(const std::string& url);

  // The tween facade with the owner as target; nothing without an owner.
  void RunTween(const ui::TWAction::Ptr& tween);
  void RunTweenX(const ui::TWAction::Ptr& tween);
  void StopAllTween();

 private:
  engine::Ref<engine::ui::GObject> _owner;
  std::unique_ptr<std::map<std::string, std::shared_ptr<SNameTree>>> _children;
};

}  // namespace Master
