// reelpack end to end: the built binary is run as a game team would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "BundleFixture.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/UIPackage.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "support/OpensslCli.h"

using namespace engine;
using test::kBundleKey;

namespace {

// The directory comes from a macro set by the build, so the tests run the executable of the same
// build tree.
const std::string kReelpack = std::string(REEL_BINARY_DIR) + "/app/reelpack";

// Each test runs the executable through Run, then judges it by exit code, printed text and the
// files left in the temporary folder. Bundles it writes are opened with the engine's own loader,
// so the packer and the loader are checked against each other.
class Reelpack : public test::BundleTest {
 protected:
  // The base SetUp installs kBundleKey as the decrypt key, the same key KeyArgs passes to the
  // tool. A failed assertion here makes gtest skip the test body, so a missing executable gives
  // one clear message.
  void SetUp() override {
    BundleTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(kReelpack)) << "build the reelpack target first";
  }
  // Runs reelpack with the arguments; its stdout and stderr end up in output.
  int Run(const std::string& args) {
    const std::string log = dir / "reelpack.log";
    // Arguments go to the shell as they are, so callers must quote paths themselves. The
    // redirection to the log comes before 2>&1; the other way round, stderr would miss the log.
    // Each run truncates the log, so output holds the latest run alone.
    int status = std::system((test::Quote(kReelpack) + " " + args + " > " + test::Quote(log) + " 2>&1").c_str());
    output = test::ReadAll(log);
    // A status that is not a normal exit becomes -1, which matches none of the codes 0, 1 and 2
    // the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Writes team.key and team.pub and keeps both decoded. It has to run before a command built with
  // KeyArgs can sign, because KeyArgs just names the path of team.key.
  void Keygen() {
    ASSERT_EQ(Run("keygen --out " + test::Quote(dir / "team")), 0) << output;
    privateKey = *crypto::Base64Decode(test::ReadAll(dir / "team.key"));
    publicKey = *crypto::Base64Decode(test::ReadAll(dir / "team.pub"));
  }
  // Starts with a space so that it can be appended directly to a command.
  std::string KeyArgs() const { return " --key " + kBundleKey + " --sign-key " + test::Quote(dir / "team.key"); }

  std::string output;
  // Raw key bytes, not Base64; both are empty until Keygen has run.
  std::string privateKey, publicKey;
};

std::string FileMode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  char buf[8];
  // The mask drops the file type bits, so a regular file with mode 0100600 gives "0600". The
  // struct starts zeroed, so a path that cannot be read gives "0000" and fails the comparison.
  snprintf(buf, sizeof buf, "%04o", st.st_mode & 07777);
  return buf;
}

TEST_F(Reelpack, KeygenWritesAKeyPairOpensslAgreesWith) {
  REQUIRE_OPENSSL_CLI();
  Keygen();
  ASSERT_EQ(privateKey.size(), 32u);
  ASSERT_EQ(publicKey.size(), 32u);
  EXPECT_EQ(FileMode(dir / "team.key"), "0600");
  EXPECT_EQ(FileMode(dir / "team.pub"), "0644");
  EXPECT_EQ(output.find(crypto::Base64Encode(privateKey)), std::string::npos);  // never printed
  EXPECT_NE(output.find(crypto::Base64Encode(publicKey)), std::string::npos);

  // openssl derives the same public key from the private one (PKCS#8 DER around the raw seed).
  test::WriteAll(dir / "priv.der", *crypto::HexDecode("302e020100300506032b657004220420") + privateKey);
  // The DER form of an Ed25519 public key is a 12-byte header followed by the 32 key bytes, so the
  // last 32 bytes can be compared with the decoded team.pub.
  auto r = test::RunCommand("openssl pkey -inform DER -in " + test::Quote(dir / "priv.der") +
                            " -pubout -outform DER | tail -c 32");
  EXPECT_EQ(r.out, publicKey);

  // An existing key is not replaced without --force.
  const std::string before = test::ReadAll(dir / "team.key");
  // The refusal must have its own message and leave the old key byte for byte, since losing a
  // signing key cannot be undone.
  EXPECT_EQ(Run("keygen --out " + test::Quote(dir / "team")), 1);
  EXPECT_NE(output.find("already exists"), std::string::npos);
  EXPECT_EQ(test::ReadAll(dir / "team.key"), before);
  // With --force a new pair is generated, so privateKey and publicKey in the fixture no longer
  // match the files from here on.
  EXPECT_EQ(Run("keygen --force --out " + test::Quote(dir / "team")), 0);
  EXPECT_NE(test::ReadAll(dir / "team.key"), before);
  // Replacing the file must not loosen its permissions.
  EXPECT_EQ(FileMode(dir / "team.key"), "0600");
}

