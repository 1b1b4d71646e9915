/*
 * Turns a value into the filled fraction of a bar whose sections have different scales. Init
 * converts ascending boundaries into section widths; Refresh walks them, adding the whole share of
 * each section passed and a proportional part of the one the value falls in. While realValues is
 * empty, as before the first successful Init, Refresh gives 0.
 */
#include "ui/SectionedBar.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"

bool SectionedBar::Init(float maxValue, const std::vector<float>* valueTable, const std::vector<float>* splitsTab) {
  if (splitsTab == nullptr) {
    engine::Debug::LogError("========>> Error: UINonLinearProgressBar -> Init() -> splitsTab==null !!!");
    return false;
  }
  // Written as a negation so that NaN is rejected too.
  if (!(maxValue > 0) || !std::isfinite(maxValue)) {
    engine::Debug::LogError("UINonLinearProgressBar.Init: maxValue must be above 0, not " + std::to_string(maxValue));
    return false;
  }
  // The widths are built in a copy, so a failed check below leaves the members untouched.
  std::vector<float> newValues = values;
  if (valueTable != nullptr && !valueTable->empty()) {
    newValues.clear();
    float previous = 0;
    for (float b : *valueTable) {
      // With a maximum of 100, the boundaries 20, 50, 100 become the widths 0.2, 0.3, 0.5.
      newValues.push_back((b - previous) / maxValue);
      previous = b;
    }
  }
  const size_t n = splitsTab->size();
  if (n == 0 || newValues.size() < n) {
    engine::Debug::LogError("UINonLinearProgressBar.Init: " + std::to_string(n) + " sections but " +
                            std::to_string(newValues.size()) + " boundaries; ignored");
    return false;
  }
  splits = *splitsTab;
  m_sections = static_cast<int>(n);
  values = std::move(newValues);
  realValues.assign(n, 0);
  for (size_t i = 0; i < n; ++i) realValues[i] = values[i] * maxValue;
  return true;
}

float SectionedBar::Refresh(float currValue) {
  if (!std::isfinite(currValue)) currValue = 0;
  const size_t n = std::min({static_cast<size_t>(std::max(m_sections, 0)), splits.size(), realValues.size()});
  float fraction = 1;  // at or past the last boundary: full
  float before = 0, beforeSplits = 0;
  for (size_t i = 0; i < n; ++i) {
    if (before + realValues[i] > currValue) {
      // With widths 20, 30, 50, splits 0.5, 0.3, 0.2 and the value 35, the first section adds 0.5
      // and the second (35 - 20) / 30 * 0.3 = 0.15, so the bar shows 0.65. A negative value gives
      // a negative fraction, which the clamp turns into 0.
      fraction = beforeSplits + (realValues[i] > 0 ? (currValue - before) / realValues[i] * splits[i] : 0);
      break;
    }
    before += realValues[i];
    beforeSplits += splits[i];
  }
  if (n == 0) fraction = 0;
  realBarValue = std::clamp(fraction, 0.f, 1.f);
  return realBarValue;
}
