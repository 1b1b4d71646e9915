#pragma once
// The server side of the signed API: checks the version header, the signature and the
// timestamp, unwraps the IV with the private key and decrypts "request_data"; answers are
// AES-128-CBC under the API key and the response IV, as Base64 text.
#include <cstdint>
#include <string>

#include "app/reeldev/PaymentConfig.h"
#include "engine/crypto/RsaPrivate.h"

class PaymentEnvelope {
 public:
  struct Opened {
    bool ok = false;
    int status = 0;     // HTTP status of a refusal: 400 malformed, 401 bad signature or stale
    std::string error;  // why it was refused (no secrets)
    std::string plain;  // the decrypted body
  };

  PaymentEnvelope(const PaymentConfig& config, engine::crypto::RsaPrivateKey key);

  Opened Open(const std::string& version, const std::string& wrappedIv, const std::string& sign,
              const std::string& timestamp, const std::string& requestData, int64_t nowMillis) const;
  std::string Seal(const std::string& plain) const;
  // {"status":"success","response_data":data,"unix_ms":now,"error":"","error_code":0}, sealed.
  std::string Success(const std::string& dataJson, int64_t nowMillis) const;
  // {"status":"fail","response_data":null,"unix_ms":now,"error":text,"error_code":code}, sealed.
  std::string Failure(int64_t code, const std::string& text, int64_t nowMillis) const;

 private:
  PaymentConfig config_;
  engine::crypto::RsaPrivateKey key_;
};
