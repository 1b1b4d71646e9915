// The configuration endpoint against a client-side envelope, the curl and openssl command
// lines, and the refusals.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "content/GameEncryption.h"
#include "engine/base/Clock.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "support/ReeldevProcess.h"
#include "support/OpensslCli.h"
#include "support/TempDir.h"

namespace {

// The envelope key, 16 characters as AES-128 needs. The fixture's configuration has no [envelope]
// section, so these tests also pin the server's default key to this value.
const std::string kKey = "Zv7Qm2Lx9Tc4Rb1K";
// Encrypts the bundle file itself and is independent of the envelope key. A client therefore peels
// off two layers: first the envelope under kKey, then the bundle under this key.
const std::string kStartupKey = "Rp7tKw2eYb9dXq4V";
const std::string kPath = "/api/app/config/appAssetConfig/";
const std::string kEnterGate = std::string(REEL_SOURCE_DIR) + "/games/demo/Resources/EnterGate.txt";

// The client's side of the envelope, with the default constants (D 1000, A 1024, K 4).
struct ClientEnvelope {
  std::string data, authToken, timeStamp, token = "session-1";
  // Builds the three values that must agree: the form encrypted under key, the time in
  // milliseconds, and the token derived from that time. For ts 1700000000123 the token text is
  // 1700000000 + 1024 = "1700001024"; an api key would go in after "1700". An empty api key leaves
  // the text as it is. The token covers the time but not the data, which lets the tests spoil one
  // without the other.
  static ClientEnvelope Make(const std::string& form, int64_t ts, const std::string& key = kKey,
                             const std::string& apiKey = "") {
    ClientEnvelope e;
    e.data = GameEncryption::AesEncryptor_Base64(form, key).value();
    std::string s = std::to_string(ts / 1000 + 1024);
    // The min keeps the position inside the string, because insert throws when the position lies
    // past the end.
    s.insert(std::min<size_t>(4, s.size()), apiKey);
    e.authToken = GameEncryption::MD5EncryptString(s);
    e.timeStamp = std::to_string(ts);
    return e;
  }
  httplib::Params Params() const {
    return {{"data", data}, {"authToken", authToken}, {"timeStamp", timeStamp}, {"token", token}};
  }
};

// Returns a JSON null when the request fails or the status is not 200, and a discarded value when
// the body does not parse. Neither is an object, so callers check is_object() before they index
// the answer.
nlohmann::json Post(int port, const httplib::Params& params) {
  httplib::Client cli("127.0.0.1", port);
  auto res = cli.Post(kPath, params);
  if (!res || res->status != 200) return nullptr;
  return nlohmann::json::parse(res->body, nullptr, false);
}

// One server and one folder serve the whole suite, since packing the bundle and starting a process
// for each test would be slow. The tests send requests but leave the files and the configuration
// alone, so their order does not matter.
class ConfigEndpointTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    // The start-up bundle, built the way the team builds it.
    int rc = std::system((std::string(REEL_BINARY_DIR) + "/app/reelpack entergate --src " + kEnterGate + " --out " +
                          (*dir_ / "entergate.abpack") + " --base64 --key " + kStartupKey + " >/dev/null")
                             .c_str());
    // The --base64 flag also leaves entergate.abpack.b64 beside the bundle, which the B64 device
    // below is mapped to.
    ASSERT_EQ(rc, 0);
    // The length 22 takes in the 21 written bytes and the literal's closing NUL, so the file holds
    // control, high and zero bytes that would be damaged if it were handled as text.
    test::WriteAll(*dir_ / "ios.bin", std::string("\x01\x02 the other bundle \xff", 22));
    // The server must start although BROKEN points to a file that does not exist; that mapping
    // fails when a request asks for it.
    server_ = new test::ReeldevProcess(*dir_,
                                       "[startup]\n"
                                       "bundle = \"entergate.abpack\"\n"
                                       "[startup.devices]\n"
                                       "IOS = \"ios.bin\"\n"
                                       "B64 = \"entergate.abpack.b64\"\n"
                                       "BROKEN = \"missing.abpack\"\n");
    ASSERT_TRUE(server_->started());
  }
  // The server goes first because it works on files in the folder that is deleted after it.
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }
  static std::string FileBase64(const std::string& name) {
    return engine::crypto::Base64Encode(test::ReadAll(*dir_ / name));
  }

  static inline test::TempDir* dir_ = nullptr;
  static inline test::ReeldevProcess* server_ = nullptr;
};

