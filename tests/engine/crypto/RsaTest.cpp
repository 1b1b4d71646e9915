#include <gtest/gtest.h>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "support/OpensslCli.h"
#include "engine/crypto/Rsa.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine::crypto;

namespace {

// The XML key form of a PEM key's public half, read back through `openssl rsa`.
std::string XmlPublicKey(const std::string& pemPath, bool pretty) {
  auto mod = test::RunCommand("openssl rsa -in " + test::Quote(pemPath) + " -noout -modulus");
  EXPECT_EQ(mod.code, 0);
  std::string hex = mod.out.substr(mod.out.find('=') + 1);
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
  auto text = test::RunCommand("openssl rsa -in " + test::Quote(pemPath) + " -noout -text");
  EXPECT_NE(text.out.find("publicExponent: 65537"), std::string::npos);
  std::string n = Base64Encode(*HexDecode(hex));
  std::string e = Base64Encode(std::string("\x01\x00\x01", 3));
  if (pretty)
    return "<RSAKeyValue>\n  <Modulus>" + n.substr(0, 20) + "\n" + n.substr(20) + "</Modulus>\n  <Exponent>" + e +
           "</Exponent>\n  <P>ignored</P>\n</RSAKeyValue>";
  return "<RSAKeyValue><Modulus>" + n + "</Modulus><Exponent>" + e + "</Exponent></RSAKeyValue>";
}

}  // namespace

TEST(Rsa, EncryptedIvDecryptsWithOpensslPkeyutl) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  for (int bits : {512, 2048}) {
    std::string pem = dir / ("k" + std::to_string(bits) + ".pem");
    ASSERT_EQ(test::RunCommand("openssl genrsa -out " + test::Quote(pem) + " " + std::to_string(bits)).code, 0);
    for (bool pretty : {false, true}) {
      auto key = RsaPublicKey::FromXml(XmlPublicKey(pem, pretty));
      ASSERT_TRUE(key) << bits;
      EXPECT_EQ(key->ModulusSize(), static_cast<size_t>(bits / 8));

      std::string plain = "Kv5nPa2rLx7gMe3B";
      auto c1 = key->EncryptPkcs1(plain);
      auto c2 = key->EncryptPkcs1(plain);
      ASSERT_TRUE(c1 && c2);
      EXPECT_EQ(c1->size(), static_cast<size_t>(bits / 8));
      EXPECT_NE(*c1, *c2) << "PKCS#1 v1.5 padding is randomised";

      test::WriteAll(dir / "c.bin", *c1);
      std::string cmd = "openssl pkeyutl -decrypt -inkey " + test::Quote(pem) + " -in " + test::Quote(dir / "c.bin") +
                        " -out " + test::Quote(dir / "p.bin");
      ASSERT_EQ(test::RunCommand(cmd).code, 0) << cmd;
      EXPECT_EQ(test::ReadAll(dir / "p.bin"), plain);
    }
    // The longest plaintext fits, one byte more does not.
    auto key = RsaPublicKey::FromXml(XmlPublicKey(pem, false));
    EXPECT_TRUE(key->EncryptPkcs1(std::string(bits / 8 - 11, 'x')));
    test::LogCapture log;
    EXPECT_FALSE(key->EncryptPkcs1(std::string(bits / 8 - 10, 'x')));
    EXPECT_TRUE(log.Contains("too long", engine::LogType::Error));
  }
}

TEST(Rsa, BadXmlKeysAreRejected) {
  test::LogCapture log;
  EXPECT_FALSE(RsaPublicKey::FromXml(""));
  EXPECT_FALSE(RsaPublicKey::FromXml("<RSAKeyValue><Modulus>AQAB</Modulus></RSAKeyValue>"));
  EXPECT_FALSE(RsaPublicKey::FromXml("<RSAKeyValue><Modulus>!!</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>"));
  EXPECT_FALSE(RsaPublicKey::FromXml("<RSAKeyValue><Modulus></Modulus><Exponent>AQAB</Exponent></RSAKeyValue>"));
  EXPECT_FALSE(RsaEncryptPkcs1("<RSAKeyValue/>", "x"));
  EXPECT_GE(log.Count(engine::LogType::Error), 5);
}
