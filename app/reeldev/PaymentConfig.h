#pragma once
// Settings of the payment routes (the server side of the signed API).
#include <cstdint>
#include <string>

struct PaymentConfig {
  bool enabled = true;
  std::string keyFile;  // RSA private key (PEM); made on first run
  int keyBits = 2048;
  std::string apiKey = "Qm4Tz8Wc1Hv6Pn3D";      // client: net.api.key
  std::string responseIv = "Kv5nPa2rLx7gMe3B";  // client: net.api.response_iv
  std::string signKey = "Rh5Wq8Zt2Lm6Xc9";      // client: net.api.sign_key
  int64_t timeWindowSeconds = 300;              // 0: any timestamp is accepted
  double clockOffsetSeconds = 0;                // the time endpoint's offset
  std::string answersFile;                      // JSON answer table; none: every payment is accepted
  int64_t paidAfterQueries = 1;                 // history queries answered "processing" before "paid"
  int64_t paidAfterSeconds = 0;                 // and seconds after the payment
  bool admin = true;

  // From engine::Settings ("payment.*"); false with the reason in error.
  static bool FromSettings(PaymentConfig& out, std::string* error);
  // The key file when payment.key_file is not set: $XDG_DATA_HOME/reeldev/payment_rsa.pem.
  static std::string DefaultKeyFile();
};
