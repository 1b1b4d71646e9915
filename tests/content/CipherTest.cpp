/*
 * Checks the content ciphers and digests against independent results: the openssl command line for
 * AES, and fixed digests for MD5. The two AES helpers differ in how they fail: the ECB one returns
 * an empty optional, the CBC one throws with a message that must not reveal the key. The CBC
 * helper also holds a default key and IV shared by the whole process, so a test that changes them
 * must put them back.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "content/AESHelper.h"
#include "content/GameEncryption.h"
#include "content/MD5Helper.h"
#include "engine/base/Clock.h"
#include "engine/crypto/Hex.h"
#include "support/OpensslCli.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// `openssl enc` of text under an ASCII key (and IV), Base64 on one line.
std::string OpensslEnc(const test::TempDir& dir, const std::string& mode, const std::string& plain,
                       const std::string& key, const std::string& iv = "") {
  // Passing the text through a file spares it from shell quoting, so empty and non-ASCII texts
  // arrive byte for byte.
  test::WriteAll(dir / "plain", plain);
  // The -K and -iv options take hex, so a 16-character key becomes 32 digits, which is what
  // aes-128 expects.
  std::string cmd = "openssl enc -aes-128-" + mode + " -K " + engine::crypto::HexEncode(key) +
                    (iv.empty() ? "" : " -iv " + engine::crypto::HexEncode(iv)) + " -nosalt -a -A -in " +
                    test::Quote(dir / "plain");
  auto r = test::RunCommand(cmd);
  EXPECT_EQ(r.code, 0) << cmd;
  while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
  return r.out;
}

// The lengths exercise the padding: the empty text becomes one full block, 18 bytes grow to 32,
// and exactly 16 bytes also grow to 32 because a whole block of padding is added.
const char* kTexts[] = {"", "deviceType=android", "16 bytes exactly", "\xE4\xBD\xA0\xE5\xA5\xBD, payout 1.50 USD"};

}  // namespace

TEST(GameEncryption, AesEcbMatchesOpensslAndRoundTrips) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  std::string key = "a1b2c3d4e5f6g7h8";
  for (const char* text : kTexts) {
    auto enc = GameEncryption::AesEncryptor_Base64(text, key);
    ASSERT_TRUE(enc) << text;
    EXPECT_EQ(*enc, OpensslEnc(dir, "ecb", text, key)) << text;
    EXPECT_EQ(GameEncryption::AesDecryptor_Base64(*enc, key), text);
  }
}

TEST(GameEncryption, AesFailuresGiveNone) {
  std::string key = "a1b2c3d4e5f6g7h8";
  auto enc = *GameEncryption::AesEncryptor_Base64("{\"code\":\"0\",\"data\":\"payload\"}", key);
  EXPECT_EQ(GameEncryption::AesDecryptor_Base64(enc, "0000000000000000"), std::nullopt) << "wrong key";
  EXPECT_EQ(GameEncryption::AesDecryptor_Base64("not base64!", key), std::nullopt);
  // The 29 bytes of text encrypt to 32, which is 44 Base64 characters. Dropping the last four
  // leaves 30 bytes, no longer a multiple of the 16-byte block.
  EXPECT_EQ(GameEncryption::AesDecryptor_Base64(enc.substr(0, enc.size() - 4), key), std::nullopt) << "truncated";
  EXPECT_EQ(GameEncryption::AesDecryptor_Base64("", key), std::nullopt);
  EXPECT_EQ(GameEncryption::AesEncryptor_Base64("x", "short"), std::nullopt);
  EXPECT_EQ(GameEncryption::AesDecryptor_Base64(enc, "short"), std::nullopt);
}

TEST(GameEncryption, Md5UrlEncodeAndRandomStr) {
  EXPECT_EQ(GameEncryption::MD5EncryptString("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(GameEncryption::MD5EncryptString(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(MD5Helper::CreateMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");

  struct Case {
    std::string in, out;
  } cases[] = {
      {"\t", "%9"},           {"A", "%41"}, {std::string("\0\x0f\x10", 3), "%0%f%10"}, {"a b=&", "%61%20%62%3d%26"},
      {"\xC3\xA9", "%c3%a9"}, {"", ""}};
  // Every byte is escaped, letters included, in lower-case hex without a leading zero: a tab gives
  // "%9", not "%09". The case with a zero byte states its length because a C string would end
  // there.
  for (const auto& c : cases) EXPECT_EQ(GameEncryption::UrlEncode(c.in), c.out);

  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string s = GameEncryption::RandomStr();
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/"), std::string::npos)
        << s;
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(MD5Helper, NonAsciiCharactersHashAsQuestionMarks) {
  // One "?" per character, whatever its UTF-8 length; a stray byte is one "?" as well.
  EXPECT_EQ(MD5Helper::CreateMD5("h\xC3\xA9llo"), MD5Helper::CreateMD5("h?llo"));
  // Seven bytes make up two characters, one of three bytes and one of four, so two question marks
  // are expected.
  EXPECT_EQ(MD5Helper::CreateMD5("\xE4\xBD\xA0\xF0\x9F\x98\x80"), MD5Helper::CreateMD5("??"));
  // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
  // one.
  EXPECT_EQ(MD5Helper::CreateMD5("a\xFF"
                                 "b"),
            MD5Helper::CreateMD5("a?b"));
  // The two bytes left of a three-byte character do not form a character, so each counts as a
  // stray byte.
  EXPECT_EQ(MD5Helper::CreateMD5("a\xE4\xBD"), MD5Helper::CreateMD5("a??"));  // cut sequence
}

TEST(AESHelper, CbcMatchesOpensslAndDefaultsApply) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  std::string key = "0123456789abcdef", iv = "fedcba9876543210";
  for (const char* text : kTexts) {
    std::string enc = AESHelper::Encrypt(text, key, iv);
    EXPECT_EQ(enc, OpensslEnc(dir, "cbc", text, key, iv)) << text;
    EXPECT_EQ(AESHelper::Decrypt(enc, key, iv), text);
  }
  EXPECT_EQ(AESHelper::DefaultKey(), "Qm4Tz8Wc1Hv6Pn3D");
  EXPECT_EQ(AESHelper::DefaultIV(), "Kv5nPa2rLx7gMe3B");
  std::string body = "{\"amount\":1.5}";
  // With two arguments the second is the IV and the key is the default one; Decrypt with one
  // argument uses both defaults.
  std::string enc = AESHelper::Encrypt(body, AESHelper::DefaultIV());
  EXPECT_EQ(enc, OpensslEnc(dir, "cbc", body, "Qm4Tz8Wc1Hv6Pn3D", "Kv5nPa2rLx7gMe3B"));
  EXPECT_EQ(AESHelper::Decrypt(enc), body);
  EXPECT_EQ(AESHelper::Decrypt(AESHelper::Encrypt(body, iv), iv), body);
}

TEST(AESHelper, DefaultsAreSettings) {
  std::string body = "{\"amount\":1.5}";
  std::string withDefault = AESHelper::Encrypt(body, AESHelper::DefaultIV());
  AESHelper::SetDefaultKey("ZZZZZZZZZZZZZZZZ");
  AESHelper::SetDefaultIV("YYYYYYYYYYYYYYYY");
  std::string withSetting = AESHelper::Encrypt(body, AESHelper::DefaultIV());
  EXPECT_NE(withSetting, withDefault);
  // The defaults are read at the time of the call, so the new settings apply without being passed.
  EXPECT_EQ(AESHelper::Decrypt(withSetting), body);
  EXPECT_EQ(AESHelper::Decrypt(withSetting, "ZZZZZZZZZZZZZZZZ", "YYYYYYYYYYYYYYYY"), body);
  // Other tests compare against the original defaults, so they are restored here; the last check
  // proves it by opening the text encrypted at the start.
  AESHelper::SetDefaultKey("Qm4Tz8Wc1Hv6Pn3D");
  AESHelper::SetDefaultIV("Kv5nPa2rLx7gMe3B");
  EXPECT_EQ(AESHelper::Decrypt(withDefault), body);
}

TEST(AESHelper, FailuresReachTheCallerWithoutTheKey) {
  test::LogCapture log;
  std::string key = "0123456789abcdef", iv = "fedcba9876543210";
  std::string enc = AESHelper::Encrypt("secret payload", key, iv);
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const std::exception& e) { return std::string(e.what()); }
    // Reached only when nothing was thrown. The text matches none of the expected messages, so a
    // missing exception fails the checks below.
    return std::string("no exception");
  };
  // Key, IV and text are all fixed, so the wrong key leaves the same broken padding on every run.
  std::string m1 = message([&] { AESHelper::Decrypt(enc, "abcdef0123456789", iv); });
  std::string m2 = message([&] { AESHelper::Decrypt("%%%", key, iv); });
  std::string m3 = message([&] { AESHelper::Encrypt("x", "short-key", iv); });
  std::string m4 = message([&] { AESHelper::Decrypt(enc, key, "short"); });
  EXPECT_NE(m1.find("decryption failed"), std::string::npos) << m1;
  EXPECT_NE(m2.find("not valid Base64"), std::string::npos) << m2;
  EXPECT_NE(m3.find("key must be 16, 24 or 32 bytes"), std::string::npos) << m3;
  EXPECT_NE(m4.find("IV must be 16 bytes"), std::string::npos) << m4;
  EXPECT_THROW(AESHelper::Encrypt("x", "short-key", iv), std::invalid_argument);
  for (const std::string& m : {m1, m2, m3, m4}) {
    // This key was used in all but the first of the failing calls, and also to produce the text
    // that the first one tries to open.
    EXPECT_EQ(m.find("0123456789abcdef"), std::string::npos) << m;
    EXPECT_EQ(m.find("short-key"), std::string::npos) << m;
  }
  for (const auto& e : log.entries()) EXPECT_EQ(e.text.find("0123456789abcdef"), std::string::npos) << e.text;
}

TEST(AESHelper, GenerateIVIsUnpredictableAndUniform) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // A length of zero or less gives an empty string instead of an error.
  EXPECT_EQ(AESHelper::GenerateIV(0), "");
  EXPECT_EQ(AESHelper::GenerateIV(-3), "");
  EXPECT_EQ(AESHelper::GenerateIV(16).size(), 16u);
  EXPECT_EQ(AESHelper::GenerateIV(1000).find_first_not_of(alphabet), std::string::npos);

  // The clock does not move: a clock-seeded generator would repeat here.
  engine::Clock::UseVirtual(1'700'000'000'000);
  std::set<std::string> ivs;
  for (int i = 0; i < 1000; ++i) ivs.insert(AESHelper::GenerateIV(16));
  engine::Clock::UseReal();
  EXPECT_EQ(ivs.size(), 1000u);

  // 620,000 draws: each character expects 10,000 (sigma about 99). Reducing a byte modulo 62
  // without rejection would give A..H about 12,400 each.
  std::map<char, int> counts;
  for (char c : AESHelper::GenerateIV(620000)) ++counts[c];
  ASSERT_EQ(counts.size(), 62u);
  // The tolerance of 600 is about six sigma, wide enough that chance alone will hardly ever fail
  // it, yet far below the bias described above.
  for (auto [c, n] : counts) EXPECT_NEAR(n, 10000, 600) << c;
}