TEST_F(Reelpack, BundleNamesTypesAndSignature) {
  REQUIRE_OPENSSL_CLI();
  Keygen();
  // The source tree mixes upper and lower case in folders, names and extensions, because entry
  // names are expected in lower case.
  const std::string src = dir / "lua";
  test::WriteAll(src + "/Game/Main.lua", "print('main')");
  test::WriteAll(src + "/notes.txt", "n");
  test::WriteAll(src + "/cfg/Reels.json", "{}");
  test::WriteAll(src + "/ui/Panel.template.json", R"({"name":"Panel"})");
  test::WriteAll(src + "/scenes/Lobby.scene.json", R"({"name":"Lobby"})");
  // The upper-case extension checks that the type does not depend on the case of the file name.
  test::WriteAll(src + "/img/Coin.PNG", "png");
  test::WriteAll(src + "/img/bg.jpg", "jpg");
  test::WriteAll(src + "/snd/win.wav", "wav");
  test::WriteAll(src + "/snd/spin.ogg", "ogg");
  // The explicit length keeps both bytes; built from the literal alone, the string would end at
  // the zero byte and be empty.
  test::WriteAll(src + "/data/table.pb", std::string("\0\1", 2));
  const std::string out = dir / "out/game/lua.abpack";
  // The prefix has capitals and no closing slash. The tool has to add the slash and lower-case the
  // result: Game/Main.lua becomes assets/hostlua/lua/game/main.lua.
  ASSERT_EQ(Run("bundle --src " + test::Quote(src) + " --out " + test::Quote(out) +
                " --name game/lua.abpack --prefix assets/HostLua/lua" + KeyArgs()),
            0)
      << output;

  // With the team's public key set, the load below also exercises the signature check. The key is
  // passed as raw bytes here and as Base64 in the group test.
  ASSERT_TRUE(AssetBundle::SetContentPublicKey(publicKey));
  auto b = AssetBundle::LoadFromFile(out);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name(), "game/lua.abpack");
  EXPECT_TRUE(b->isSigned());
  // Kept in sorted order, because the names are later compared with GetAllAssetNames as a
  // sequence. The double extensions .template.json and .scene.json must win over plain .json,
  // which keeps the type "json"; .pb is stored as "bytes".
  const std::pair<const char*, const char*> expected[] = {
      {"assets/hostlua/lua/cfg/reels.json", "json"},
      {"assets/hostlua/lua/data/table.pb", "bytes"},
      {"assets/hostlua/lua/game/main.lua", "text"},
      {"assets/hostlua/lua/img/bg.jpg", "texture"},
      {"assets/hostlua/lua/img/coin.png", "texture"},
      {"assets/hostlua/lua/notes.txt", "text"},
      {"assets/hostlua/lua/scenes/lobby.scene.json", "scene"},
      {"assets/hostlua/lua/snd/spin.ogg", "audio"},
      {"assets/hostlua/lua/snd/win.wav", "audio"},
      {"assets/hostlua/lua/ui/panel.template.json", "template"},
  };
  std::vector<std::string> names;
  for (const auto& [name, type] : expected) {
    names.push_back(name);
    auto a = b->LoadAsset(name);
    ASSERT_TRUE(a) << name;
    EXPECT_EQ(a->type, type) << name;
  }
  // Comparing the whole list also catches extra entries, which the loop above would not notice.
  EXPECT_EQ(b->GetAllAssetNames(), names);
  EXPECT_EQ(b->LoadTextAsset("assets/hostlua/lua/game/main.lua")->bytes, "print('main')");
  EXPECT_EQ(b->LoadAsset("assets/hostlua/lua/data/table.pb")->bytes, std::string("\0\1", 2));

  // The signature is plain Ed25519 over the header before the signature field and the SHA-256 of
  // the rest; openssl checks it with the team's public key.
  const std::string file = test::ReadAll(out);
  // The name length is a 16-bit little-endian number at offset 8. The casts to uint8_t keep a byte
  // of 128 or more from being sign-extended.
  const size_t nameSize = static_cast<uint8_t>(file[8]) | (static_cast<uint8_t>(file[9]) << 8);
  // For the 15-character name game/lua.abpack this is 10 + 15 + 12 + 4 + 8 = 49, so the signature
  // takes bytes 49 to 112 and the rest starts at 113.
  const size_t signedHeader = 10 + nameSize + 12 + 4 + 8;
  // The signed message is the 49 header bytes plus a 32-byte digest, 81 in total. tail counts from
  // 1, so offset 113 is written as +114, which is signedHeader + 64 + 1. The digest arrives as 64
  // hex characters and is decoded to raw bytes before it is appended.
  test::WriteAll(dir / "msg.bin",
                 file.substr(0, signedHeader) +
                     *crypto::HexDecode(test::RunCommand("tail -c +" + std::to_string(signedHeader + 64 + 1) + " " +
                                                         test::Quote(out) + " | openssl dgst -sha256 -r | cut -c1-64")
                                            .out.substr(0, 64)));
  test::WriteAll(dir / "sig.bin", file.substr(signedHeader, 64));
  test::WriteAll(dir / "pub.der", *crypto::HexDecode("302a300506032b6570032100") + publicKey);
  // The raw public key gets its DER header and is converted to PEM first. -rawin makes openssl
  // take msg.bin as the message itself instead of a ready digest. The && carries a failed
  // conversion into the exit code.
  auto r = test::RunCommand("openssl pkey -pubin -inform DER -in " + test::Quote(dir / "pub.der") + " -out " +
                            test::Quote(dir / "pub.pem") + " && openssl pkeyutl -verify -pubin -inkey " +
                            test::Quote(dir / "pub.pem") + " -rawin -in " + test::Quote(dir / "msg.bin") +
                            " -sigfile " + test::Quote(dir / "sig.bin"));
  EXPECT_EQ(r.code, 0) << r.out;

  // The same input gives the same file (unchanged content is not downloaded again).
  ASSERT_EQ(Run("bundle --src " + test::Quote(src) + " --out " + test::Quote(dir / "again.abpack") +
                " --name game/lua.abpack --prefix assets/HostLua/lua" + KeyArgs()),
            0);
  // The second run writes to another path, so equality also shows that the output path does not
  // enter the file. Ed25519 signatures are deterministic, so signing does not break this.
  EXPECT_EQ(test::ReadAll(dir / "again.abpack"), file);
}

