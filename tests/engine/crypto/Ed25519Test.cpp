#include <gtest/gtest.h>

#include "engine/crypto/Ed25519.h"
#include "engine/crypto/Hex.h"

using namespace engine::crypto;

namespace {
std::string H(const char* hex) { return *HexDecode(hex); }
}  // namespace

// RFC 8032 section 7.1, tests 1 and 2.
TEST(Ed25519, Rfc8032Vectors) {
  struct Case {
    const char *secret, *pub, *msg, *sig;
  } cases[] = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe2"
       "4"
       "655141438e7a100b"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302a"
       "eeb00d291612bb0c00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexEncode(*Ed25519PublicKey(H(c.secret))), c.pub);
    auto sig = Ed25519Sign(H(c.secret), H(c.msg));
    ASSERT_TRUE(sig);
    EXPECT_EQ(HexEncode(*sig), c.sig);
    EXPECT_TRUE(Ed25519Verify(H(c.pub), H(c.msg), H(c.sig)));
  }
}

TEST(Ed25519, VerifyRejectsAlteredInputs) {
  auto pair = Ed25519GenerateKeyPair();
  ASSERT_TRUE(pair);
  EXPECT_EQ(Ed25519PublicKey(pair->privateKey), pair->publicKey);
  std::string msg = "bundle header and body";
  std::string sig = *Ed25519Sign(pair->privateKey, msg);
  EXPECT_TRUE(Ed25519Verify(pair->publicKey, msg, sig));

  std::string badSig = sig;
  badSig[10] ^= 0x01;
  std::string otherKey = Ed25519GenerateKeyPair()->publicKey;
  EXPECT_FALSE(Ed25519Verify(pair->publicKey, msg + "!", sig));
  EXPECT_FALSE(Ed25519Verify(pair->publicKey, msg, badSig));
  EXPECT_FALSE(Ed25519Verify(otherKey, msg, sig));
  EXPECT_FALSE(Ed25519Verify(pair->publicKey, msg, sig.substr(0, 63)));
  EXPECT_FALSE(Ed25519Verify("short", msg, sig));
  EXPECT_FALSE(Ed25519Sign("short", msg));
}
