#pragma once
// The whole crypto layer. Bytes are std::string throughout (binary-safe, no vectors).
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Ed25519.h"
#include "engine/crypto/Hex.h"
#include "engine/crypto/Random.h"
#include "engine/crypto/Rsa.h"
#include "engine/crypto/RsaPrivate.h"