TEST_F(Reelpack, BadInputFailsWithoutLeakingKeys) {
  Keygen();
  // Two separate files on a case-sensitive file system whose entry names collide after
  // lower-casing.
  test::WriteAll(dir / "src/A.lua", "a");
  test::WriteAll(dir / "src/a.LUA", "b");  // the same entry name once lower-cased
  test::WriteAll(dir / "bad.key", "not base64!");
  // The closing newline is deliberate: the case using this file must get past the bundle key and
  // fail on the signing key instead.
  test::WriteAll(dir / "key.txt", kBundleKey + "\n");
  const std::string src = " --src " + test::Quote(dir / "src") + " --out " + test::Quote(dir / "x.abpack");
  // Code 1 stands for input that was understood but refused, code 2 for a command line that could
  // not be parsed. The usage cases have an empty message, which find matches at position 0, so
  // they are judged by their exit code.
  struct Case {
    std::string args;
    int code;
    const char* message;
  } cases[] = {
      {"bundle" + src + KeyArgs(), 1, "repeated entry name: a.lua"},
      {"bundle" + src + " --key short", 1, "the bundle key must be 16 ASCII characters"},
      {"bundle" + src, 1, "exactly one of --key and --key-file"},
      {"bundle" + src + " --key-file " + test::Quote(dir / "key.txt") + " --sign-key " + test::Quote(dir / "bad.key"),
       1, "does not hold a Base64 Ed25519 private key"},
      {"bundle --src " + test::Quote(dir / "none") + " --out x --key " + kBundleKey, 1, "not a folder"},
      {"bundle --bogus", 2, ""},
      {"", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), c.code) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    // Checked on each failure, because error messages that echo their arguments are where a key
    // could slip out.
    EXPECT_EQ(output.find(crypto::Base64Encode(privateKey)), std::string::npos);
    EXPECT_EQ(output.find(kBundleKey), std::string::npos);
  }
  // The cases built from src all name this file, so a refused run must not leave a partial bundle.
  EXPECT_FALSE(std::filesystem::exists(dir / "x.abpack"));
}

