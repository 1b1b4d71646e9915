#pragma once
// Name lookup of a component's direct children, and controller pages switched by name with a
// change mark per controller: the two helpers the cash-out cards are built on.
#include <map>
#include <string>

#include "engine/ui/GComponent.h"

namespace SRedeem {

class SGObjectMap {
 public:
  // The named direct children of com (a later child of the same name replaces an earlier one).
  void Init(engine::ui::GComponent* com);
  engine::ui::GObject* Get(const std::string& name) const;
  // False with a null result without such a child; else true, the child as T or null.
  template <class T>
  bool GetObj(const std::string& name, T*& result) const {
    result = nullptr;
    engine::ui::GObject* o = Get(name);
    if (o == nullptr) return false;
    result = dynamic_cast<T*>(o);
    return true;
  }
  size_t size() const { return objs.size(); }

  std::map<std::string, engine::ui::GObject*> objs;
};

class SItemController {
 public:
  struct ControllerEntry {
    bool isChange = false;
    engine::ui::Controller* ctr = nullptr;
    std::map<std::string, int> pages;
  };

  // Every controller of com.
  void Init(engine::ui::GComponent* com);
  // All silent for an unknown controller or page.
  void ApplyControllerPage(const std::string& crtName, const std::string& pageName);
  bool IsControllerPage(const std::string& crtName, const std::string& pageName) const;
  bool IsChange(const std::string& crtName) const;
  void ClearChangeState(const std::string& crtName);
  // The page's id, empty when unknown.
  std::string GetPageIdWithPageName(const std::string& crtName, const std::string& pageName) const;
  // The selected page's name, empty for an unknown controller.
  std::string SelectedPage(const std::string& crtName) const;
  bool Has(const std::string& crtName) const { return _ctrs.count(crtName) != 0; }

 private:
  std::map<std::string, ControllerEntry> _ctrs;
};

}  // namespace SRedeem
