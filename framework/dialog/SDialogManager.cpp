/*
 * Keeps the live dialogs by class name and reports their opening and closing to the scripts'
 * sui.DialogManager table. Opening looks in the registry first and builds through a registered
 * factory when nothing is there; closing removes the entry and then tells the scripts. The script
 * table is fetched afresh for each call, so it may be absent, which is logged or read as a count
 * of 0.
 */
#include "framework/dialog/SDialogManager.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/base/Debug.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"
#include "ui/Restart.h"

namespace Master {

using engine::lua::LuaRef;

SDialogManager* SDialogManager::instance() {
  static auto* manager = new SDialogManager();
  return manager;
}

// Falls back to the raw type name when demangling fails. The demangled buffer is allocated with
// malloc, hence the free, which accepts null.
std::string SDialogManager::SimpleName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled != nullptr) ? demangled : type.name();
  std::free(demangled);
  // Template arguments are part of the name; namespaces are not.
  size_t cut = name.find('<');
  // Searches backwards from the first '<', so a "::" inside template arguments is not taken:
  // "ns::Box<ns::Item>" gives "Box<ns::Item>", not "Item>". Without a '<' the whole name is
  // searched.
  size_t colon = name.rfind("::", cut);
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

namespace {
std::map<std::string, SDialogManager::Factory>& Factories() {
  // Built on first use and not destroyed, so factories can be registered during static
  // initialization whatever the order of the source files.
  static auto* map = new std::map<std::string, SDialogManager::Factory>();
  return *map;
}
}  // namespace

void SDialogManager::RegisterFactory(const std::string& key, Factory factory) { Factories()[key] = std::move(factory); }

bool SDialogManager::HasFactory(const std::string& key) { return Factories().count(key) > 0; }

std::shared_ptr<SDialog> SDialogManager::OpenDialog(const std::string& key, const SDialog::Args& args) {
  std::shared_ptr<SDialog> d = Find(key);
  if (!d) {
    auto it = Factories().find(key);
    if (it == Factories().end() || !it->second) {
      engine::Debug::LogError("SDialogManager->OpenDialog: no dialog class " + key);
      return nullptr;
    }
    d = it->second();
    if (!d) return nullptr;
    // Comes before Open, so the key is set and the dialog can be found from within its own hooks.
    Register(key, d);
  }
  // For a dialog that was already live this changes nothing, and args are ignored.
  d->Open(args);
  return d;
}

std::shared_ptr<SDialog> SDialogManager::Find(const std::string& key) const {
  auto it = _dialogs.find(key);
  return it == _dialogs.end() ? nullptr : it->second;
}

void SDialogManager::Register(const std::string& key, const std::shared_ptr<SDialog>& dialog) {
  if (!dialog) return;
  dialog->_key = key;
  dialog->SetName(key);
  _dialogs[key] = dialog;
}

LuaRef SDialogManager::DialogManager() {
  if (!SPlayer::sui.IsTable()) return LuaRef();
  return SPlayer::sui.Get<LuaRef>("DialogManager");
}

int SDialogManager::dialogCount() const {
  LuaRef dm = DialogManager();
  if (!dm.IsTable()) return 0;
  LuaRef count = dm.Get<LuaRef>("dialogCount");
  // A missing or non-numeric count reads as 0.
  return count.type() == engine::lua::Type::Number ? count.As<int>() : 0;
}

// Both parts are needed: with two script dialogs open and an empty registry, the count is 2 but
// the result is false.
bool SDialogManager::hasAnyDialog() const { return dialogCount() >= 1 && !_dialogs.empty(); }

namespace {
// The scripts' table, or a logged error when the scripts have not set it.
LuaRef ScriptManager(const char* what) {
  LuaRef dm = SDialogManager::DialogManager();
  if (!dm.IsTable()) engine::Debug::LogError(std::string("SDialogManager->") + what + ": no sui.DialogManager table");
  return dm;
}
}  // namespace

void SDialogManager::OnDialogOpen(SDialog*) {
  LuaRef dm = ScriptManager("OnDialogOpen");
  if (dm.IsTable()) Util::Invoke(dm, "OnOpenDialog");
}

void SDialogManager::OnDialogClose(SDialog* dialog) {
  if (dialog == nullptr) return;
  std::shared_ptr<SDialog> keep;
  // The pointer check protects a newer dialog stored under the same key from the late close of an
  // older one.
  if (auto it = _dialogs.find(dialog->dialogKey()); it != _dialogs.end() && it->second.get() == dialog) {
    keep = it->second;  // the dialog outlives this call
    _dialogs.erase(it);
  }
  LuaRef dm = ScriptManager("OnDialogClose");
  if (!dm.IsTable()) return;
  auto self = std::static_pointer_cast<SDialog>(dialog->shared_from_this());
  Util::Invoke(dm, "OnDialogCloseX", self);
}

void SDialogManager::listener::OnDialogOpen(const std::string& key, std::function<void(LuaRef)> action) {
  LuaRef dm = ScriptManager("listener.OnDialogOpen");
  if (dm.IsTable()) Util::Invoke(dm, "AddListener", key, std::string("OnDialogOpen"), std::move(action));
}

void SDialogManager::listener::OnDialogClose(const std::string& key, std::function<void(LuaRef)> action) {
  LuaRef dm = ScriptManager("listener.OnDialogClose");
  if (dm.IsTable()) Util::Invoke(dm, "AddListener", key, std::string("OnDialogClose"), std::move(action));
}

void SDialogManager::InstallRestartCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  restart::AddDisposer([] { instance()->Reset(); });
}

void SDialogManager::Reset() {
  // The map is emptied before disposal because disposing an open dialog can call back into
  // OnDialogClose, which erases from _dialogs and would disturb a loop over it.
  auto dialogs = std::move(_dialogs);
  _dialogs.clear();
  for (auto& [key, d] : dialogs)
    if (d && !d->isDisposed()) d->Dispose();
}

}  // namespace Master