TEST_F(Reelpack, GroupWritesBundlesFilesAndTheVersionFile) {
  REQUIRE_OPENSSL_CLI();
  Keygen();
  const std::string src = dir / "group";
  // One bundle has a prefix with a closing slash, the other has none, and one file is listed to be
  // copied without packing.
  test::WriteAll(src + "/group.json", R"({
    "bundles": [{"name": "game/lua.abpack", "src": "lua", "prefix": "assets/hostlua/lua/"},
                {"name": "ui/main.abpack", "src": "ui"}],
    "files": ["config/table.json"]})");
  test::WriteAll(src + "/lua/game/main.lua", "print(1)");
  test::WriteAll(src + "/ui/Panel.template.json", "{}");
  test::WriteAll(src + "/config/table.json", R"({"rows":[]})");
  const std::string out = dir / "cdn";
  ASSERT_EQ(
      Run("group --src " + test::Quote(src) + " --out " + test::Quote(out) + " --group base --version 12" + KeyArgs()),
      0)
      << output;

  const std::string ver = test::ReadAll(out + "/base.ver.txt");
  std::vector<std::string> lines;
  // Relies on a newline after the last line: end + 1 then equals ver.size() and the loop stops.
  for (size_t start = 0; start < ver.size();) {
    size_t end = ver.find('\n', start);
    lines.push_back(ver.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << ver;
  EXPECT_EQ(ver.find('\t'), std::string::npos);
  // The version file is sorted by key across both kinds of entry, so the copied config file comes
  // before the bundles although the manifest lists it last.
  const char* keys[] = {"config/table.json", "game/lua.abpack", "ui/main.abpack"};
  uint64_t total = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string path = out + "/" + keys[i];
    // The checksum is Base64 of the 20 raw SHA-1 bytes, 28 characters, not hex. openssl ends it
    // with a newline, which is cut off in the comparison below.
    const std::string sha1 =
        test::RunCommand("openssl dgst -sha1 -binary " + test::Quote(path) + " | openssl base64").out;
    const std::string size = std::to_string(std::filesystem::file_size(path));
    total += std::filesystem::file_size(path);
    // Index i + 1 skips the header line. Each entry reads key|checksum|size, with the size taken
    // from the file on disk.
    EXPECT_EQ(lines[i + 1], std::string(keys[i]) + "|" + sha1.substr(0, sha1.find('\n')) + "|" + size);
  }
  // The header reads group|version|number of files|total bytes, and the total must equal the sum
  // of the sizes listed below it.
  EXPECT_EQ(lines[0], "base|12|3|" + std::to_string(total));
  EXPECT_EQ(test::ReadAll(out + "/config/table.json"), R"({"rows":[]})");

  ASSERT_TRUE(AssetBundle::SetContentPublicKey(crypto::Base64Encode(publicKey)));
  auto lua = AssetBundle::LoadFromFile(out + "/game/lua.abpack");
  auto ui = AssetBundle::LoadFromFile(out + "/ui/main.abpack");
  ASSERT_TRUE(lua && ui);
  EXPECT_EQ(lua->name(), "game/lua.abpack");
  EXPECT_EQ(lua->LoadTextAsset("assets/hostlua/lua/game/main.lua")->bytes, "print(1)");
  // Without a prefix in the manifest the entry name is just the lower-cased path inside the source
  // folder.
  EXPECT_EQ(ui->GetAllAssetNames(), (std::vector<std::string>{"panel.template.json"}));

  // Without a manifest every subfolder is a bundle and the files beside them are copied.
  const std::string plain = dir / "plain";
  test::WriteAll(plain + "/sounds/Win.ogg", "ogg");
  test::WriteAll(plain + "/readme.txt", "r");
  // No --version is passed here, and the header below expects version 1.
  ASSERT_EQ(
      Run("group --src " + test::Quote(plain) + " --out " + test::Quote(dir / "cdn2") + " --group extra" + KeyArgs()),
      0)
      << output;
  const std::string ver2 = test::ReadAll(dir / "cdn2/extra.ver.txt");
  EXPECT_EQ(ver2.substr(0, ver2.find('\n')),
            "extra|1|2|" + std::to_string(std::filesystem::file_size(dir / "cdn2/readme.txt") +
                                          std::filesystem::file_size(dir / "cdn2/sounds.abpack")));
  // The leading newline ties the match to the start of a line, so a longer key that ends in
  // readme.txt would not pass.
  EXPECT_NE(ver2.find("\nreadme.txt|"), std::string::npos);
  auto sounds = AssetBundle::LoadFromFile(dir / "cdn2/sounds.abpack");
  ASSERT_TRUE(sounds);
  // Without a manifest the folder name supplies the prefix: sounds/Win.ogg becomes
  // assets/sounds/win.ogg in sounds.abpack.
  EXPECT_EQ(sounds->LoadAsset("assets/sounds/win.ogg")->type, "audio");
}

