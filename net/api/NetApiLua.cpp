#include "net/api/NetApiLua.h"

#include <optional>

#include "engine/lua/Lua.h"
#include "net/api/NetClient.h"

void RegisterNetApiLua(engine::lua::Api& api) {
  using Net::NetClient;
  using Answer = std::function<void(int64_t, const std::string&, bool, const std::string&)>;
  api.Class<NetClient>("Net.NetClient")
      .StaticProperty("Tag", [] { return std::string(NetClient::Tag); })
      .StaticProperty("PUBLIC_KEY_RSA_XML", &NetClient::PUBLIC_KEY_RSA_XML)
      .StaticMethod("PostWithUrl", &NetClient::PostWithUrl, {"requestUrl", "requestDataStr", "resp"})
      // The typed entry point for scripts: parameter is JSON text of an object (or nil); resp
      // gets errCode, msg, isResponseSuccess and response_data as JSON text.
      .StaticMethod(
          "PostWithUrlWith",
          [](const std::string& url, std::optional<std::string> parameter, Answer resp) {
            nlohmann::ordered_json p;
            if (parameter && !parameter->empty()) {
              p = nlohmann::ordered_json::parse(*parameter, nullptr, false);
              if (p.is_discarded()) {
                if (resp) resp(-1, "parameter is not JSON", false, "null");
                return;
              }
            }
            NetClient::PostWithUrlWith<nlohmann::ordered_json>(
                url, p, [resp = std::move(resp)](Net::Model::ApiResp<nlohmann::ordered_json> r) {
                  if (resp) resp(r.errCode, r.msg, r.isResponseSuccess, r.data.dump());
                });
          },
          {"url", "parameter", "resp"})
      .StaticMethod("GetDuzavHost", &NetClient::GetDuzavHost)
      .StaticMethod("GetBasicDict", &NetClient::GetBasicDict)
      .StaticMethod(
          "DateToTimeStampMill",
          [](int year, int month, int day, std::optional<int> hour, std::optional<int> minute, std::optional<int> second,
             std::optional<int> ms) {
            return NetClient::DateToTimeStampMill(engine::DateTime(year, month, day, hour.value_or(0), minute.value_or(0),
                                                                   second.value_or(0), ms.value_or(0),
                                                                   engine::DateTime::Kind::Local));
          },
          {"year", "month", "day", "hour", "minute", "second", "millisecond"})
      .StaticMethod("IsNeedHandleError", &NetClient::IsNeedHandleError, {"errCode"});
}
