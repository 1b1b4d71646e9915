#pragma once
// The markup of UI texts.
//
// Template variables: "{name}" or "{name=default}" (name of letters, digits, '_'), replaced by
// the variable's value, else by the default, else left as written. Colour tags:
// "[color=#RRGGBB]…[/color]" (nestable) colour what they enclose and are not shown; any other
// bracket is shown as written.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Text.h"

namespace engine::ui {

std::string ApplyTemplate(std::string_view text, const std::map<std::string, std::string>& vars);

struct MarkedText {
  std::string text;  // without the tags
  std::vector<render::ColorSpan> spans;
};
MarkedText ParseColorTags(std::string_view text);

}  // namespace engine::ui
