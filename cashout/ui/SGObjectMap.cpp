/*
 * Builds name lookups over one component, so that card code can find children and switch
 * controller pages by name. Both helpers must be initialised with the component before use, and
 * they keep plain pointers into it, so they own nothing and must not be used after the component
 * is gone. Unknown names give null, false or an empty string instead of an error, which lets
 * differing card layouts share the same code.
 */
#include "cashout/ui/SGObjectMap.h"

#include "engine/ui/Controller.h"

namespace SRedeem {

// Starts from an empty map, so a repeated call drops the old names; a null component leaves it
// empty. Unnamed children are left out, and nested children are not searched.
void SGObjectMap::Init(engine::ui::GComponent* com) {
  objs.clear();
  if (com == nullptr) return;
  for (int i = 0; i < com->numChildren(); ++i) {
    engine::ui::GObject* child = com->GetChildAt(i);
    if (child != nullptr && !child->name().empty()) objs[child->name()] = child;
  }
}

engine::ui::GObject* SGObjectMap::Get(const std::string& name) const {
  auto it = objs.find(name);
  return it == objs.end() ? nullptr : it->second;
}

void SItemController::Init(engine::ui::GComponent* com) {
  _ctrs.clear();
  if (com == nullptr) return;
  // The loop has no count to go by: it ends at the first index for which the component returns no
  // controller.
  for (int i = 0;; ++i) {
    engine::ui::Controller* c = com->GetControllerAt(i);
    if (c == nullptr) break;
    ControllerEntry e;
    e.ctr = c;
    for (int p = 0; p < c->pageCount(); ++p) e.pages[c->GetPageName(p)] = p;
    _ctrs[c->name()] = std::move(e);
  }
}

void SItemController::ApplyControllerPage(const std::string& crtName, const std::string& pageName) {
  auto it = _ctrs.find(crtName);
  if (it == _ctrs.end()) return;
  auto p = it->second.pages.find(pageName);
  if (p == it->second.pages.end()) return;
  // Selecting the page that is already shown is a no-op and leaves the mark alone. The mark is set
  // on a real switch and stays until ClearChangeState or Init.
  if (it->second.ctr->selectedIndex() != p->second) {
    it->second.ctr->SetSelectedIndex(p->second);
    it->second.isChange = true;
  }
}

bool SItemController::IsControllerPage(const std::string& crtName, const std::string& pageName) const {
  auto it = _ctrs.find(crtName);
  if (it == _ctrs.end()) return false;
  auto p = it->second.pages.find(pageName);
  return p != it->second.pages.end() && it->second.ctr->selectedIndex() == p->second;
}

bool SItemController::IsChange(const std::string& crtName) const {
  auto it = _ctrs.find(crtName);
  return it != _ctrs.end() && it->second.isChange;
}

void SItemController::ClearChangeState(const std::string& crtName) {
  auto it = _ctrs.find(crtName);
  if (it != _ctrs.end()) it->second.isChange = false;
}

std::string SItemController::GetPageIdWithPageName(const std::string& crtName, const std::string& pageName) const {
  auto it = _ctrs.find(crtName);
  // The name is checked against the stored pages first, so the controller is asked only about
  // pages it has.
  if (it == _ctrs.end() || !it->second.pages.count(pageName)) return {};
  return it->second.ctr->GetPageId(pageName);
}

std::string SItemController::SelectedPage(const std::string& crtName) const {
  auto it = _ctrs.find(crtName);
  return it == _ctrs.end() ? std::string() : it->second.ctr->selectedPage();
}

}  // namespace SRedeem
