#include "engine/image/Texture2D.h"
#include "engine/lua/Lua.h"
#include "net/NetHttpLua.h"
#include "net/NetworkManager.h"

void RegisterNetHttpLua(engine::lua::Api& api) {
  using N = NetworkManager;
  using engine::lua::LuaRef;
  api.Class<engine::Texture2D>("engine.Texture2D")
      .Property("width", &engine::Texture2D::width)
      .Property("height", &engine::Texture2D::height)
      .Method("GetPixel", &engine::Texture2D::GetPixel, {"x", "y"});
  // A form from Lua is a table of name = value pairs (sent in the table's walk order).
  auto toForm = [](const LuaRef& t) {
    N::Form form;
    if (t.IsTable())
      for (auto& [k, v] : t.Pairs()) form.emplace_back(k.ToString(), v.ToString());
    return form;
  };
  api.Class<N>("NetworkManager")
      .Field("isEncrypt", &N::isEncrypt)
      .Field("key", &N::key)
      .Field("token", &N::token)
      .Method("PostForm",
              [toForm](N& n, const std::string& url, const LuaRef& form, N::TextCallback str, N::BytesCallback bytes,
                       N::TextCallback error, std::optional<bool> useLoading) {
                n.PostForm(url, toForm(form), std::move(str), std::move(bytes), std::move(error), useLoading.value_or(false));
              },
              {"url", "form", "strCallback", "bytesCallback", "errorCallback", "useLoading"})
      .Method("PostTab",
              [](N& n, const std::string& url, const LuaRef& table, N::TextCallback str, N::BytesCallback bytes, N::TextCallback error,
                 std::optional<bool> useLoading) {
                n.PostTab(url, table, std::move(str), std::move(bytes), std::move(error), useLoading.value_or(false));
              },
              {"url", "table", "strCallback", "bytesCallback", "errorCallback", "useLoading"})
      .Method("FormToRequestForm",
              [toForm](N& n, const LuaRef& form) {
                std::map<std::string, std::string> out;
                for (auto& [k, v] : n.FormToRequestForm(toForm(form))) out[k] = v;
                return out;
              },
              {"form"})
      .Method("GetResponseDecryptData", &N::GetResponseDecryptData, {"jsonText"})
      .Method("Get", &N::Get, {"url", "useLoading", "Callback", "errorCallback"})
      .Method("GetPic", &N::GetPic, {"url", "useLoading", "Callback", "errorCallback"})
      .Method("SendEmail", &N::SendEmail, {"id", "body"});
}
