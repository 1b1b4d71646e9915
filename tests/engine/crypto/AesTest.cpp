#include <gtest/gtest.h>

#include <thread>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "support/OpensslCli.h"
#include "engine/crypto/Random.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine::crypto;

namespace {
std::string H(const char* hex) { return *HexDecode(hex); }
}  // namespace

// FIPS-197 appendix C: one block under AES-128/192/256. With PKCS#7 a full padding block follows.
TEST(Aes, Fips197SingleBlockVectors) {
  struct Case {
    const char* key;
    const char* cipher;
  } cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
  };
  std::string plain = H("00112233445566778899aabbccddeeff");
  for (const auto& c : cases) {
    auto out = AesEcbEncrypt(H(c.key), plain);
    ASSERT_TRUE(out) << c.key;
    ASSERT_EQ(out->size(), 32u);
    EXPECT_EQ(HexEncode(out->substr(0, 16)), c.cipher);
    EXPECT_EQ(AesEcbDecrypt(H(c.key), *out), plain);
  }
}

// NIST SP 800-38A F.1.1 / F.2.1 / F.2.3 / F.2.5 (four blocks; PKCS#7 adds a fifth).
TEST(Aes, Sp80038aEcbAndCbcVectors) {
  std::string plain =
      H("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  std::string iv = H("000102030405060708090a0b0c0d0e0f");
  struct Case {
    bool cbc;
    const char* key;
    const char* cipher;
  } cases[] = {
      {false, "2b7e151628aed2a6abf7158809cf4f3c",
       "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
       "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
      {true, "2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {true, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
       "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
       "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
      {true, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  for (const auto& c : cases) {
    std::string key = H(c.key);
    auto out = c.cbc ? AesCbcEncrypt(key, iv, plain) : AesEcbEncrypt(key, plain);
    ASSERT_TRUE(out) << c.key;
    ASSERT_EQ(out->size(), 80u);
    EXPECT_EQ(HexEncode(out->substr(0, 64)), c.cipher) << c.key;
    auto back = c.cbc ? AesCbcDecrypt(key, iv, *out) : AesEcbDecrypt(key, *out);
    EXPECT_EQ(back, plain);
  }
}

TEST(Aes, BadKeysPaddingAndLengthsGiveNullopt) {
  test::LogCapture log;
  std::string key(16, 'k'), iv(16, 'i');
  EXPECT_FALSE(AesEcbEncrypt("short", "x"));
  EXPECT_FALSE(AesCbcEncrypt(key, "short-iv", "x"));
  EXPECT_TRUE(log.Contains("AES key must be 16, 24 or 32 bytes", engine::LogType::Error));

  auto ecb = *AesEcbEncrypt(key, "hello world, this is secret");
  auto cbc = *AesCbcEncrypt(key, iv, "hello world, this is secret");
  log.Clear();
  // This wrong key happens to leave invalid padding in both modes.
  std::string wrong = "0123456789abcdef";
  EXPECT_FALSE(AesEcbDecrypt(wrong, ecb));
  EXPECT_FALSE(AesCbcDecrypt(wrong, iv, cbc));
  EXPECT_FALSE(AesEcbDecrypt(key, ecb.substr(0, 31)));  // not a whole number of blocks
  EXPECT_FALSE(AesEcbDecrypt(key, ""));
  EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "data-dependent failures stay quiet";

  // Empty plaintext is one padding block.
  auto empty = AesCbcEncrypt(key, iv, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 16u);
  EXPECT_EQ(AesCbcDecrypt(key, iv, *empty), "");
}

// McGrew-Viega GCM test cases 1 and 2 (AES-128, zero key and nonce).
TEST(AesGcm, PublishedVectorsAndTagChecks) {
  std::string key(16, '\0'), nonce(12, '\0');
  auto t1 = AesGcmEncrypt(key, nonce, "");
  ASSERT_TRUE(t1);
  EXPECT_EQ(HexEncode(t1->tag), "58e2fccefa7e3061367f1d57a4e7455a");
  auto t2 = AesGcmEncrypt(key, nonce, std::string(16, '\0'));
  ASSERT_TRUE(t2);
  EXPECT_EQ(HexEncode(t2->ciphertext), "0388dace60b6a392f328c2b971b2fe78");
  EXPECT_EQ(HexEncode(t2->tag), "ab6e47d42cec13bdf53a67b21257bddf");

  std::string k256 = *RandomBytes(32), n = *RandomBytes(12);
  std::string msg = "bundle index and entries", aad = "header";
  auto sealed = AesGcmEncrypt(k256, n, msg, aad);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(AesGcmDecrypt(k256, n, sealed->ciphertext, sealed->tag, aad), msg);

  std::string badTag = sealed->tag;
  badTag[0] ^= 1;
  std::string badData = sealed->ciphertext;
  badData.back() ^= 1;
  std::string otherKey = k256;
  otherKey[5] ^= 1;
  EXPECT_FALSE(AesGcmDecrypt(k256, n, sealed->ciphertext, badTag, aad));
  EXPECT_FALSE(AesGcmDecrypt(k256, n, badData, sealed->tag, aad));
  EXPECT_FALSE(AesGcmDecrypt(k256, n, sealed->ciphertext, sealed->tag, "other"));
  EXPECT_FALSE(AesGcmDecrypt(otherKey, n, sealed->ciphertext, sealed->tag, aad));
  EXPECT_FALSE(AesGcmDecrypt(k256, n, sealed->ciphertext, sealed->tag.substr(0, 12), aad));
  EXPECT_FALSE(AesGcmEncrypt(k256, "short", msg));
}

// Every key size, both modes, lengths around the block size, against `openssl enc`.
TEST(Aes, MatchesOpensslCommandLine) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  std::string iv = *RandomBytes(16);
  for (size_t keyLen : {16u, 24u, 32u}) {
    std::string key = *RandomBytes(keyLen);
    for (bool cbc : {false, true}) {
      for (size_t len : {0u, 15u, 16u, 1000u}) {
        std::string plain = *RandomBytes(len);
        test::WriteAll(dir / "p", plain);
        std::string cmd = "openssl enc -aes-" + std::to_string(keyLen * 8) + (cbc ? "-cbc" : "-ecb") + " -K " +
                          HexEncode(key) + (cbc ? " -iv " + HexEncode(iv) : "") + " -nosalt -in " +
                          test::Quote(dir / "p") + " -out " + test::Quote(dir / "c");
        ASSERT_EQ(test::RunCommand(cmd).code, 0) << cmd;
        std::string expected = test::ReadAll(dir / "c");
        auto ours = cbc ? AesCbcEncrypt(key, iv, plain) : AesEcbEncrypt(key, plain);
        ASSERT_TRUE(ours);
        EXPECT_EQ(HexEncode(*ours), HexEncode(expected)) << cmd;
        EXPECT_EQ(cbc ? AesCbcDecrypt(key, iv, expected) : AesEcbDecrypt(key, expected), plain);
      }
    }
  }
}

// The Base64 forms match encrypt-then-encode on both sides of the stack buffer's bound, and fail
// the same way on a bad key or IV.
TEST(Aes, EncryptToBase64MatchesEncryptThenEncode) {
  const std::string key = "0123456789abcdef", iv = "fedcba9876543210";
  for (size_t n : {0u, 15u, 16u, 4095u, 4096u, 4097u, 10000u}) {
    std::string plain(n, '\0');
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>(i * 7);
    EXPECT_EQ(AesCbcEncryptBase64(key, iv, plain), Base64Encode(*AesCbcEncrypt(key, iv, plain))) << n;
    EXPECT_EQ(AesEcbEncryptBase64(key, plain), Base64Encode(*AesEcbEncrypt(key, plain))) << n;
  }
  test::LogCapture log;
  EXPECT_FALSE(AesCbcEncryptBase64("short", iv, "x"));
  EXPECT_FALSE(AesCbcEncryptBase64(key, "short", "x"));
  EXPECT_FALSE(AesEcbEncryptBase64("short", "x"));
  EXPECT_FALSE(AesCbcEncryptBase64("short", iv, std::string(5000, 'x')));
}

// Calls share a context per thread: each one starts from its own key and IV whatever ran before
// it (a refused decryption, another mode or key size), on every thread.
TEST(Aes, EachCallStartsFreshAfterWhateverRanBefore) {
  const std::string key = H("2b7e151628aed2a6abf7158809cf4f3c"), iv = H("000102030405060708090a0b0c0d0e0f");
  const std::string block = H("6bc1bee22e409f96e93d7e117393172a");
  auto check = [&] {
    auto ecb = AesEcbEncrypt(key, block);
    auto cbc = AesCbcEncrypt(key, iv, block);
    EXPECT_FALSE(AesCbcDecrypt("0123456789abcdef", iv, *cbc));  // leaves the context mid-way
    EXPECT_EQ(HexEncode(AesCbcEncrypt(key, iv, block)->substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");
    EXPECT_EQ(AesCbcEncrypt(key, iv, block), cbc) << "the IV is set again on every call";
    EXPECT_TRUE(AesEcbEncrypt(std::string(32, 'k'), block));
    EXPECT_EQ(HexEncode(AesEcbEncrypt(key, block)->substr(0, 16)), "3ad77bb40d7a3660a89ecaf32466ef97");
    EXPECT_EQ(AesEcbEncrypt(key, block), ecb);
    EXPECT_EQ(AesCbcDecrypt(key, iv, *cbc), block);
    EXPECT_EQ(AesEcbEncryptBase64(key, block), Base64Encode(*ecb));
  };
  check();
  std::thread other(check);
  other.join();
  check();
}
