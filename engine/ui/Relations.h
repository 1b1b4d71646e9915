#pragma once
// Relations: a node follows the size changes of a target (its parent, a sibling or the root),
// keeping the distances it had when the relation was made. Width/Height/Size grow the node as
// the target grows; LeftLeft … keep an edge's distance to the target's same edge (RightRight
// moves the node as the target's right edge moves); CenterCenter/MiddleMiddle keep the centres.
#include <string>

namespace engine::ui {

class GObject;

enum class RelationType {
  Width = 0,
  Height = 1,
  Size = 2,
  LeftLeft = 3,
  RightRight = 4,
  TopTop = 5,
  BottomBottom = 6,
  CenterCenter = 7,
  MiddleMiddle = 8,
};

// Answers false for a null or disposed node or target, or the node itself.
bool AddRelation(GObject& node, GObject* target, RelationType type);
// "width", "right-right", "center-center" … (false for an unknown name).
bool RelationTypeByName(const std::string& name, RelationType& out);

}  // namespace engine::ui
