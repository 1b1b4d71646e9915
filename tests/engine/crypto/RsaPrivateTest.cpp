#include <gtest/gtest.h>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "engine/crypto/Rsa.h"
#include "engine/crypto/RsaPrivate.h"
#include "support/LogCapture.h"
#include "support/OpensslCli.h"
#include "support/TempDir.h"

using namespace engine::crypto;

namespace {

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

// Our key pair against the openssl command line in both directions, and our own public half.
TEST(RsaPrivate, KeyPairInteroperatesWithOpenssl) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  for (int bits : {512, 2048}) {
    auto key = RsaPrivateKey::Generate(bits);
    ASSERT_TRUE(key) << bits;
    EXPECT_EQ(key->Bits(), bits);
    EXPECT_EQ(key->ModulusSize(), static_cast<size_t>(bits / 8));
    std::string pem = dir / "k.pem";
    test::WriteAll(pem, key->ToPem());

    // The XML form carries openssl's modulus and exponent 65537.
    auto mod = test::RunCommand("openssl rsa -in " + test::Quote(pem) + " -noout -modulus");
    ASSERT_EQ(mod.code, 0);
    std::string hex = Trim(mod.out.substr(mod.out.find('=') + 1));
    EXPECT_EQ(key->PublicXml(), "<RSAKeyValue><Modulus>" + Base64Encode(*HexDecode(hex)) +
                                    "</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>");

    // openssl encrypts under the public PEM, we decrypt.
    test::WriteAll(dir / "pub.pem", key->PublicPem());
    test::WriteAll(dir / "iv.txt", "Kv5nPa2rLx7gMe3B");
    ASSERT_EQ(test::RunCommand("openssl pkeyutl -encrypt -pubin -inkey " + test::Quote(dir / "pub.pem") +
                               " -pkeyopt rsa_padding_mode:pkcs1 -in " + test::Quote(dir / "iv.txt") + " -out " +
                               test::Quote(dir / "c.bin"))
                  .code,
              0);
    EXPECT_EQ(key->DecryptPkcs1(test::ReadAll(dir / "c.bin")), "Kv5nPa2rLx7gMe3B");

    // The client's encryption under the XML form, decrypted by openssl with our private PEM.
    auto pub = RsaPublicKey::FromXml(key->PublicXml());
    ASSERT_TRUE(pub);
    test::WriteAll(dir / "c2.bin", *pub->EncryptPkcs1("Qm4Tz8Wc1Hv6Pn3D"));
    auto out = test::RunCommand("openssl pkeyutl -decrypt -inkey " + test::Quote(pem) +
                                " -pkeyopt rsa_padding_mode:pkcs1 -in " + test::Quote(dir / "c2.bin"));
    ASSERT_EQ(out.code, 0);
    EXPECT_EQ(out.out, "Qm4Tz8Wc1Hv6Pn3D");
  }
}

TEST(RsaPrivate, PemRoundTripAndOpensslKeys) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  auto key = RsaPrivateKey::Generate(1024);
  ASSERT_TRUE(key);
  auto again = RsaPrivateKey::FromPem(key->ToPem());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->PublicXml(), key->PublicXml());
  EXPECT_NE(key->ToPem().find("-----BEGIN PRIVATE KEY-----"), std::string::npos);

  // Keys written by openssl: PKCS#8 and the traditional PKCS#1 form.
  std::string p8 = dir / "p8.pem", p1 = dir / "p1.pem";
  ASSERT_EQ(
      test::RunCommand("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out " + test::Quote(p8)).code, 0);
  ASSERT_EQ(test::RunCommand("openssl rsa -in " + test::Quote(p8) + " -traditional -out " + test::Quote(p1)).code, 0);
  auto k8 = RsaPrivateKey::FromPem(test::ReadAll(p8));
  auto k1 = RsaPrivateKey::FromPem(test::ReadAll(p1));
  ASSERT_TRUE(k8 && k1);
  EXPECT_EQ(k8->PublicXml(), k1->PublicXml());
}

TEST(RsaPrivate, BadInputGivesNothing) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  test::LogCapture log;
  auto key = RsaPrivateKey::Generate(512);
  ASSERT_TRUE(key);
  auto pub = RsaPublicKey::FromXml(key->PublicXml());
  std::string good = *pub->EncryptPkcs1("0123456789abcdef");
  std::string flipped = good;
  flipped[10] = static_cast<char>(flipped[10] ^ 0x40);
  struct Case {
    const char* name;
    std::string cipher;
  } cases[] = {
      {"empty", ""},
      {"short", good.substr(1)},
      {"long", good + "x"},
      {"altered", flipped},
      {"zeros", std::string(good.size(), '\0')},
  };
  for (const auto& c : cases) {
    auto out = key->DecryptPkcs1(c.cipher);
    // An altered block either fails the padding check or gives other bytes; never the plaintext.
    EXPECT_TRUE(!out || *out != "0123456789abcdef") << c.name;
  }
  EXPECT_FALSE(key->DecryptPkcs1(good.substr(1)));

  // A key for another algorithm, garbage, and a passphrase-protected key (no prompt).
  std::string ec = dir / "ec.pem", enc = dir / "enc.pem";
  ASSERT_EQ(
      test::RunCommand("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out " + test::Quote(ec)).code,
      0);
  ASSERT_EQ(
      test::RunCommand("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -aes-128-cbc -pass pass:pw -out " +
                       test::Quote(enc))
          .code,
      0);
  EXPECT_FALSE(RsaPrivateKey::FromPem(test::ReadAll(ec)));
  EXPECT_FALSE(RsaPrivateKey::FromPem(test::ReadAll(enc)));
  EXPECT_FALSE(RsaPrivateKey::FromPem("not a key"));
  EXPECT_FALSE(RsaPrivateKey::FromPem(key->PublicPem()));
  EXPECT_FALSE(RsaPrivateKey::Generate(256));
  EXPECT_FALSE(RsaPrivateKey::Generate(1024, 4));
}
