#pragma once
// Client of the signed, encrypted JSON API behind the payouts. A request body is AES-128-CBC
// encrypted under the API key and a fresh IV; the IV travels RSA-wrapped under the server's
// public key; a timestamp and an MD5 signature over the encrypted body travel in headers.
// Answers come back AES-encrypted under the API key and the fixed response IV. Continuations
// run on the main thread (engine::WebRequest).
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/DateTime.h"
#include "net/api/ApiModel.h"

namespace Net {

// Outcome of one signed request at the transport level.
struct SignedReply {
  bool ok = false;     // the server answered 2xx and the body decrypted
  int64_t status = 0;  // HTTP status; -1 when the body did not decrypt
  std::string text;    // decrypted answer text on success
  std::string error;   // failure message otherwise
};

// Everything that goes on the wire for one request (also what the benchmark measures).
struct SignedRequest {
  std::string url;
  std::string ivText;     // 16 characters of [A-Za-z0-9]
  std::string encrypted;  // Base64 of the AES-128-CBC body: the "request_data" field
  std::string wrappedIv;  // Base64 of the RSA PKCS#1 v1.5 wrapped IV
  std::string timestamp;  // Unix milliseconds, decimal
  std::string sign;       // 32 upper-case hex digits
};

class NetClient {
 public:
  static constexpr const char* Tag = "NetClient";
  static constexpr int kTimeoutSeconds = 30;

  // Settings (defaults in NetClient.cpp): net.api.public_key_xml, net.api.sign_key,
  // net.api.key, net.api.response_iv.
  static std::string PUBLIC_KEY_RSA_XML();
  static std::string SIGN_KEY();
  static std::string ApiKey();
  static std::string ResponseIv();

  // requestUrl is the complete URL, requestDataStr the plaintext body. resp gets the
  // decrypted answer, or {"errCode":<status>,"msg":"<message>"} on failure.
  static void PostWithUrl(const std::string& requestUrl, const std::string& requestDataStr,
                          std::function<void(const std::string&)> resp);

  // url is the path ("/vgs-payment/v1.0/wrapper/payermax/payment"). The body is
  // {"basic":GetBasicDict(), ...parameter}. parameter is anything with an ADL
  // to_json(nlohmann::ordered_json&/nlohmann::json&, const P&) that gives an object (or null).
  // T is read from response_data via ADL from_json. resp is called exactly once.
  template <class T, class P>
  static void PostWithUrlWith(const std::string& url, const P& parameter, std::function<void(Model::ApiResp<T>)> resp);
  // No parameter: the body is {"basic":{...}} only.
  template <class T>
  static void PostWithUrlWith(const std::string& url, std::function<void(Model::ApiResp<T>)> resp) {
    PostWithUrlWith<T>(url, nlohmann::ordered_json(), std::move(resp));
  }

  static std::string GetDuzavHost();
  static std::map<std::string, std::string> GetBasicDict();
  // Milliseconds since the epoch of a local date-time (UTC kinds are taken as they are).
  static int64_t DateToTimeStampMill(const engine::DateTime& date);
  static bool IsNeedHandleError(int64_t errCode);
  // JSON text into M; a default M (logged) when the text does not read.
  template <class M>
  static M Covert(const std::string& text);

  // --- building blocks, public for the payout client, tests and benchmarks ---
  // {"basic":{...}} followed by the members of parameter; nullopt with error when parameter is
  // not an object/null or holds "basic".
  static std::optional<std::string> BuildBody(const nlohmann::ordered_json& parameter, std::string* error);
  // Full URL of an API path: "https://" + GetDuzavHost() + path; a host that already carries a
  // scheme ("http://127.0.0.1:8700") is used as it stands.
  static std::string ApiUrl(const std::string& path);
  // IV, encryption, wrapping, timestamp and signature; nullopt with error on a crypto or
  // configuration failure.
  static std::optional<SignedRequest> Sign(const std::string& url, const std::string& plain, std::string* error);
  // MD5 of key + encrypted + key + timestamp + key, upper-case hex.
  static std::string Signature(const std::string& signKey, const std::string& encrypted, const std::string& timestamp);
  // 16 characters from [A-Za-z0-9], drawn from the secure generator; "" when it fails.
  static std::string NewIvText();
  // Quotes removed, Base64 decoded, AES-128-CBC decrypted under the API key and response IV.
  static std::optional<std::string> DecryptResponse(const std::string& body);
  // Signs and sends; done runs once on the main thread (or at once when signing fails).
  static void Send(const std::string& url, const std::string& plain, bool debug,
                   std::function<void(const SignedReply&)> done);
  // Failure text of PostWithUrl: {"errCode":N,"msg":"..."} with proper JSON escaping.
  static std::string ErrorJson(int64_t errCode, const std::string& msg);
  // Debug lines of PostWithUrlWith ("NetClient" tag), only while SUtil::IsLog is on.
  static void DebugLog(const std::string& line);
  static bool NativeLogOn();

