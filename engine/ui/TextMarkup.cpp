/*
 * Turns marked-up UI text into what is shown, in two independent passes from left to right. One
 * fills in template variables and returns a plain string; the other strips colour tags and returns
 * the text with spans, given as byte offsets into the stripped text. Neither reports errors:
 * markup that does not fit is copied out as ordinary characters.
 */
#include "engine/ui/TextMarkup.h"

#include <algorithm>
#include <cctype>

namespace engine::ui {

namespace {
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
}  // namespace

std::string ApplyTemplate(std::string_view text, const std::map<std::string, std::string>& vars) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      size_t j = i + 1;
      while (j < text.size() && IsNameChar(text[j])) ++j;
      size_t nameEnd = j;
      bool hasDefault = false;
      size_t defBegin = j;
      // The default runs up to the next brace. An opening one ends the attempt, so "{a={b}" keeps
      // "{a=" as text and still replaces "{b}".
      if (j < text.size() && text[j] == '=') {
        hasDefault = true;
        defBegin = ++j;
        while (j < text.size() && text[j] != '}' && text[j] != '{') ++j;
      }
      if (nameEnd > i + 1 && j < text.size() && text[j] == '}') {
        std::string name(text.substr(i + 1, nameEnd - i - 1));
        auto it = vars.find(name);
        // Values go straight to the output and are not scanned again, so braces inside a value
        // stay as they are.
        if (it != vars.end()) out += it->second;
        else if (hasDefault) out += text.substr(defBegin, j - defBegin);
        else out += text.substr(i, j + 1 - i);
        i = j + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

MarkedText ParseColorTags(std::string_view text) {
  static constexpr std::string_view kOpen = "[color=", kClose = "[/color]";
  MarkedText m;
  m.text.reserve(text.size());
  struct Open {
    size_t begin;
    render::Color color;
  };
  std::vector<Open> stack;
  std::vector<std::pair<size_t, render::ColorSpan>> depthSpans;
  size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, kOpen.size()) == kOpen) {
      size_t end = text.find(']', i);
      if (end != std::string_view::npos) {
        if (auto c = render::Color::FromHex(text.substr(i + kOpen.size(), end - i - kOpen.size()))) {
          stack.push_back({m.text.size(), *c});
          i = end + 1;
          continue;
        }
      }
    } else if (text.substr(i, kClose.size()) == kClose && !stack.empty()) {
      Open o = stack.back();
      stack.pop_back();
      // "[color=#FF0000]a[color=#00FF00]b[/color]c[/color]" gives "abc": the inner span {1, 2}
      // closes first with depth 1, the outer {0, 3} after it with depth 0, so closing order alone
      // would put the outer one on top.
      if (m.text.size() > o.begin) depthSpans.push_back({stack.size(), {o.begin, m.text.size(), o.color}});
      i += kClose.size();
      continue;
    }
    m.text += text[i++];
  }
  // An unclosed tag colours to the end.
  while (!stack.empty()) {
    if (m.text.size() > stack.back().begin)
      depthSpans.push_back({stack.size() - 1, {stack.back().begin, m.text.size(), stack.back().color}});
    stack.pop_back();
  }
  // The layout lets later spans win: inner tags go last.
  std::stable_sort(depthSpans.begin(), depthSpans.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& d : depthSpans) m.spans.push_back(d.second);
  return m;
}

}  // namespace engine::ui
