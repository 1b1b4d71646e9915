/*
 * Turns a JSON parameter into a signed, encrypted post and its answer back into text. BuildBody
 * puts the native header's fields in front of the caller's, Sign encrypts that text and prepares
 * the header values, and Send posts it and reports through one SignedReply, whether signing,
 * transport or decryption decided the outcome. The class holds no state between requests: keys are
 * read from settings for each one, and the IV and timestamp are made anew.
 */
#include "net/api/NetClient.h"

#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "engine/crypto/Random.h"
#include "engine/crypto/Rsa.h"
#include "engine/web/WebRequest.h"
#include "framework/util/SUtil.h"
#include "sdk/Sdk.h"
#include "sdk/bridge/SdkLog.h"

namespace Net {

namespace {

constexpr const char* kIvChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Must equal the length of kIvChars: 26 + 26 + 10. NewIvText's cut-off of 248 is a multiple of it
// and has to change with it.
constexpr size_t kIvCharCount = 62;
// The key and the response IV enter AES-128-CBC as raw characters, so a value from settings must
// be 16 characters long too.
constexpr const char* kDefaultApiKey = "Qm4Hs5Qi4Yg8Jo8N";
constexpr const char* kDefaultResponseIv = "Kv5nPa2rLx7gMe3B";
constexpr const char* kDefaultSignKey = "Rh5Wq8Zt2Lm6Xc9";

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// The one setting without a built-in value: while it is empty, Sign fails and nothing is sent.
std::string NetClient::PUBLIC_KEY_RSA_XML() { return engine::Settings::GetString("net.api.public_key_xml", ""); }
std::string NetClient::SIGN_KEY() { return engine::Settings::GetString("net.api.sign_key", kDefaultSignKey); }
std::string NetClient::ApiKey() { return engine::Settings::GetString("net.api.key", kDefaultApiKey); }
std::string NetClient::ResponseIv() { return engine::Settings::GetString("net.api.response_iv", kDefaultResponseIv); }

std::string NetClient::GetDuzavHost() { return sdk::Sdk::GetHost(); }

std::map<std::string, std::string> NetClient::GetBasicDict() {
  std::map<std::string, std::string> out;
  std::string header = sdk::Sdk::GetHeader();
  if (header.empty()) return out;
  auto j = nlohmann::ordered_json::parse(header, nullptr, false);
  if (!j.is_object()) {
    engine::Debug::LogError("NetClient->header is not a JSON object");
    return out;
  }
  // Non-string values become their JSON text, so 5 turns into "5" and true into "true". The map
  // sorts by key, unlike the body BuildBody makes.
  for (auto& [k, v] : j.items()) out[k] = v.is_string() ? v.get<std::string>() : v.dump();
  return out;
}

int64_t NetClient::DateToTimeStampMill(const engine::DateTime& date) { return date.ToUniversalTime().ToUnixMillis(); }

bool NetClient::IsNeedHandleError(int64_t errCode) {
  return errCode == 3011 || errCode == 3012 || errCode == 3013 || errCode == 4002;
}

std::optional<std::string> NetClient::BuildBody(const nlohmann::ordered_json& parameter, std::string* error) {
  auto fail = [&](std::string m) -> std::optional<std::string> {
    if (error) *error = std::move(m);
    return std::nullopt;
  };
  if (!parameter.is_null() && !parameter.is_object()) return fail("NetClient parameter is not an object");
  // Refused up front because the copy loop below would overwrite the basic fields with the
  // caller's member.
  if (parameter.is_object() && parameter.contains("basic"))
    return fail("An item with the same key has already been added. Key: basic");
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  nlohmann::ordered_json basic = nlohmann::ordered_json::object();
  // The native header keeps its own member order.
  std::string header = sdk::Sdk::GetHeader();
  if (!header.empty()) {
    // A header that does not parse is logged but does not stop the request, which then carries an
    // empty basic object.
    auto j = nlohmann::ordered_json::parse(header, nullptr, false);
    if (j.is_object()) {
      for (auto& [k, v] : j.items()) basic[k] = v.is_string() ? v.get<std::string>() : v.dump();
    } else {
      engine::Debug::LogError("NetClient->header is not a JSON object");
    }
  }
  // ordered_json keeps insertion order, so basic comes first: header {"a":1} with parameter
  // {"x":2} gives {"basic":{"a":"1"},"x":2}.
  body["basic"] = std::move(basic);
  if (parameter.is_object())
    for (auto& [k, v] : parameter.items()) body[k] = v;
  // Invalid UTF-8 is replaced by U+FFFD here; the default handler would throw.
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string NetClient::ApiUrl(const std::string& path) {
  std::string host = GetDuzavHost();
  if (host.find("://") != std::string::npos) return host + path;
  return "https://" + host + path;
}

std::string NetClient::NewIvText() {
  // Rejection sampling keeps the 62 characters equally likely.
  std::string iv;
  iv.reserve(16);
  while (iv.size() < 16) {
    unsigned char buf[32];
    if (!engine::crypto::RandomFill(buf, sizeof buf)) return "";
    for (unsigned char b : buf) {
      // The 8 byte values from 248 up would favour the first 8 characters. Byte 247 gives 247 % 62
      // = 61, the last character; 248 would wrap to index 0 and is dropped.
      if (b >= 248) continue;  // 248 = 4 * 62
      iv.push_back(kIvChars[b % kIvCharCount]);
      if (iv.size() == 16) break;
    }
  }
  return iv;
}

std::string NetClient::Signature(const std::string& signKey, const std::string& encrypted,
                                 const std::string& timestamp) {
  return Upper(
      engine::crypto::HexEncode(engine::crypto::Md5Digest(signKey + encrypted + signKey + timestamp + signKey)));
}

std::optional<SignedRequest> NetClient::Sign(const std::string& url, const std::string& plain, std::string* error) {
  auto fail = [&](std::string m) -> std::optional<SignedRequest> {
    if (error) *error = std::move(m);
    return std::nullopt;
  };
  SignedRequest r;
  r.url = url;
  r.ivText = NewIvText();
  if (r.ivText.empty()) return fail("NetClient random generator failed");
  // The 16 characters themselves serve as IV bytes, and the same text is RSA-wrapped below, so the
  // receiver can start decryption from it.
  auto enc = engine::crypto::AesCbcEncrypt(ApiKey(), r.ivText, plain);
  if (!enc) return fail("NetClient request encryption failed (net.api.key must be 16 characters)");
  r.encrypted = engine::crypto::Base64Encode(*enc);
  std::string xml = PUBLIC_KEY_RSA_XML();
  if (xml.empty()) return fail("NetClient public key not configured (net.api.public_key_xml)");
  auto wrapped = engine::crypto::RsaEncryptPkcs1(xml, r.ivText);
  if (!wrapped) return fail("NetClient public key unusable (net.api.public_key_xml)");
  r.wrappedIv = engine::crypto::Base64Encode(*wrapped);
  r.timestamp = std::to_string(engine::Clock::UnixMillis());
  // Covers the Base64 text and the timestamp string exactly as Send transmits them; formatting
  // either one again in between could break the match.
  r.sign = Signature(SIGN_KEY(), r.encrypted, r.timestamp);
  return r;
}

std::optional<std::string> NetClient::DecryptResponse(const std::string& body) {
  std::string text;
  text.reserve(body.size());
  // A quote is no Base64 character, so an answer sent as a JSON string literal still decodes once
  // its quotes are gone.
  for (char c : body)
    if (c != '"') text.push_back(c);
  auto raw = engine::crypto::Base64Decode(text);
  if (!raw) return std::nullopt;
  return engine::crypto::AesCbcDecrypt(ApiKey(), ResponseIv(), *raw);
}

void NetClient::Send(const std::string& url, const std::string& plain, bool debug,
                     std::function<void(const SignedReply&)> done) {
  std::string error;
  auto signedReq = Sign(url, plain, &error);
  if (!signedReq) {
    // No request exists yet, so done runs here, before Send returns. Callers must be ready for
    // their callback inside the call.
    engine::Debug::LogError("NetClient->" + error);
    SignedReply reply;
    reply.status = -1;
    reply.error = error;
    if (done) done(reply);
    return;
  }
  auto req = engine::WebRequest::Post(url, {{"request_data", signedReq->encrypted}});
  req->SetRequestHeader("s-encode-v1", "s0514");
  req->SetRequestHeader("s-encode-rsa", signedReq->wrappedIv);
  req->SetRequestHeader("s-encode-sign", signedReq->sign);
  req->SetRequestHeader("s-encode-timestamp", signedReq->timestamp);
  req->SetTimeout(kTimeoutSeconds);
  if (debug) engine::Debug::Log("NetClient->POST " + url);
  // The completion holds the request until it ends; the pump drops it afterwards.
  auto holder = std::make_shared<std::shared_ptr<engine::WebRequest>>(req);
  req->OnComplete([holder, done = std::move(done), debug](engine::WebRequest& r) {
    SignedReply reply;
    if (r.result() == engine::WebRequest::Result::Success) {
      auto text = DecryptResponse(r.text());
      if (text) {
        reply.ok = true;
        reply.status = r.responseCode();
        reply.text = std::move(*text);
      } else {
        // The HTTP exchange itself succeeded here, so -1 replaces its status to keep the failure
        // from reading as a success.
        reply.status = -1;
        reply.error = "NetClient answer could not be decrypted";
      }
    } else {
      reply.status = r.responseCode();
      reply.error = r.error();
    }
    if (debug) engine::Debug::Log("NetClient->status " + std::to_string(r.responseCode()));
    if (done) done(reply);
    // Breaks the cycle of request, completion and holder; without it the request would keep itself
    // alive.
    holder->reset();
  });
  req->SendWebRequest();
}

std::string NetClient::ErrorJson(int64_t errCode, const std::string& msg) {
  nlohmann::ordered_json j;
  j["errCode"] = errCode;
  j["msg"] = msg;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void NetClient::DebugLog(const std::string& line) {
  if (!SUtil::IsLog) return;
  sdk::bridge::SdkLog::Log(std::string(Tag) + "->" + line);
}

bool NetClient::NativeLogOn() { return sdk::Sdk::NeedLog(); }

void NetClient::PostWithUrl(const std::string& requestUrl, const std::string& requestDataStr,
                            std::function<void(const std::string&)> resp) {
  if (SUtil::IsLog) {
    engine::Debug::Log("NetClient->requestUrl:" + requestUrl);
    engine::Debug::Log("NetClient->requestDataStr:" + requestDataStr);
  }
  // An error the server reports in a decrypted answer still counts as ok here and reaches resp
  // unchanged; ErrorJson is for signing, transport and decryption failures.
  Send(requestUrl, requestDataStr, SUtil::IsLog, [resp = std::move(resp)](const SignedReply& reply) {
    if (reply.ok) {
      if (SUtil::IsLog) engine::Debug::Log("NetClient->decryptData:" + reply.text);
      if (resp) resp(reply.text);
      return;
    }
    if (SUtil::IsLog) engine::Debug::Log("NetClient->error:" + reply.error);
    if (resp) resp(ErrorJson(reply.status, reply.error));
  });
}

}  // namespace Net
