#pragma once
// Components with a title and an icon: a label and a button. The title is the text of the
// child named "title" and the icon the icon of the child named "icon" when those exist; a
// button without such children draws its title centred itself.
#include "engine/ui/GComponent.h"
#include "engine/ui/GTextField.h"

namespace engine::ui {

class GLabel : public GComponent {
 public:
  GLabel* asLabel() override { return this; }
  const char* kindName() const override { return "GLabel"; }
  std::string text() const override;
  void SetText(const std::string& t) override;
  std::string icon() const override;
  void SetIcon(const std::string& url) override;
  std::string title() const { return text(); }
  void SetTitle(const std::string& t) { SetText(t); }
  // The "title" child as a text field (null when there is none).
  GTextField* titleField() const;

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;

 private:
  std::string title_, icon_;
  std::unique_ptr<GTextField> ownTitle_;
};

class GButton : public GLabel {
 public:
  GLabel* asLabel() override { return nullptr; }
  GButton* asButton() override { return this; }
  const char* kindName() const override { return "GButton"; }
  // Grayed and untouchable while disabled.
  bool enabled() const { return touchable() && !grayed(); }
  void SetEnabled(bool on) {
    SetTouchable(on);
    SetGrayed(!on);
  }
  // Held down by a touch now (drawn slightly darker).
  bool down() const { return down_; }
  void SetDown(bool d) { down_ = d; }

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;

 private:
  bool down_ = false;
};

class GProgressBar : public GComponent {
 public:
  GProgressBar* asProgress() override { return this; }
  const char* kindName() const override { return "GProgressBar"; }
  double value() const { return value_; }
  void SetValue(double v);
  double max() const { return max_; }
  void SetMax(double m);
  double min() const { return min_; }
  void SetMin(double m);
  // value − min over max − min, in [0, 1].
  double ratio() const;
  // Without a "bar" child the bar is a rectangle of this colour.
  render::Color barColor() const { return barColor_; }
  void SetBarColor(render::Color c) { barColor_ = c; }

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;

 private:
  void Update();
  double value_ = 50, max_ = 100, min_ = 0;
  float barFullWidth_ = -1;
  render::Color barColor_ = render::Color::Rgba(80, 200, 120);
};

}  // namespace engine::ui
