/*
 * Draws titled components and progress bars, using children with fixed names when they exist and
 * drawing a simple substitute otherwise. The label's setters keep a copy of title and icon besides
 * forwarding them, so the getters have a fallback. The progress bar sends value and range changes
 * through one update that resizes its bar child.
 */
#include "engine/ui/GButton.h"

#include <algorithm>

namespace engine::ui {

GTextField* GLabel::titleField() const {
  GObject* t = GetChild("title");
  return t ? t->asTextField() : nullptr;
}

std::string GLabel::text() const {
  if (GObject* t = GetChild("title")) return t->text();
  return title_;
}

void GLabel::SetText(const std::string& t) {
  title_ = t;
  if (GObject* c = GetChild("title")) c->SetText(t);
  else if (ownTitle_) ownTitle_->SetText(t);
}

std::string GLabel::icon() const {
  if (GObject* i = GetChild("icon")) return i->icon();
  return icon_;
}

void GLabel::SetIcon(const std::string& url) {
  icon_ = url;
  if (GObject* i = GetChild("icon")) i->SetIcon(url);
}

void GLabel::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  GComponent::DrawContent(canvas, m, alpha);
  if (GetChild("title") || title_.empty()) return;
  // Made on the first draw that needs it; from then on SetText forwards new titles to it.
  if (!ownTitle_) {
    ownTitle_ = std::make_unique<GTextField>();
    ownTitle_->SetAlign(render::TextAlign::Center);
    ownTitle_->SetSingleLine(true);
    ownTitle_->SetText(title_);
  }
  ownTitle_->SetSize(width(), height());
  ownTitle_->SetGrayed(grayed());
  // Centres vertically: a text 20 high in a label 40 high starts at y 10.
  float h = ownTitle_->textHeight();
  canvas.Text(m, ownTitle_->layout(), 0, (height() - h) / 2, Tint(ownTitle_->color(), 1), alpha);
}

void GButton::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  GLabel::DrawContent(canvas, m, alpha);
  if (down_) canvas.Rect(m, {0, 0, width(), height()}, render::Color::Rgba(0, 0, 0, uint8_t(48 * alpha)));
}

void GProgressBar::SetValue(double v) {
  value_ = v;
  Update();
}
void GProgressBar::SetMax(double m) {
  max_ = m;
  Update();
}
void GProgressBar::SetMin(double m) {
  min_ = m;
  Update();
}

double GProgressBar::ratio() const {
  // An empty or inverted range counts as 0, which also avoids a division by zero.
  if (max_ <= min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void GProgressBar::Update() {
  GObject* bar = GetChild("bar");
  if (!bar) return;
  // Negative means not measured yet. The first width seen is kept as the full width, because the
  // bar's own width shrinks below: 200 wide at ratio 0.5 becomes 100, and measuring again would
  // halve it once more.
  if (barFullWidth_ < 0) barFullWidth_ = bar->width();
  bar->SetWidth(float(barFullWidth_ * ratio()));
}

void GProgressBar::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  // Drawn before the children, so they appear on top of it.
  if (!GetChild("bar")) canvas.Rect(m, {0, 0, float(width() * ratio()), height()}, Tint(barColor_, alpha));
  GComponent::DrawContent(canvas, m, alpha);
}

}  // namespace engine::ui
