/*
 * Publishes the dialog classes to scripts: the layout enum, the dialog, its manager and the
 * manager's listener helper. Scripts reach a host dialog through the manager by class name and can
 * then inspect it, bind buttons or close it; no entry here opens one.
 */
#include "engine/lua/Api.h"
#include "framework/dialog/DialogLuaParts.h"
#include "framework/dialog/SDialogManager.h"

using Master::SDialog;
using Master::SDialogManager;

// Called at the end of RegisterDialogLua. The enum and the dialog class are registered ahead of
// the manager, whose GetDialog hands out dialogs.
void RegisterDialogClassesLua(engine::lua::Api& api) {
  api.Enum<SDialog::FixMode>("Master.SDialog.FixMode", "How a dialog is laid out: centred, or covering the screen.",
                             {{"Center", SDialog::FixMode::Center}, {"Full", SDialog::FixMode::Full}});
  // SDialog has pure virtual hooks and can't be constructed by itself, so no New is bound. The
  // names and onClose getters return references in C++; the lambdas turn them into pointers, and
  // reading either one creates the object if it isn't there yet.
  api.Class<SDialog>("Master.SDialog", "A modal dialog made from a UI package component.")
      .Base<engine::ui::GComponent>()
      .Property("isOpen", &SDialog::isOpen, "True from Open until Close.")
      .Property("contentPane", &SDialog::contentPane, "The content component (nil before it is built).")
      .Property("dialogKey", &SDialog::dialogKey, "The registry key: the dialog class's name.")
      .Property("closeScaleDur", &SDialog::closeScaleDur, "Seconds of the close scale.")
      .Property("closeFadeDur", &SDialog::closeFadeDur, "Seconds of the close fade.")
      .Property(
          "names", [](SDialog& d) { return &d.names(); }, "The named children of the content.")
      .Property(
          "onClose", [](SDialog& d) { return &d.onClose(); }, "Listeners run when the dialog closes.")
      .Method("Close", &SDialog::Close, "Closes the dialog (hide animation, then disposal).")
      .Overloads(
          "AddButtonClick",
          "Binds callback to a button (a dotted path under the content, or a node); clicks closer than "
          "clickInterval seconds of game time are ignored. Returns the node.",
          {engine::lua::method_overload<SDialog>(
               [](SDialog& d, const std::string& name, std::function<void()> f, std::optional<float> interval) {
                 // An interval left out by the script becomes 0, which takes the branch that binds
                 // the callback without any time check.
                 return d.AddButtonClick(name, std::move(f), interval.value_or(0));
               },
               {"name", "callback", "clickInterval"}),
           engine::lua::method_overload<SDialog>(
               [](SDialog& d, engine::ui::GObject* node, std::function<void()> f, std::optional<float> interval) {
                 // Same default as the path form; a nil node is logged by SDialog and gives nil
                 // back.
                 return d.AddButtonClick(node, std::move(f), interval.value_or(0));
               },
               {"node", "callback", "clickInterval"})});

  // GetDialog and CloseDialog see just the registry. A dialog playing its hide animation has
  // already left it, so GetDialog returns nil for it.
  api.Class<SDialogManager>("Master.SDialogManager",
                            "The registry of open host dialogs (one per class) and the bridge to sui.DialogManager.")
      .StaticProperty("instance", &SDialogManager::instance, "The manager.")
      .Method("GetDialog", [](SDialogManager& m, const std::string& key) { return m.Find(key); },
              "The live dialog of that class name, or nil.", {"className"})
      .Method("CloseDialog",
              [](SDialogManager& m, const std::string& key) {
                // Find returns a shared_ptr, and holding it in d keeps the dialog alive while
                // Close removes it from the registry.
                if (auto d = m.Find(key); d && d->isOpen()) d->Close();
              },
              "Closes the live dialog of that class name when it is open.", {"className"})
      .Property("dialogCount", &SDialogManager::dialogCount, "sui.DialogManager.dialogCount.")
      .Property("hasAnyDialog", &SDialogManager::hasAnyDialog,
                "dialogCount is at least 1 and a host dialog is registered.");
  // Both entries pass straight to the script-side manager; the host keeps no listener list of its
  // own.
  api.Class<SDialogManager::listener>("Master.SDialogManager.listener",
                                      "Registers script listeners of dialog opens and closes.")
      .StaticMethod("OnDialogOpen", &SDialogManager::listener::OnDialogOpen,
                    "sui.DialogManager:AddListener(key, \"OnDialogOpen\", action).", {"key", "action(arg)"})
      .StaticMethod("OnDialogClose", &SDialogManager::listener::OnDialogClose,
                    "sui.DialogManager:AddListener(key, \"OnDialogClose\", action).", {"key", "action(dialog)"});
}