TEST_F(Reelpack, GroupRefusesNamesOutsideTheFolderOrTheVersionFile) {
  const std::string src = dir / "group";
  // These files exist, so the cases that name them fail because of the rule under test and not
  // because of a missing source.
  test::WriteAll(src + "/lua/a.lua", "a");
  test::WriteAll(src + "/icon@2x.png", "p");
  // Names and sources are checked separately: the first two cases leave through the bundle name,
  // the third through the source folder. "|" separates the fields of the version file, so a name
  // holding it would break the line apart.
  struct Case {
    const char* manifest;
    const char* message;
  } cases[] = {
      {R"({"bundles": [{"name": "../escape.abpack", "src": "lua"}]})", "must stay inside the group folder"},
      {R"({"bundles": [{"name": "/tmp/abs.abpack", "src": "lua"}]})", "must stay inside the group folder"},
      {R"({"bundles": [{"name": "a.abpack", "src": "../.."}]})", "must be a folder inside"},
      {R"({"files": ["icon@2x.png"]})", "hold no \"|\", \"@\""},
      {R"({"files": ["group.json", "group.json"]})", "is used twice"},
      {R"({"bundles": [{"name": "a.abpack"}]})", "each bundle needs"},
      {R"([1])", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest);
    // Each case replaces the manifest of the one before; the source files stay the same.
    test::WriteAll(src + "/group.json", c.manifest);
    EXPECT_EQ(Run("group --src " + test::Quote(src) + " --out " + test::Quote(dir / "out/cdn") +
                  " --group base --key " + kBundleKey),
              1);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
  // The parent of the output folder must be missing too, which shows that the manifest is refused
  // before any folder is created.
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  EXPECT_EQ(Run("group --src " + test::Quote(src) + " --out " + test::Quote(dir / "cdn") + " --group a/b --key " +
                kBundleKey),
            1);
}

TEST_F(Reelpack, DepsWritesTheDependenciesTextAsset) {
  // The keys are not in alphabetical order, and the text checked below keeps the order given here.
  // The empty list has to produce a heading with no lines under it.
  test::WriteAll(dir / "deps.json", R"({"ui/main.abpack": ["ui/common.abpack", "fonts.abpack"],
                                        "fonts.abpack": [],
                                        "game/slots.abpack": ["ui/common.abpack"]})");
  const std::string out = dir / "pkg/asset_bundle/config.abpack";
  // No signing key is passed, and the fixture has cleared the content public key, so the bundle is
  // loaded unsigned.
  ASSERT_EQ(
      Run("deps --deps " + test::Quote(dir / "deps.json") + " --out " + test::Quote(out) + " --key " + kBundleKey), 0)
      << output;
  auto b = AssetBundle::LoadFromFile(out);
  ASSERT_TRUE(b);
  // No --name was given; the expected name is the tail of the --out path.
  EXPECT_EQ(b->name(), "asset_bundle/config.abpack");
  EXPECT_EQ(
      b->LoadTextAsset("dependencies")->bytes,
      "###ui/main.abpack\nui/common.abpack\nfonts.abpack\n###fonts.abpack\n###game/slots.abpack\nui/common.abpack\n");

  // The output is line based, so a dependency starting with ### would read as a new heading, and a
  // carriage return would corrupt its line. The last two cases have the wrong JSON shape: a string
  // instead of a list, and a list instead of an object.
  for (const char* bad : {R"({"a": ["###b"]})", R"({"a": ["b\r"]})", R"({"a": "b"})", R"(["a"])"}) {
    test::WriteAll(dir / "bad.json", bad);
    EXPECT_EQ(Run("deps --deps " + test::Quote(dir / "bad.json") + " --out " + test::Quote(dir / "bad.abpack") +
                  " --key " + kBundleKey),
              1)
        << bad;
  }
}

TEST_F(Reelpack, EnterGateBundleAndItsBase64Form) {
  Keygen();
  const std::string script = "-- start-up\nhost.GameMaster.Instance:AddOnUpdateCallback('k', function() end)\n";
  test::WriteAll(dir / "EnterGate.lua", script);
  const std::string out = dir / "entergate.abpack";
  ASSERT_EQ(Run("entergate --src " + test::Quote(dir / "EnterGate.lua") + " --out " + test::Quote(out) + " --base64" +
                KeyArgs()),
            0)
      << output;
  // The text form is written beside the bundle, with .b64 added to the full file name.
  const std::string b64 = test::ReadAll(out + ".b64");
  EXPECT_GT(b64.size(), 100u);
  auto decoded = crypto::Base64Decode(b64);
  ASSERT_TRUE(decoded);
  // Both forms must hold the same bytes, so the decoded text can be loaded from memory in place of
  // the file.
  EXPECT_EQ(*decoded, test::ReadAll(out));

  ASSERT_TRUE(AssetBundle::SetContentPublicKey(publicKey));
  auto b = AssetBundle::LoadFromMemory(*decoded);
  ASSERT_TRUE(b);
  // The single entry is named after the script, lower-cased and without its extension. The lookup
  // below uses the original capitals and must still find it.
  EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"entergate"}));
  EXPECT_EQ(b->LoadTextAsset("EnterGate")->bytes, script);
}

}  // namespace

