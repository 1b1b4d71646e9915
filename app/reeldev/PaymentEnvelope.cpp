/*
 * Opens signed, encrypted requests and seals the JSON answers. Open runs its checks in a fixed
 * order (version, presence, timestamp syntax, signature, age) and only then does the RSA and AES
 * work, returning at the first failure with an HTTP status and a reason. Success and Failure build
 * the answer object and pass it through Seal. The methods are const and keep no state between
 * requests; the current time comes in as an argument.
 */
#include "app/reeldev/PaymentEnvelope.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"

namespace {

PaymentEnvelope::Opened Refuse(int status, std::string error) {
  PaymentEnvelope::Opened o;
  o.status = status;
  o.error = std::move(error);
  return o;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

PaymentEnvelope::PaymentEnvelope(const PaymentConfig& config, engine::crypto::RsaPrivateKey key)
    : config_(config), key_(std::move(key)) {}

PaymentEnvelope::Opened PaymentEnvelope::Open(const std::string& version, const std::string& wrappedIv,
                                              const std::string& sign, const std::string& timestamp,
                                              const std::string& requestData, int64_t nowMillis) const {
  if (version != "s0514") return Refuse(400, "unknown s-encode-v1");
  if (requestData.empty() || wrappedIv.empty() || sign.empty() || timestamp.empty())
    return Refuse(400, "missing request_data or s-encode-* header");
  int64_t ts = 0;
  auto [end, ec] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), ts);
  // The whole text must be a number: from_chars stops at the first other character, so "123x"
  // leaves end short of the end and is refused.
  if (ec != std::errc() || end != timestamp.data() + timestamp.size()) return Refuse(400, "bad s-encode-timestamp");
  // The sign key stands before, between and after the two values, and both are hashed as the text
  // received, so re-encoding either would change the digest. The result is uppercase hex and sign
  // is compared as sent, so lowercase hex letters do not match.
  std::string expected = Upper(engine::crypto::HexEncode(
      engine::crypto::Md5Digest(config_.signKey + requestData + config_.signKey + timestamp + config_.signKey)));
  if (!engine::crypto::ConstantTimeEquals(expected, sign)) return Refuse(401, "bad signature");
  if (config_.timeWindowSeconds > 0) {
    int64_t diff = nowMillis > ts ? nowMillis - ts : ts - nowMillis;
    // Both times are in milliseconds: a window of 300 allows a difference of up to 300000 either
    // way, the limit included.
    if (diff > config_.timeWindowSeconds * 1000) return Refuse(401, "stale timestamp");
  }
  auto wrapped = engine::crypto::Base64Decode(wrappedIv);
  auto iv = wrapped ? key_.DecryptPkcs1(*wrapped) : std::nullopt;
  // The unwrapped bytes serve directly as the CBC IV of the request, so they must be exactly one
  // AES block.
  if (!iv || iv->size() != 16) return Refuse(400, "s-encode-rsa does not unwrap to an IV");
  auto cipher = engine::crypto::Base64Decode(requestData);
  auto plain = cipher ? engine::crypto::AesCbcDecrypt(config_.apiKey, *iv, *cipher) : std::nullopt;
  if (!plain) return Refuse(400, "request_data does not decrypt");
  Opened o;
  o.ok = true;
  o.status = 200;
  o.plain = std::move(*plain);
  return o;
}

std::string PaymentEnvelope::Seal(const std::string& plain) const {
  auto enc = engine::crypto::AesCbcEncrypt(config_.apiKey, config_.responseIv, plain);
  // A failed encryption gives an empty string, not an error.
  return enc ? engine::crypto::Base64Encode(*enc) : "";
}

std::string PaymentEnvelope::Success(const std::string& dataJson, int64_t nowMillis) const {
  nlohmann::ordered_json j;
  j["status"] = "success";
  // parse throws on text that is not valid JSON, so callers must pass a finished JSON document.
  // The ordered type keeps the fields in the order they are set here.
  j["response_data"] = nlohmann::ordered_json::parse(dataJson);
  j["unix_ms"] = nowMillis;
  j["error"] = "";
  j["error_code"] = 0;
  return Seal(j.dump());
}

std::string PaymentEnvelope::Failure(int64_t code, const std::string& text, int64_t nowMillis) const {
  nlohmann::ordered_json j;
  j["status"] = "fail";
  j["response_data"] = nullptr;
  j["unix_ms"] = nowMillis;
  j["error"] = text;
  j["error_code"] = code;
  // The error text may hold invalid UTF-8, on which a plain dump() would throw; replace
  // substitutes those bytes.
  return Seal(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
