#pragma once
// A controller: named pages of a component, one selected, driving gears of its children.
//
// Gears (display, position, size, text, icon, colour) hold a value per page. They apply when the
// selected page changes (and once when the component is built): the gears of the controller set
// the new page's values on their nodes, and nothing more. A value the code sets on a node after
// a change stands until the next change of that controller's page; selecting the page already
// selected is no change. A page without a value for a gear leaves that property as it is.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/ui/Events.h"

namespace engine::ui {

class GObject;
class GComponent;

enum class GearType { Display = 0, Position = 1, Size = 2, Text = 3, Icon = 4, Color = 5 };

struct GearValue {
  float a = 0, b = 0;  // position x, y / size w, h
  std::string text;    // text / icon URL
  render::Color color;
};

class Controller {
 public:
  struct Page {
    std::string id;
    std::string name;
  };

  Controller(std::string name, std::vector<Page> pages);

  const std::string& name() const { return name_; }
  int pageCount() const { return int(pages_.size()); }
  // "" when out of range / unknown.
  std::string GetPageName(int index) const;
  std::string GetPageId(const std::string& pageName) const;
  int GetPageIndex(const std::string& pageName) const;

  int selectedIndex() const { return selected_; }
  // Out of range or the current page: nothing changes.
  void SetSelectedIndex(int index);
  std::string selectedPage() const { return GetPageName(selected_); }
  // An unknown page name changes nothing (and is no error).
  void SetSelectedPage(const std::string& pageName);
  int previousIndex() const { return previous_; }

  // A gear of `target`: its value per page name (display gears: the pages it is shown on).
  void AddGear(GObject* target, GearType type, std::map<std::string, GearValue> values);
  // Sets every gear to the selected page's values (on a change, and once when built).
  void ApplyGears();

  EventListeners onChanged;

 private:
  struct Gear {
    Ref<GObject> target;
    GearType type;
    std::map<std::string, GearValue> values;
  };
  std::string name_;
  std::vector<Page> pages_;
  int selected_ = 0, previous_ = -1;
  std::vector<Gear> gears_;
};

}  // namespace engine::ui
