/*
 * Publishes the API client to scripts as one class, binding some methods straight through and
 * wrapping others to convert their arguments. For typed posts it turns JSON text into a JSON
 * value, hands that to the client and flattens the answer into four plain arguments for the
 * script's callback. Registration keeps no state here; the work happens when a script calls in.
 */
#include "net/api/NetApiLua.h"

#include <optional>

#include "engine/lua/Lua.h"
#include "net/api/NetClient.h"

void RegisterNetApiLua(engine::lua::Api& api) {
  using Net::NetClient;
  using Answer = std::function<void(int64_t, const std::string&, bool, const std::string&)>;
  api.Class<NetClient>("Net.NetClient", "Client of the signed, encrypted JSON API behind the payouts.")
      .StaticProperty(
          "Tag", [] { return std::string(NetClient::Tag); }, "Tag of the client's log lines.")
      .StaticProperty("PUBLIC_KEY_RSA_XML", &NetClient::PUBLIC_KEY_RSA_XML,
                      "The public key rsa xml: settings (defaults in NetClient.cpp): net.api.public_key_xml, "
                      "net.api.sign_key, net.api.key, net.api.response_iv.")
      .StaticMethod("PostWithUrl", &NetClient::PostWithUrl,
                    "Post with url: RequestUrl is the complete URL, requestDataStr the plaintext body.",
                    {"requestUrl", "requestDataStr", "resp(answer)"})
      // The typed entry point for scripts: parameter is JSON text of an object (or nil); resp
      // gets errCode, msg, isResponseSuccess and response_data as JSON text.
      .StaticMethod(
          "PostWithUrlWith",
          [](const std::string& url, std::optional<std::string> parameter, Answer resp) {
            // Stays null when parameter is nil or empty, and BuildBody then sends the basic fields
            // alone.
            nlohmann::ordered_json p;
            if (parameter && !parameter->empty()) {
              // Parsing with exceptions off yields a discarded value for bad text, so the error
              // goes to the script's callback and not out of this call as an exception. Valid JSON
              // of another kind, such as [1], passes here and is refused later by BuildBody, also
              // with code -1.
              p = nlohmann::ordered_json::parse(*parameter, nullptr, false);
              if (p.is_discarded()) {
                if (resp) resp(-1, "parameter is not JSON", false, "null");
                return;
              }
            }
            NetClient::PostWithUrlWith<nlohmann::ordered_json>(
                url, p, [resp = std::move(resp)](Net::Model::ApiResp<nlohmann::ordered_json> r) {
                  // A failed request leaves data at its default null, so the script gets the text
                  // null there.
                  if (resp) resp(r.errCode, r.msg, r.isResponseSuccess, r.data.dump());
                });
          },
          "Posts parameter (a JSON object text) to url; resp is told the answer's code, message, success and data.",
          {"url", "parameter", "resp(errCode, msg, isResponseSuccess, data)"})
      .StaticMethod("GetDuzavHost", &NetClient::GetDuzavHost,
                    "The host of the payout API (request URLs are \"https://\" + host + path).")
      .StaticMethod("GetBasicDict", &NetClient::GetBasicDict, "The \"basic\" fields every request body carries.")
      .StaticMethod("DateToTimeStampMill",
                    [](int year, int month, int day, std::optional<int> hour, std::optional<int> minute,
                       std::optional<int> second, std::optional<int> ms) {
                      // Omitted time parts count as 0, so 2024, 3, 5 alone means local midnight of
                      // that day. The kind is fixed to Local, which makes the result depend on the
                      // device's time zone.
                      return NetClient::DateToTimeStampMill(
                          engine::DateTime(year, month, day, hour.value_or(0), minute.value_or(0), second.value_or(0),
                                           ms.value_or(0), engine::DateTime::Kind::Local));
                    },
                    "Date to time stamp mill: milliseconds since the epoch of a local date-time (UTC kinds are taken "
                    "as they are).",
                    {"year", "month", "day", "hour", "minute", "second", "millisecond"})
      .StaticMethod("IsNeedHandleError", &NetClient::IsNeedHandleError,
                    "Whether an error code needs handling by the caller.", {"errCode"});
}
