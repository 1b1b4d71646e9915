/*
 * Fills the payment settings from the global Settings store and checks their ranges. FromSettings
 * stops at the first bad value, so after a false return the struct is only partly filled and
 * should not be used. Where a field is passed as its own fallback, the value the caller put there
 * survives a missing setting.
 */
#include "app/reeldev/PaymentConfig.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/Settings.h"

namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

std::string PaymentConfig::DefaultKeyFile() {
  std::filesystem::path base;
  // An empty variable counts as unset. With HOME=/home/dev and no XDG_DATA_HOME the result is
  // /home/dev/.local/share/reeldev/payment_rsa.pem; with neither, the path is relative to the
  // working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
  else if (const char* h = std::getenv("HOME"); h && *h) base = std::filesystem::path(h) / ".local/share";
  else base = ".";
  return (base / "reeldev" / "payment_rsa.pem").string();
}

bool PaymentConfig::FromSettings(PaymentConfig& c, std::string* error) {
  using engine::Settings;
  c.enabled = Settings::GetBool("payment.enabled", c.enabled);
  c.keyFile = Settings::GetString("payment.key_file", "");
  if (c.keyFile.empty()) c.keyFile = DefaultKeyFile();
  c.keyBits = static_cast<int>(Settings::GetInt("payment.key_bits", c.keyBits));
  if (c.keyBits < 512 || c.keyBits > 8192) return Fail(error, "payment.key_bits must be 512..8192");
  c.apiKey = Settings::GetString("payment.api_key", c.apiKey);
  c.responseIv = Settings::GetString("payment.response_iv", c.responseIv);
  c.signKey = Settings::GetString("payment.sign_key", c.signKey);
  // AES-128 takes a 16-byte key, and CBC an IV of one 16-byte block; size() counts bytes, so
  // non-ASCII characters count more than once.
  if (c.apiKey.size() != 16) return Fail(error, "payment.api_key must be 16 characters");
  if (c.responseIv.size() != 16) return Fail(error, "payment.response_iv must be 16 characters");
  c.timeWindowSeconds = Settings::GetInt("payment.time_window", c.timeWindowSeconds);
  if (c.timeWindowSeconds < 0) return Fail(error, "payment.time_window must not be negative");
  // Shared with the time endpoint, so that timestamps are judged by the same clock the client is
  // given.
  c.clockOffsetSeconds = Settings::GetDouble("time.offset", 0);
  c.answersFile = Settings::GetString("payment.answers", "");
  c.paidAfterQueries = Settings::GetInt("payment.paid_after_queries", c.paidAfterQueries);
  c.paidAfterSeconds = Settings::GetInt("payment.paid_after_seconds", c.paidAfterSeconds);
  if (c.paidAfterQueries < 0 || c.paidAfterSeconds < 0) return Fail(error, "payment.paid_after_* must not be negative");
  c.admin = Settings::GetBool("admin.enabled", true);
  return true;
}
