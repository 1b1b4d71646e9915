/*
 * Drives two kinds of progress bar built on a filled image. The sectioned bar turns a value into a
 * fill amount through SectionedBar's Refresh, or takes a fill amount directly; the circular one
 * reads the image's fill each frame and moves a head to the matching angle. Both find a missing
 * image on their own node in Awake, and both support cloning by copying references first and
 * remapping them afterwards.
 */
#include "ui/ProgressBars.h"

#include <cmath>
#include <numbers>

#include "engine/base/Debug.h"

using engine::GameObject;
using engine::classic::CloneMap;

void UINonLinearProgressBar::FillBar(float cur) {
  const float fill = Refresh(cur);
  if (auto* img = m_img_progressbar.get()) img->SetFillAmount(fill);
  else engine::Debug::LogError("UINonLinearProgressBar.FillBar: no m_img_progressbar");
}

// Sets the fill directly, bypassing the sections that FillBar applies. NaN and infinity are
// refused, so the bar keeps its last fill.
void UINonLinearProgressBar::SetProgressValue(float amount) {
  if (!std::isfinite(amount)) {
    engine::Debug::LogError("UINonLinearProgressBar.SetProgressValue: not a number; ignored");
    return;
  }
  if (auto* img = m_img_progressbar.get()) img->SetFillAmount(amount);
  else engine::Debug::LogError("UINonLinearProgressBar.SetProgressValue: no m_img_progressbar");
}

void UINonLinearProgressBar::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<UINonLinearProgressBar>();
  // Assigns only the SectionedBar part, leaving the new component's own UIBehaviour state alone.
  static_cast<SectionedBar&>(*c) = *this;
  c->m_img_progressbar = m_img_progressbar;
  // Records the original and its clone so that Remap can redirect references to cloned objects.
  map.Add(this, c);
}

void UICircleProgressBar::Update() {
  auto* img = img_Progressbar.get();
  auto* head = rectEffect.get();
  auto* own = gameObject() ? gameObject()->GetComponent<engine::classic::RectTransform>() : nullptr;
  if (img == nullptr || head == nullptr || own == nullptr) return;
  // A fill of 0.25 gives 90 degrees, or pi/2, which puts the head at x, y + rho.
  const float theta = img->fillAmount() * 360.f * std::numbers::pi_v<float> / 180.f;
  const engine::classic::Rect r = own->rect();
  // The radius is half the width less 4, so a width of 100 gives 46. Height plays no part.
  const float rho = r.width * 0.5f - 4;
  const float x = std::isfinite(r.x) ? r.x : -4;
  const float y = std::isfinite(r.y) ? r.y : -37;
  head->SetAnchoredPosition3D({x + rho * std::cos(theta), y + rho * std::sin(theta), 1});
}

void UICircleProgressBar::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<UICircleProgressBar>();
  c->img_Progressbar = img_Progressbar;
  c->rectEffect = rectEffect;
  map.Add(this, c);
}

void UICircleProgressBar::Remap(const CloneMap& map) {
  img_Progressbar = map.Map(img_Progressbar);
  rectEffect = map.Map(rectEffect);
}

void UINonLinearProgressBar::Awake() {
  UIBehaviour::Awake();
  if (!m_img_progressbar)
    m_img_progressbar = engine::Ref<engine::classic::Image>(gameObject()->GetComponent<engine::classic::Image>());
}

void UICircleProgressBar::Awake() {
  UIBehaviour::Awake();
  if (!img_Progressbar)
    img_Progressbar = engine::Ref<engine::classic::Image>(gameObject()->GetComponent<engine::classic::Image>());
}
