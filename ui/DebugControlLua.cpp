/*
 * Makes the DebugControl component available in two independent ways: to Lua as a bound class, and
 * to object templates as a component configured from JSON. Both end in AddComponent on a game
 * object and work on the same public fields. A template therefore gives the count and the switches
 * their starting values, and a script can change them later.
 */
#include "ui/DebugControlLua.h"

#include <stdexcept>

#include "engine/bundle/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Api.h"
#include "ui/DebugControl.h"

void RegisterDebugControlLua(engine::lua::Api& api) {
  using D = DebugControl;
  api.Class<D>("DebugControl",
               "Diagnostics: keeps the logged messages its switches select, posts them to the log endpoint and "
               "draws them on screen in red. Every switch starts off.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &D::Instance, "The live DebugControl, or nil.")
      .StaticMethod("AddTo",
                    [](engine::GameObject* go) {
                      // AddComponent is called through this pointer, so null has to be stopped
                      // first; nothing has been added when the exception leaves.
                      if (go == nullptr) throw std::invalid_argument("no game object");
                      return go->AddComponent<D>();
                    },
                    "Adds the component to a game object (a root object survives scene loads).", {"gameObject"})
      .StaticMethod("LogUrl", &D::LogUrl, "The endpoint SendLog posts to: the log.server_url setting + \"/logger\".")
      .Field("count", &D::count, "How many more error-class messages may be handled.")
      .Field("m_txt", &D::m_txt, "The text drawn on screen (the newest 64 KiB are kept).")
      .Field("log", &D::log, "Handle plain messages.")
      .Field("warning", &D::warning, "Handle warnings.")
      .Field("error", &D::error, "Handle errors, assertions and exceptions.")
      .Field("isSendLog", &D::isSendLog, "Send handled messages to the log endpoint (switched off by a failed upload).")
      .Field("isShow", &D::isShow, "Draw handled messages on screen.")
      .Method("SendLog", &D::SendLog, "Posts one form with the field \"error\" = logs to the log endpoint.", {"logs"})
      .Method("Update", &D::Update, "Does nothing.");
}

void RegisterDebugControlComponent() {
  engine::ComponentRegistry::Register("DebugControl", [](engine::GameObject& go, const nlohmann::json& f) {
    auto* d = go.AddComponent<DebugControl>();
    // Overwrites a switch only when the key is present and holds a JSON boolean. A missing key, 1
    // or "true" leaves the component's own default in place.
    auto flag = [&](const char* key, bool& into) {
      if (auto it = f.find(key); it != f.end() && it->is_boolean()) into = it->get<bool>();
    };
    // Integers only: 5 is taken, while 5.0 and "5" are ignored and the default count stays.
    if (auto it = f.find("count"); it != f.end() && it->is_number_integer()) d->count = it->get<int>();
    flag("log", d->log);
    flag("warning", d->warning);
    flag("error", d->error);
    flag("isSendLog", d->isSendLog);
    flag("isShow", d->isShow);
  });
}
