#pragma once
// The arithmetic of a sectioned progress bar: the bar's length split into sections of given
// fractions, each covering its own range of values.
#include <string>
#include <vector>

class SectionedBar {
 public:
  int m_sections = 1;
  std::vector<float> splits{1};
  std::vector<float> values{100};  // section widths as fractions of the maximum
  std::vector<float> realValues;   // section widths in value units
  float realBarValue = 0;

  // splitsTab: the sections' fractions; valueTable: ascending upper boundaries (empty: keep
  // values). False (logged, the old state kept) without splits, with a maximum of 0 or less, or
  // with fewer boundaries than sections.
  bool Init(float maxValue, const std::vector<float>* valueTable, const std::vector<float>* splitsTab);
  // The bar's fraction for a value, clamped to [0, 1]; at or past the last boundary, 1.
  float Refresh(float currValue);
};
