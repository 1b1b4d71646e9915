#pragma once
// Progress bars on filled images: the sectioned bar (sections of given fractions, each over its
// own range of values) and the head that follows a radial fill around its circle.
#include <string>
#include <vector>

#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/classic_ui/UIBehaviour.h"
#include "ui/SectionedBar.h"

class UINonLinearProgressBar : public engine::classic::UIBehaviour, public SectionedBar {
 public:
  UINonLinearProgressBar() : UIBehaviour("UINonLinearProgressBar") {}
  float num = 0;  // not read
  engine::Ref<engine::classic::Image> m_img_progressbar;
  float m_testBarValue = 0;  // not read

  // The image's fill amount = Refresh(cur).
  void FillBar(float cur);
  void SetProgressValue(float amount);
  void Awake() override;  // m_img_progressbar: the image on this node when unset

  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override { m_img_progressbar = map.Map(m_img_progressbar); }
};

// Every frame places rectEffect on the circle of its own rectangle at the fill's angle.
class UICircleProgressBar : public engine::classic::UIBehaviour {
 public:
  UICircleProgressBar() : UIBehaviour("UICircleProgressBar") {}
  engine::Ref<engine::classic::Image> img_Progressbar;
  engine::Ref<engine::classic::RectTransform> rectEffect;
  void Awake() override;  // img_Progressbar: the image on this node when unset
  void Update() override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override;
};
