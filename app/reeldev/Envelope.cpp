/*
 * Checks and opens client requests and builds the JSON answers. Open goes from cheap to costly:
 * number format, token, time window, then decryption, and the first failure ends it with a reason.
 * Fields are filled only when ok is true.
 */
#include "app/reeldev/Envelope.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "content/GameEncryption.h"
#include "engine/crypto/Digest.h"

namespace {
constexpr int64_t kMaxTimeStamp = 9'999'999'999'999'999;
}  // namespace

std::string Envelope::AuthToken(int64_t timeStamp) const {
  // With the default numbers 1700000000000 gives "1700001024", and the key goes in after "1700".
  std::string s = std::to_string(timeStamp / config_.authDivisor + config_.authAddend);
  // Clamped because string::insert throws when the position lies past the end.
  size_t at = std::min(static_cast<size_t>(config_.authInsert), s.size());
  s.insert(at, config_.apiKey);
  return GameEncryption::MD5EncryptString(s);
}

Envelope::Opened Envelope::Open(std::string_view data, std::string_view authToken, std::string_view timeStamp,
                                int64_t nowMs) const {
  Opened r;
  int64_t ts = 0;
  auto parsed = std::from_chars(timeStamp.data(), timeStamp.data() + timeStamp.size(), ts);
  // Milliseconds since 1970; the bound keeps the token arithmetic far from overflow.
  if (timeStamp.empty() || parsed.ec != std::errc() || parsed.ptr != timeStamp.data() + timeStamp.size() || ts < 0 ||
      ts > kMaxTimeStamp) {
    r.error = "bad timeStamp";
    return r;
  }
  // The token is computed from the parsed number, so leading zeros in the text make no difference.
  if (!engine::crypto::ConstantTimeEquals(authToken, AuthToken(ts))) {
    r.error = "bad authToken";
    return r;
  }
  if (config_.timeWindowSeconds > 0) {
    int64_t window = config_.timeWindowSeconds * 1000;
    // Both ends count as inside: 300 seconds allow a difference of up to 300000 ms either way.
    if (ts < nowMs - window || ts > nowMs + window) {
      r.error = "timeStamp outside the window";
      return r;
    }
  }
  auto plain = GameEncryption::AesDecryptor_Base64(data, config_.key);
  if (!plain) {
    r.error = "data cannot be decrypted";
    return r;
  }
  r.ok = true;
  r.fields = FormText::Parse(*plain);
  return r;
}

std::string Envelope::Answer(std::string_view payload) const {
  // The ordered type keeps code, msg and data in this order; a plain json object would sort them
  // by name.
  nlohmann::ordered_json j;
  j["code"] = "0";
  j["msg"] = "";
  j["data"] = GameEncryption::AesEncryptor_Base64(payload, config_.key).value_or("");
  return j.dump();
}

std::string Envelope::Refusal(std::string_view msg) {
  nlohmann::ordered_json j;
  j["code"] = "1";
  j["msg"] = msg;
  j["data"] = "";
  return j.dump();
}
