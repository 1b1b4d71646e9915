/*
 * Binds decoded pictures and the HTTP side of NetworkManager to the script API. Most entries pass
 * straight to the C++ method; small lambdas stand in where Lua values need converting, turning
 * tables into forms and nil into defaults. Requests answer later through the callbacks given,
 * while FormToRequestForm and GetResponseDecryptData return their result at once. The socket side
 * of the same class is bound by RegisterNetSocketsLua.
 */
#include "engine/image/Texture2D.h"
#include "engine/lua/Lua.h"
#include "net/NetHttpLua.h"
#include "net/NetworkManager.h"

void RegisterNetHttpLua(engine::lua::Api& api) {
  using N = NetworkManager;
  using engine::lua::LuaRef;
  api.Class<engine::Texture2D>("engine.Texture2D",
                               "A decoded picture: width, height and RGBA8 pixels, rows top to bottom.")
      .Property("width", &engine::Texture2D::width, "Width in pixels.")
      .Property("height", &engine::Texture2D::height, "Height in pixels.")
      .Method("GetPixel", &engine::Texture2D::GetPixel, "Returns the pixel: pixel (x, y) as 0xRRGGBBAA.", {"x", "y"});
  // A form from Lua is a table of name = value pairs (sent in the table's walk order).
  auto toForm = [](const LuaRef& t) {
    // Anything but a table, nil included, gives an empty form. Names and values both go through
    // ToString, so a number is sent as its text.
    N::Form form;
    if (t.IsTable())
      for (auto& [k, v] : t.Pairs()) form.emplace_back(k.ToString(), v.ToString());
    return form;
  };
  // PostRoutine looks at isEncrypt, and FormToRequestForm at key and token, anew for each request,
  // so a value changed between posts applies to the next one built.
  api.Class<N>("NetworkManager",
               "The host's network service: form posts (plain or in the encrypted request envelope), downloads, "
               "pictures and the feedback mail.")
      .Field("isEncrypt", &N::isEncrypt, "Whether posts are sent in the encrypted, authenticated request envelope.")
      .Field("key", &N::key, "The key: AES key of the envelope (setting net.key)")
      .Field("token", &N::token, "The token: session token, set by the scripts.")
      .Method("PostForm",
              [toForm](N& n, const std::string& url, const LuaRef& form, N::TextCallback str, N::BytesCallback bytes,
                       N::TextCallback error, std::optional<bool> useLoading) {
                n.PostForm(url, toForm(form), std::move(str), std::move(bytes), std::move(error),
                           useLoading.value_or(false));
              },
              "Posts the form to URL (in the request envelope when isEncrypt is on); the answer goes to one of the "
              "callbacks.",
              {"url", "form", "strCallback(text)", "bytesCallback(bytes)", "errorCallback(error)", "useLoading"})
      .Method("PostTab",
              [](N& n, const std::string& url, const LuaRef& table, N::TextCallback str, N::BytesCallback bytes,
                 N::TextCallback error, std::optional<bool> useLoading) {
                // The table goes on unconverted because PostTab walks the pairs itself; a nil
                // useLoading becomes false.
                n.PostTab(url, table, std::move(str), std::move(bytes), std::move(error), useLoading.value_or(false));
              },
              "Posts a script table's pairs as a form to URL; the answer goes to one of the callbacks.",
              {"url", "table", "strCallback(text)", "bytesCallback(bytes)", "errorCallback(error)", "useLoading"})
      .Method("FormToRequestForm",
              [toForm](N& n, const LuaRef& form) {
                // Copying into a map gives the script a table keyed by field name. A repeated name
                // would keep its last value, and the order of the fields is lost. The envelope's
                // four names are distinct, so all of them survive.
                std::map<std::string, std::string> out;
                for (auto& [k, v] : n.FormToRequestForm(toForm(form))) out[k] = v;
                return out;
              },
              "The form as it is sent: the request envelope's fields when isEncrypt is on.", {"form"})
      .Method("GetResponseDecryptData", &N::GetResponseDecryptData, "The decrypted payload of a \"0\" answer.",
              {"jsonText"})
      .Method("Get", &N::Get, "Downloads url as text: Callback(text) on success, errorCallback(error) on failure.",
              {"url", "useLoading", "Callback(text)", "errorCallback(error)"})
      .Method("GetPic", &N::GetPic,
              "Downloads and decodes a picture: Callback(texture) on success, errorCallback(error) on failure.",
              {"url", "useLoading", "Callback(texture)", "errorCallback(error)"})
      .Method("SendEmail", &N::SendEmail, "Sends the feedback mail with the player's id and the body text.",
              {"id", "body"});
}
