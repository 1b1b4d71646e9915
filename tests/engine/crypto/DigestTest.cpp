#include <gtest/gtest.h>

#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "support/OpensslCli.h"
#include "engine/crypto/Random.h"
#include "support/TempDir.h"

using namespace engine::crypto;

// RFC 1321 appendix A.5.
TEST(Digest, Md5Rfc1321Suite) {
  struct Case {
    const char* in;
    const char* md5;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexEncode(Md5Digest(c.in)), c.md5) << c.in;
    EXPECT_EQ(Md5Hex(c.in), c.md5) << c.in;
  }
}

// FIPS 180 examples.
TEST(Digest, Sha1AndSha256Vectors) {
  EXPECT_EQ(HexEncode(Sha1Digest("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(HexEncode(Sha1Digest("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(HexEncode(Sha1Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(HexEncode(Sha256Digest("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Digest, IncrementalSha1MillionAAndReuse) {
  Sha1 sha;
  std::string chunk(1000, 'a');
  for (int i = 0; i < 1000; ++i) sha.Update(chunk);
  EXPECT_EQ(HexEncode(sha.Final()), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");

  // Final starts a new message; split updates equal one-shot.
  sha.Update("a");
  sha.Update("");
  sha.Update("bc");
  EXPECT_EQ(HexEncode(sha.Final()), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(HexEncode(sha.Final()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

  // Reset drops a half-fed message.
  sha.Update("garbage");
  sha.Reset();
  sha.Update("abc");
  EXPECT_EQ(HexEncode(sha.Final()), "a9993e364706816aba3e25717850c26c9cd0d89d");

  Sha1 moved = std::move(sha);
  moved.Update("abc");
  EXPECT_EQ(HexEncode(moved.Final()), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// RFC 4231 test cases 1 and 2.
TEST(Digest, HmacSha256Rfc4231) {
  EXPECT_EQ(HexEncode(HmacSha256(std::string(20, '\x0b'), "Hi There")),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(HexEncode(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(HmacSha256("", "x").size(), 32u);
}

TEST(Digest, ConstantTimeEquals) {
  EXPECT_TRUE(ConstantTimeEquals("", ""));
  EXPECT_TRUE(ConstantTimeEquals("tag", "tag"));
  EXPECT_FALSE(ConstantTimeEquals("tag", "tah"));
  EXPECT_FALSE(ConstantTimeEquals("tag", "tags"));
}

TEST(Digest, MatchesOpensslDgst) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  std::string data = *RandomBytes(1 << 20);
  test::WriteAll(dir / "d", data);
  auto dgst = [&](const std::string& args) {
    auto r = test::RunCommand("openssl dgst " + args + " -r " + test::Quote(dir / "d"));
    EXPECT_EQ(r.code, 0) << args;
    return r.out.substr(0, r.out.find(' '));
  };
  EXPECT_EQ(HexEncode(Md5Digest(data)), dgst("-md5"));
  EXPECT_EQ(HexEncode(Sha1Digest(data)), dgst("-sha1"));
  EXPECT_EQ(HexEncode(Sha256Digest(data)), dgst("-sha256"));
  EXPECT_EQ(HexEncode(HmacSha256("signing-key", data)), dgst("-sha256 -hmac signing-key"));

  Sha1 sha;  // odd-sized pieces
  for (size_t pos = 0; pos < data.size(); pos += 777) sha.Update(std::string_view(data).substr(pos, 777));
  EXPECT_EQ(HexEncode(sha.Final()), dgst("-sha1"));
}