namespace {

TEST_F(Reelpack, UiPackagesAreCheckedThenPackedIntoASignedBundle) {
  Keygen();
  std::filesystem::create_directories(dir / "Bad");
  // Several independent faults in one package, so that a single run has to report them all. The
  // repeated key "d" needs care: an ordinary JSON parse keeps one value and loses the duplicate
  // silently.
  test::WriteAll(dir / "Bad/package.json", R"({"items": {"a": {"type": "image", "file": "gone.png"},
    "c": {"type": "component", "children": [{"type": "image", "src": "nothing"}, {"type": "graph", "name": "x"},
      {"type": "graph", "name": "x"}]}, "d": {"type": "component"}, "d": {"type": "component"}}})");
  EXPECT_EQ(Run("ui " + test::Quote(dir / "Bad") + " --out " + test::Quote(dir / "bad.abpack") + KeyArgs()), 1);
  EXPECT_NE(output.find("Bad/package.json: $.items.a.file: missing picture 'gone.png'"), std::string::npos) << output;
  EXPECT_NE(output.find("Bad/package.json: $.items.c.children[0].src: unknown item 'nothing'"), std::string::npos)
      << output;
  EXPECT_NE(output.find("Bad/package.json: $.items.d: duplicate item name 'd'"), std::string::npos) << output;
  // Child 0 is the image, so the two graphs named x are children 1 and 2. The error points at the
  // later one and mentions the earlier.
  EXPECT_NE(output.find("Bad/package.json: $.items.c.children[2].name: duplicate child name 'x' (also children[1])"),
            std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.abpack"));

  // A real package from the source tree, so this half also fails if the demo's own UI stops
  // passing the checks.
  const std::string demo = std::string(REEL_SOURCE_DIR) + "/games/demo/ui/Demo";
  ASSERT_EQ(Run("ui " + test::Quote(demo) + " --out " + test::Quote(dir / "demo.abpack") + KeyArgs()), 0) << output;
  AssetBundle::SetDecryptKey(kBundleKey);
  ASSERT_TRUE(AssetBundle::SetContentPublicKey(publicKey));
  auto bundle = AssetBundle::LoadFromFile(dir / "demo.abpack");
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->isSigned());
  ASSERT_TRUE(ui::UIPackage::AddPackageFromBundle("Demo", bundle));
  auto main = ui::UIPackage::CreateObject("Demo", "Main");
  ASSERT_TRUE(main && main->asCom());
  // An object can be created even when its picture is missing, so the texture is checked
  // separately to prove that the image came out of the bundle.
  EXPECT_FALSE(ui::UIPackage::GetItemByURL("ui://Demo/coin")->texture->isPlaceholder());
  // Packages are registered globally and the fixture's Clean does not remove them, so they are
  // dropped here.
  ui::UIPackage::RemoveAllPackages();
  AssetBundle::ClearContentPublicKey();
}

}  // namespace