TEST_F(ConfigEndpointTest, AnswersTheStartupBundleInTheResponseEnvelope) {
  auto env = ClientEnvelope::Make("deviceType=ANDROID", engine::Clock::UnixMillis());
  auto answer = Post(server_->port(), env.Params());
  ASSERT_TRUE(answer.is_object());
  EXPECT_EQ(answer["code"], "0");
  EXPECT_EQ(answer["msg"], "");
  // The decrypted data is Base64 text and not the raw bundle, so it needs one more decoding before
  // it can be loaded.
  auto text = GameEncryption::AesDecryptor_Base64(answer["data"].get<std::string>(), kKey);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, FileBase64("entergate.abpack"));

  // What the client does next: open it under the start-up key and read "EnterGate".
  engine::AssetBundle::SetDecryptKey(kStartupKey);
  auto bundle = engine::AssetBundle::LoadFromMemory(engine::crypto::Base64Decode(*text).value());
  // The decrypt key is static state of AssetBundle. It has to be set before the load, and clearing
  // it straight after keeps it from affecting later loads in this process.
  engine::AssetBundle::ClearDecryptKey();
  ASSERT_NE(bundle, nullptr);
  auto script = bundle->LoadTextAsset("EnterGate");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->bytes, test::ReadAll(kEnterGate));
  bundle->Unload(true);
}

TEST_F(ConfigEndpointTest, AnswersByDeviceType) {
  // deviceType -> the bundle's Base64 text; a ".b64" file already holds that text.
  const std::pair<const char*, std::string> cases[] = {
      {"IOS", FileBase64("ios.bin")},
      {"B64", FileBase64("entergate.abpack")},
      {"UNLISTED", FileBase64("entergate.abpack")},
  };
  // B64 must give the same text as the plain bundle, which shows that a .b64 file is not encoded a
  // second time. UNLISTED has no entry in the device table and falls back to the start-up bundle.
  for (const auto& [device, expected] : cases) {
    SCOPED_TRACE(device);
    auto env = ClientEnvelope::Make(std::string("deviceType=") + device, engine::Clock::UnixMillis());
    auto answer = Post(server_->port(), env.Params());
    ASSERT_TRUE(answer.is_object());
    ASSERT_EQ(answer["code"], "0");
    // The decryptor returns an optional, and an empty one compares unequal to any string, so a
    // failed decryption fails here without a separate check.
    EXPECT_EQ(GameEncryption::AesDecryptor_Base64(answer["data"].get<std::string>(), kKey), expected);
  }
}

