#include <gtest/gtest.h>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "support/OpensslCli.h"
#include "engine/crypto/Random.h"
#include "support/TempDir.h"

using namespace engine::crypto;

// RFC 4648 section 10.
TEST(Base64, Rfc4648Vectors) {
  const char* cases[][2] = {{"", ""},
                            {"f", "Zg=="},
                            {"fo", "Zm8="},
                            {"foo", "Zm9v"},
                            {"foob", "Zm9vYg=="},
                            {"fooba", "Zm9vYmE="},
                            {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c[0]), c[1]);
    EXPECT_EQ(Base64Decode(c[1]), c[0]);
  }
}

TEST(Base64, BinaryAndLongInputsHaveNoLineBreaks) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  bytes += bytes + bytes;
  std::string text = Base64Encode(bytes);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.size(), 1024u);
  EXPECT_EQ(Base64Decode(text), bytes);
  // Line-wrapped input (as some servers send it) decodes the same.
  std::string wrapped = text.substr(0, 64) + "\r\n" + text.substr(64, 64) + "\n " + text.substr(128);
  EXPECT_EQ(Base64Decode(wrapped), bytes);
}

TEST(Base64, RejectsInvalidInput) {
  const char* bad[] = {"Zg=",  "Zg",   "Z===", "Zm9v!",    "Zg==Zg==", "Zg=a",
                       "=Zg=", "Zm9-", "Zm9_", "Zg==\x80", "Zm 9"};  // whitespace is skipped, which leaves 3 characters
  for (const char* b : bad) EXPECT_FALSE(Base64Decode(b)) << b;
  EXPECT_EQ(Base64Decode("Zm 9v"), "foo");
}

TEST(Base64, MatchesOpensslBase64) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  std::string bytes = *RandomBytes(1001);
  test::WriteAll(dir / "b", bytes);
  auto r = test::RunCommand("openssl base64 -A -in " + test::Quote(dir / "b"));
  ASSERT_EQ(r.code, 0);
  while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
  EXPECT_EQ(Base64Encode(bytes), r.out);
  EXPECT_EQ(Base64Decode(r.out), bytes);
}

TEST(Hex, EncodeLowerAndDecodeEitherCase) {
  EXPECT_EQ(HexEncode(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
  EXPECT_EQ(HexDecode("000FA5ff"), std::string("\x00\x0f\xa5\xff", 4));
  EXPECT_FALSE(HexDecode("abc"));
  EXPECT_FALSE(HexDecode("zz"));
}

TEST(Random, BytesDifferAndHaveTheAskedLength) {
  auto a = RandomBytes(32), b = RandomBytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(RandomBytes(0), "");
}