 private:
  template <class P>
  static nlohmann::ordered_json ToOrdered(const P& parameter);
};

// ---- templates ----

template <class P>
nlohmann::ordered_json NetClient::ToOrdered(const P& parameter) {
  if constexpr (std::is_same_v<P, nlohmann::ordered_json>) {
    return parameter;
  } else if constexpr (std::is_same_v<P, nlohmann::json>) {
    return nlohmann::ordered_json::parse(parameter.dump());
  } else if constexpr (std::is_constructible_v<nlohmann::ordered_json, const P&>) {
    return nlohmann::ordered_json(parameter);
  } else {
    nlohmann::json j = parameter;
    return nlohmann::ordered_json::parse(j.dump());
  }
}

namespace detail {
template <class T>
T ReadPayload(const nlohmann::ordered_json& j) {
  if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
    return j;
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return nlohmann::json::parse(j.dump());
  } else if constexpr (requires(const nlohmann::ordered_json& oj) { oj.template get<T>(); }) {
    return j.get<T>();
  } else {
    // Records whose from_json takes nlohmann::json.
    return nlohmann::json::parse(j.dump()).get<T>();
  }
}
}  // namespace detail

// Parses an answer text into an ApiDataResponse; throws nlohmann/std exceptions on bad text.
template <class T>
Model::ApiDataResponse<T> Model::ApiDataResponse<T>::Parse(const std::string& text) {
  auto j = nlohmann::ordered_json::parse(text);
  if (!j.is_object()) throw std::runtime_error("answer is not a JSON object");
  ApiDataResponse<T> r;
  auto str = [&](const char* k) -> std::string {
    auto it = j.find(k);
    if (it == j.end() || it->is_null()) return "";
    return it->template get<std::string>();
  };
  auto num = [&](const char* k, int64_t def) -> int64_t {
    auto it = j.find(k);
    if (it == j.end() || it->is_null()) return def;
    // A number the field cannot hold is a bad answer, not a wrapped or undefined value.
    if (it->is_number_unsigned() && it->template get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
      throw std::out_of_range(std::string("answer member out of range: ") + k);
    if (it->is_number_float()) {
      const double d = it->template get<double>();
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        throw std::out_of_range(std::string("answer member out of range: ") + k);
    }
    return it->template get<int64_t>();
  };
  r.status = str("status");
  r.error = str("error");
  r.error_code = num("error_code", -1);
  r.unix_ms = num("unix_ms", 0);
  auto it = j.find("response_data");
  if (it != j.end() && !it->is_null()) r.response_data = detail::ReadPayload<T>(*it);
  return r;
}

template <class T, class P>
void NetClient::PostWithUrlWith(const std::string& url, const P& parameter,
                                std::function<void(Model::ApiResp<T>)> resp) {
  std::string error;
  std::optional<std::string> body;
  try {
    body = BuildBody(ToOrdered(parameter), &error);
  } catch (const std::exception& e) { error = e.what(); }
  if (!body) {
    Model::ApiResp<T> r;
    r.errCode = -1;
    r.msg = error;
    DebugLog("error:" + error);
    if (resp) resp(std::move(r));
    return;
  }
  const std::string full = ApiUrl(url);
  DebugLog("requestUrl:" + full);
  DebugLog("requestDataStr:" + *body);
  Send(full, *body, NativeLogOn(), [resp = std::move(resp)](const SignedReply& reply) {
    Model::ApiResp<T> r;
    if (!reply.ok) {
      r.errCode = reply.status;
      r.msg = reply.error;
      DebugLog("error:" + reply.error);
    } else {
      DebugLog("decryptData:" + reply.text);
      try {
        auto answer = Model::ApiDataResponse<T>::Parse(reply.text);
        r.isResponseSuccess = answer.IsOK();
        if (answer.IsOK()) {
          r.data = std::move(answer.response_data);
        } else {
          r.errCode = answer.error_code;
          r.msg = answer.error;
        }
      } catch (const std::exception& e) {
        r = Model::ApiResp<T>{};
        r.errCode = -1;
        r.msg = e.what();
        DebugLog(std::string("error:") + e.what());
      }
    }
    if (resp) resp(std::move(r));
  });
}

template <class M>
M NetClient::Covert(const std::string& text) {
  try {
    return detail::ReadPayload<M>(nlohmann::ordered_json::parse(text));
  } catch (const std::exception& e) {
    DebugLog(std::string("error:") + e.what());
    return M{};
  }
}

}  // namespace Net
