#pragma once
// What a playthrough sees on the screen: nodes found by a path of names (package-toolkit nodes
// under the root, or classic UI objects under the scenes' roots), their place on the screen and
// their text.
#include <optional>
#include <string>

#include "engine/core/Vector.h"

struct FoundNode {
  engine::Vector2 screen;  // the node's centre in screen pixels
  std::string text;        // its text ("" for nodes without one)
};

// The visible node at `path` ("a/b/c"; each name a child of the one before, or a node further
// down when no child has that name), topmost first (toolkit nodes in a list's view before those
// scrolled out of it); null with `why` when there is none.
std::optional<FoundNode> FindVisibleNode(const std::string& path, std::string& why);
// Whether some visible node's text contains `text`.
bool AnyVisibleText(const std::string& text);
