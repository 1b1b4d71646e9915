/*
 * Switches a component between named pages and pushes the stored values onto its nodes. A
 * selection by name is resolved to an index first; a valid change updates the state, applies the
 * gears and then calls the listeners. Gears look up their values by page name, not by page id.
 */
#include "engine/ui/Controller.h"

#include "engine/ui/GObject.h"

namespace engine::ui {

Controller::Controller(std::string name, std::vector<Page> pages) : name_(std::move(name)), pages_(std::move(pages)) {
  // A page without an id gets its index as text: the third page becomes "2".
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].id.empty()) pages_[i].id = std::to_string(i);
  // With no pages the index is -1, which GetPageName answers with an empty name.
  if (pages_.empty()) selected_ = -1;
}

std::string Controller::GetPageName(int index) const {
  return index >= 0 && index < pageCount() ? pages_[size_t(index)].name : std::string();
}

int Controller::GetPageIndex(const std::string& pageName) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].name == pageName) return int(i);
  return -1;
}

std::string Controller::GetPageId(const std::string& pageName) const {
  int i = GetPageIndex(pageName);
  return i < 0 ? std::string() : pages_[size_t(i)].id;
}

void Controller::SetSelectedIndex(int index) {
  if (index < 0 || index >= pageCount() || index == selected_) return;
  // State, then gears, then listeners: a listener sees the new index and can override a value a
  // gear has just set.
  previous_ = selected_;
  selected_ = index;
  ApplyGears();
  EventContext ctx;
  onChanged.Call(ctx);
}

void Controller::SetSelectedPage(const std::string& pageName) {
  int i = GetPageIndex(pageName);
  if (i >= 0) SetSelectedIndex(i);
}

void Controller::AddGear(GObject* target, GearType type, std::map<std::string, GearValue> values) {
  if (target) gears_.push_back({Ref<GObject>(target), type, std::move(values)});
}

void Controller::ApplyGears() {
  const std::string page = selectedPage();
  for (auto& g : gears_) {
    GObject* n = g.target.get();
    if (!n) continue;
    auto it = g.values.find(page);
    if (g.type == GearType::Display) {
      // For a display gear the presence of the page's key decides; the stored value is not read.
      n->SetVisible(it != g.values.end());
      continue;
    }
    if (it == g.values.end()) continue;
    const GearValue& v = it->second;
    switch (g.type) {
      case GearType::Position: n->SetPosition(v.a, v.b); break;
      case GearType::Size: n->SetSize(v.a, v.b); break;
      case GearType::Text: n->SetText(v.text); break;
      case GearType::Icon: n->SetIcon(v.text); break;
      case GearType::Color: n->SetTint(v.color); break;
      case GearType::Display: break;
    }
  }
}

}  // namespace engine::ui
