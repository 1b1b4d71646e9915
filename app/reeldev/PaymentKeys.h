#pragma once
// The development RSA key pair of the payment routes: read from its PEM file, or made and
// written there (mode 0600) on first run.
#include <optional>
#include <string>

#include "engine/crypto/RsaPrivate.h"

class PaymentKeys {
 public:
  static std::optional<engine::crypto::RsaPrivateKey> LoadOrCreate(const std::string& path, int bits,
                                                                   std::string* error);
};
