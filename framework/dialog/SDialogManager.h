#pragma once
// One live dialog per dialog class, opened by class; the bridge to the scripts' DialogManager
// (sui.DialogManager), which counts host and script dialogs together.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "framework/dialog/SDialog.h"

namespace Master {

class SDialogManager {
 public:
  static SDialogManager* instance();

  // The simple name of a class ("SRedeemDialog" for SRedeem::SRedeemDialog).
  static std::string SimpleName(const std::type_info& type);

  template <class T>
  std::shared_ptr<T> OpenDialog(const SDialog::Args& args = {}) {
    const std::string key = SimpleName(typeid(T));
    std::shared_ptr<SDialog> d = Find(key);
    if (!d) {
      d = std::make_shared<T>();
      Register(key, d);
    }
    d->Open(args);
    return std::static_pointer_cast<T>(d);
  }
  template <class T>
  std::shared_ptr<T> GetDialog() const {
    return std::static_pointer_cast<T>(Find(SimpleName(typeid(T))));
  }
  template <class T>
  void CloseDialog() {
    if (auto d = GetDialog<T>(); d && d->isOpen()) d->Close();
  }

  // Dialog classes by key, so that callers below a dialog's library (and the scripts) can open
  // it by name.
  using Factory = std::function<std::shared_ptr<SDialog>()>;
  template <class T>
  static void RegisterDialogClass() {
    RegisterFactory(SimpleName(typeid(T)), [] { return std::make_shared<T>(); });
  }
  static void RegisterFactory(const std::string& key, Factory factory);
  static bool HasFactory(const std::string& key);
  // OpenDialog by key: null (with an error line) when no such class is registered.
  std::shared_ptr<SDialog> OpenDialog(const std::string& key, const SDialog::Args& args = {});

  // By key (scripts and tests).
  std::shared_ptr<SDialog> Find(const std::string& key) const;
  // Adds a new dialog under key (it becomes the class's live instance) and names it.
  void Register(const std::string& key, const std::shared_ptr<SDialog>& dialog);
  size_t registeredCount() const { return _dialogs.size(); }

  // The scripts' DialogManager.dialogCount (0 without the table).
  int dialogCount() const;
  // dialogCount ≥ 1 and at least one host dialog registered.
  bool hasAnyDialog() const;
  static engine::lua::LuaRef DialogManager();

  void OnDialogOpen(SDialog* dialog);
  // Drops the registry entry (when it is this dialog) and tells the scripts.
  void OnDialogClose(SDialog* dialog);

  class listener {
   public:
    static void OnDialogOpen(const std::string& key, std::function<void(engine::lua::LuaRef)> action);
    static void OnDialogClose(const std::string& key, std::function<void(engine::lua::LuaRef)> action);
  };

  // Tests, and the in-app restart: disposes every registered dialog and empties the registry.
  void Reset();
  // Makes the in-app restart dispose the open dialogs with the old world (once; the runner).
  static void InstallRestartCleanup();

 private:
  std::map<std::string, std::shared_ptr<SDialog>> _dialogs;
};

// SDialogX<T>: the base of a concrete dialog T, with T::OpenDialog.
template <class T>
class SDialogX : public SDialog {
 public:
  static std::shared_ptr<T> OpenDialog(const Args& args = {}) {
    return SDialogManager::instance()->OpenDialog<T>(args);
  }
};

}  // namespace Master
