/*
 * Makes one node follow the size of another by listening to the target's size changes and adding
 * the difference to the node's own size or position. Because differences are added, the offset the
 * node had when the relation was made is kept. RelationTypeByName turns the names used in package
 * descriptions into the types AddRelation takes.
 */
#include "engine/ui/Relations.h"

#include <map>
#include <memory>

#include "engine/ui/GObject.h"

namespace engine::ui {

bool AddRelation(GObject& node, GObject* target, RelationType type) {
  if (!target || target == &node || target->isDisposed() || node.isDisposed()) return false;
  struct Last {
    float w, h;
  };
  auto last = std::make_shared<Last>(Last{target->width(), target->height()});
  // Add returns the id only after the listener is built, so the listener shares this cell and
  // reads the id from it later.
  auto id = std::make_shared<int>(0);
  Ref<GObject> ref(&node);
  Ref<GObject> tref(target);
  *id = target->onSizeChanged.Add([ref, tref, last, id, type](EventContext&) {
    GObject* t = tref.get();
    GObject* n = ref.get();
    if (!t) return;
    // The node is gone while the target lives on, so the listener takes itself off.
    if (!n) {
      t->onSizeChanged.Remove(*id);
      return;
    }
    // If the target grows from 100 to 140, dw is 40: a right-right node at x 50 moves to 90, a
    // center-center one to 70.
    float dw = t->width() - last->w, dh = t->height() - last->h;
    last->w = t->width();
    last->h = t->height();
    switch (type) {
      case RelationType::Width: n->SetWidth(n->width() + dw); break;
      case RelationType::Height: n->SetHeight(n->height() + dh); break;
      case RelationType::Size: n->SetSize(n->width() + dw, n->height() + dh); break;
      case RelationType::LeftLeft:
      case RelationType::TopTop: break;  // the target's origin does not move with its size
      case RelationType::RightRight: n->SetX(n->x() + dw); break;
      case RelationType::BottomBottom: n->SetY(n->y() + dh); break;
      case RelationType::CenterCenter: n->SetX(n->x() + dw / 2); break;
      case RelationType::MiddleMiddle: n->SetY(n->y() + dh / 2); break;
    }
  });
  return true;
}

// Names must match exactly, case included; out is left as it was when the answer is false.
bool RelationTypeByName(const std::string& name, RelationType& out) {
  static const std::map<std::string, RelationType> kNames = {{"width", RelationType::Width},
                                                             {"height", RelationType::Height},
                                                             {"size", RelationType::Size},
                                                             {"left-left", RelationType::LeftLeft},
                                                             {"right-right", RelationType::RightRight},
                                                             {"top-top", RelationType::TopTop},
                                                             {"bottom-bottom", RelationType::BottomBottom},
                                                             {"center-center", RelationType::CenterCenter},
                                                             {"middle-middle", RelationType::MiddleMiddle}};
  auto it = kNames.find(name);
  if (it == kNames.end()) return false;
  out = it->second;
  return true;
}

}  // namespace engine::ui