TEST_F(ConfigEndpointTest, RefusesBadEnvelopes) {
  int64_t now = engine::Clock::UnixMillis();
  auto good = ClientEnvelope::Make("deviceType=ANDROID", now);
  auto wrongToken = good;
  // Five seconds further on, the whole-second value in the token text differs. A shift of a few
  // milliseconds could fall within the same second and give the same token.
  wrongToken.authToken = ClientEnvelope::Make("deviceType=ANDROID", now + 5000).authToken;
  // The token is made for the shifted time and so matches its timeStamp; the refusal has to come
  // from the time window. The same holds for the stamp that runs ahead.
  auto stale = ClientEnvelope::Make("deviceType=ANDROID", now - 301'000);
  auto ahead = ClientEnvelope::Make("deviceType=ANDROID", now + 301'000);
  // Time and token are correct here, so the request gets as far as the decryption and fails there.
  auto otherKey = ClientEnvelope::Make("deviceType=ANDROID", now, "AAAAAAAAAAAAAAAA");
  auto notBase64 = good;
  notBase64.data = "***";
  auto badStamp = good;
  // The value starts with digits, so a parser that stops at the first bad character would read it
  // as 12. The whole field has to be a number.
  badStamp.timeStamp = "12x";
  auto upperToken = good;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (auto& c : upperToken.authToken) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto missingBundle = ClientEnvelope::Make("deviceType=BROKEN", now);
  struct Case {
    const char* name;
    httplib::Params params;
  } cases[] = {
      {"token of another time", wrongToken.Params()},
      {"token in upper case", upperToken.Params()},
      {"timeStamp 301 s behind", stale.Params()},
      {"timeStamp 301 s ahead", ahead.Params()},
      {"data under another key", otherKey.Params()},
      {"data not Base64", notBase64.Params()},
      {"timeStamp not a number", badStamp.Params()},
      {"no fields", {}},
      {"no authToken", {{"data", good.data}, {"timeStamp", good.timeStamp}}},
      {"bundle file missing", missingBundle.Params()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = Post(server_->port(), c.params);
    ASSERT_TRUE(answer.is_object());
    // Refusals arrive with HTTP status 200 and code "1" in the body; Post would have returned null
    // for another status.
    EXPECT_EQ(answer["code"], "1");
    EXPECT_NE(answer["msg"], "");
    EXPECT_EQ(answer["data"], "");
  }
  // The same server still answers a good envelope.
  EXPECT_EQ(Post(server_->port(), good.Params())["code"], "0");
}

TEST_F(ConfigEndpointTest, CurlAndOpensslCommandLines) {
  REQUIRE_OPENSSL_CLI();
  ASSERT_EQ(test::RunCommand("curl --version").code, 0) << "the curl command line is not installed";
  auto env = ClientEnvelope::Make("deviceType=ANDROID", engine::Clock::UnixMillis());
  // Base64 can contain '+', which a form decoder reads as a space, so the fields are sent with
  // --data-urlencode. With --fail, an HTTP error status becomes a nonzero exit code.
  auto out = test::RunCommand("curl -s --fail --data-urlencode " + test::Quote("data=" + env.data) +
                              " --data-urlencode " + test::Quote("authToken=" + env.authToken) + " --data-urlencode " +
                              test::Quote("timeStamp=" + env.timeStamp) + " --data-urlencode " +
                              test::Quote("token=" + env.token) + " " + server_->url(kPath));
  ASSERT_EQ(out.code, 0);
  auto answer = nlohmann::json::parse(out.out, nullptr, false);
  ASSERT_TRUE(answer.is_object()) << out.out;
  ASSERT_EQ(answer["code"], "0");
  // openssl takes the key as hex digits after -K. The -A option makes it read the Base64 as one
  // long line, which is how the answer carries it.
  auto plain = test::RunCommand("printf %s " + test::Quote(answer["data"].get<std::string>()) +
                                " | openssl enc -aes-128-ecb -d -K " + engine::crypto::HexEncode(kKey) + " -base64 -A");
  ASSERT_EQ(plain.code, 0);
  EXPECT_EQ(plain.out, FileBase64("entergate.abpack"));
}

// The token formula with other constants: D 60000, A 7, K 2 and an api key, against the openssl
// command line's MD5 of the expected text.
TEST(ConfigEndpointConstantsTest, TokenUsesTheConfiguredConstants) {
  REQUIRE_OPENSSL_CLI();
  test::TempDir dir;
  test::WriteAll(dir / "bundle.bin", "bundle bytes");
  test::ReeldevProcess server(dir,
                              "[startup]\nbundle = \"bundle.bin\"\n"
                              "[envelope]\nkey = \"0123456789abcdef\"\napi_key = \"s3cret\"\n"
                              "auth_divisor = 60000\nauth_addend = 7\nauth_insert = 2\ntime_window = 0\n");
  ASSERT_TRUE(server.started());
  // 1700000000123 / 60000 + 7 = 28333340, "28" + "s3cret" + "333340".
  auto md5 = test::RunCommand("printf %s 28s3cret333340 | openssl md5 -r");
  ASSERT_EQ(md5.code, 0);
  // With -r the digest comes first on the line, so its 32 hex digits are the first 32 characters.
  // The text was hashed through printf %s because a trailing newline would change the digest.
  std::string token = md5.out.substr(0, 32);
  std::string data = GameEncryption::AesEncryptor_Base64("deviceType=ANDROID", "0123456789abcdef").value();
  // Data and timeStamp stay fixed, so the two requests below differ in nothing but their token.
  auto params = [&](const std::string& authToken) {
    return httplib::Params{{"data", data}, {"authToken", authToken}, {"timeStamp", "1700000000123"}, {"token", ""}};
  };
  auto answer = Post(server.port(), params(token));
  ASSERT_TRUE(answer.is_object());
  ASSERT_EQ(answer["code"], "0");  // window 0: an old timeStamp is accepted
  EXPECT_EQ(GameEncryption::AesDecryptor_Base64(answer["data"].get<std::string>(), "0123456789abcdef"),
            engine::crypto::Base64Encode("bundle bytes"));

  // The api key appended instead of inserted is refused.
  EXPECT_EQ(Post(server.port(), params(GameEncryption::MD5EncryptString("28333340s3cret")))["code"], "1");
  // Secrets stay out of the log.
  std::string log = server.log();
  EXPECT_EQ(log.find("s3cret"), std::string::npos);
  EXPECT_EQ(log.find(token), std::string::npos);
}

}  // namespace
