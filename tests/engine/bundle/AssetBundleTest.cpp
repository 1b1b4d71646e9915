/*
 * Checks asset bundles from packing to unloading: opening from a file or memory, looking up
 * entries, refusing damaged, wrongly keyed or wrongly signed input, and loading through requests
 * completed by frame steps. Bundles are mostly made by BuildBundle, and by SealUnchecked where the
 * writer would refuse the entries. The decryption key, the content public key and the list of
 * loaded bundles are static state of AssetBundle. That is why many tests unload between steps: a
 * bundle still loaded makes the next load of the same one fail as a duplicate.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BundleFixture.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"

using namespace engine;
using test::BuildBundle;
using test::kBundleKey;

namespace {

// Ten bytes, given by an explicit length because the text starts and ends with NUL: four binary
// bytes, " tail" and the final NUL.
const std::string kBinary("\x00\x01\xff\x80 tail\x00", 10);

// The order matters, since tests compare it with the order of names in the bundle. Names with '#'
// are sub-assets of the entry before the '#', and the last entry covers empty content.
std::vector<BundleEntry> EveryType() {
  return {
      {"assets/hostlua/lua/game/main.lua", "text", "print('hello')\n"},
      {"assets/data/blob.bytes", "bytes", kBinary},
      {"assets/config/game.json", "json", R"({"reels":5})"},
      {"assets/ui/panel.template.json", "template", R"({"name":"Panel"})"},
      {"assets/scenes/main.scene.json", "scene", R"({"name":"Main","roots":[]})"},
      {"assets/ui/atlas.png", "texture", "\x89PNG fake"},
      {"assets/ui/atlas.png#coin.png", "texture", "coin"},
      {"assets/ui/atlas.png#gem.png", "texture", "gem"},
      {"assets/sound/win.ogg", "audio", "OggS fake"},
      {"assets/data/empty.bytes", "bytes", ""},
  };
}

using Bundle = test::BundleTest;

TEST_F(Bundle, RoundTripOfEveryEntryType) {
  auto entries = EveryType();
  test::WriteAll(dir / "all.abpack", BuildBundle("all.abpack", entries));
  auto b = AssetBundle::LoadFromFile(dir / "all.abpack");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name(), "all.abpack");
  EXPECT_EQ(b->path(), dir / "all.abpack");
  EXPECT_FALSE(b->isSigned());

  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(b->GetAllAssetNames(), names);  // file order
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(b->Contains(e.name));
    auto a = b->LoadAsset(e.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, e.name);
    EXPECT_EQ(a->type, e.type);
    EXPECT_EQ(a->bytes, e.bytes);
    // The path of an asset is the bundle file it came from, not its entry name.
    EXPECT_EQ(a->path, b->path());
    EXPECT_EQ(a->bundleName, "all.abpack");
    EXPECT_EQ(b->LoadAsset(e.name), a);  // the same object again
  }
  EXPECT_FALSE(b->LoadAsset("assets/missing.txt"));
  EXPECT_FALSE(b->Contains("assets/missing.txt"));
}

TEST_F(Bundle, NameLookupAndTypedLoads) {
  auto b = AssetBundle::LoadFromMemory(BuildBundle("names", {
                                                                {"assets/lua/main.lua", "text", "a"},
                                                                {"assets/ui/main.template.json", "template", "{}"},
                                                                {"assets/config/Game.json", "json", "{}"},
                                                                {"assets/data/blob.bytes", "bytes", "b"},
                                                                {"assets/ui/atlas.png", "texture", "t"},
                                                                {"entergate", "text", "gate"},
                                                            }));
  ASSERT_TRUE(b);
  // Any case of the full name, or a unique short name.
  EXPECT_EQ(b->LoadAsset("Assets/Lua/MAIN.lua")->bytes, "a");
  // This is the full name in another case, since the entry has no folder or extension.
  EXPECT_EQ(b->LoadTextAsset("EnterGate")->bytes, "gate");
  EXPECT_EQ(b->LoadAsset("atlas")->name, "assets/ui/atlas.png");
  // The lookup ignores case, but the asset keeps its name as it was packed.
  EXPECT_EQ(b->LoadAsset("game")->name, "assets/config/Game.json");
  test::LogCapture log;
  EXPECT_FALSE(b->LoadAsset("main"));  // two entries have the short name "main"
  EXPECT_TRUE(log.Contains("'main' names more than one asset in 'names'", LogType::Error));
  // An ambiguous short name counts as not contained, in line with LoadAsset returning nothing for
  // it.
  EXPECT_FALSE(b->Contains("main"));

  // "text" takes every text kind; other types must match.
  EXPECT_TRUE(b->LoadTextAsset("assets/config/game.json"));
  EXPECT_TRUE(b->LoadTextAsset("assets/data/blob.bytes"));
  EXPECT_FALSE(b->LoadTextAsset("assets/ui/atlas.png"));
  // A template holds JSON text, yet its type is not among the text kinds. It loads only without a
  // type or as "template", as the next line shows.
  EXPECT_FALSE(b->LoadTextAsset("assets/ui/main.template.json"));
  EXPECT_TRUE(b->LoadAsset("assets/ui/main.template.json", "template"));
  EXPECT_FALSE(b->LoadAsset("assets/ui/atlas.png", "audio"));
}

TEST_F(Bundle, SubAssetsAndAllAssets) {
  auto b = AssetBundle::LoadFromMemory(BuildBundle("subs", EveryType()));
  ASSERT_TRUE(b);
  auto names = [](const std::vector<std::shared_ptr<BundleAsset>>& v) {
    std::vector<std::string> out;
    for (auto& a : v) out.push_back(a->name);
    return out;
  };
  EXPECT_EQ(
      names(b->LoadAssetWithSubAssets("assets/ui/atlas.png")),
      (std::vector<std::string>{"assets/ui/atlas.png", "assets/ui/atlas.png#coin.png", "assets/ui/atlas.png#gem.png"}));
  // The entries with '#' do not compete for the short name "atlas", otherwise this lookup would be
  // ambiguous.
  EXPECT_EQ(names(b->LoadAssetWithSubAssets("atlas")).size(), 3u);  // by short name too
  EXPECT_EQ(b->LoadAsset("assets/ui/atlas.png#gem.png")->bytes, "gem");
  EXPECT_EQ(names(b->LoadAssetWithSubAssets("assets/sound/win.ogg")),
            (std::vector<std::string>{"assets/sound/win.ogg"}));
  EXPECT_TRUE(b->LoadAssetWithSubAssets("assets/none").empty());

  auto all = b->LoadAllAssets();
  // Sub-assets are included too, in the order of the file.
  EXPECT_EQ(names(all), b->GetAllAssetNames());
  EXPECT_EQ(all[0], b->LoadAsset(all[0]->name));
}

// A bundle whose index holds exactly the given entries, sealed like the writer does but without
// its checks (what a hostile or broken packer could produce).
std::string SealUnchecked(const std::string& name, const std::vector<BundleEntry>& entries) {
  // Appends the low n bytes of v, lowest byte first: the value 1 in two bytes becomes 01 00.
  auto le = [](std::string& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  std::string index;
  // The index is a 4-byte entry count, then for each entry a 2-byte name length, the name, a
  // 1-byte type length, the type and an 8-byte content size.
  le(index, entries.size(), 4);
  uint64_t bodySize = 0;
  for (const auto& e : entries) {
    le(index, e.name.size(), 2);
    index += e.name;
    le(index, e.type.size(), 1);
    index += e.type;
    le(index, e.bytes.size(), 8);
    // AES-GCM ciphertext is as long as its plaintext, and each sealed segment carries a 16-byte
    // tag.
    bodySize += e.bytes.size() + 16;
  }
  // The index is sealed as a segment of its own. For the single entry {"a.txt", "text", "x"} it is
  // 4 + 2 + 5 + 1 + 4 + 8 = 24 bytes, so the body is (1 + 16) + (24 + 16) = 57.
  bodySize += index.size() + 16;
  const std::string nonce = "0123456789ab";
  std::string file = "RHAB";
  le(file, 1, 2);
  le(file, 0, 2);
  le(file, name.size(), 2);
  file += name + nonce;
  le(file, index.size(), 4);
  le(file, bodySize, 8);
  // Copied before the 64 zero bytes are appended, so every segment's tag covers the header up to
  // the body size but not those bytes. Moving this line down would change all the tags.
  const std::string aad = file;
  file.append(64, '\0');
  auto seal = [&](const std::string& plain, uint32_t segment) {
    std::string n = nonce;
    // XORs the segment number into the last four nonce bytes, highest byte first, because GCM must
    // not use one nonce twice with the same key. Segment 0 leaves the nonce as it is, and segment
    // 1 turns the final 'b' (0x62) into 'c' (0x63).
    for (int i = 0; i < 4; ++i) n[11 - i] = static_cast<char>(n[11 - i] ^ ((segment >> (8 * i)) & 0xff));
    auto sealed = crypto::AesGcmEncrypt(kBundleKey, n, plain, aad);
    EXPECT_TRUE(sealed);
    if (sealed) file += sealed->ciphertext + sealed->tag;
  };
  // The index is segment 0, so the entry at position i is sealed as segment i + 1. The reader
  // finds the contents by this order, as the index stores sizes but no offsets.
  seal(index, 0);
  for (size_t i = 0; i < entries.size(); ++i) seal(entries[i].bytes, static_cast<uint32_t>(i + 1));
  return file;
}

// Entries outside the format are refused by the reader, and the writer does not make them.
TEST_F(Bundle, EntriesOutsideTheFormatAreRefused) {
  // The NUL case needs its explicit length: "a.txt" + NUL + ".lua" is 5 + 1 + 4 = 10 bytes, and a
  // plain literal would end after "a.txt".
  struct Case {
    const char* what;
    BundleEntry entry;
    const char* readError;
  } cases[] = {
      {"unknown type", {"setup.exe", "exe", "MZ"}, "malformed index (unknown entry type)"},
      {"type in capitals", {"a.txt", "TEXT", "x"}, "malformed index (unknown entry type)"},
      {"NUL in a name", {std::string("a.txt\0.lua", 10), "text", "x"}, "malformed index (NUL byte in an entry name)"},
  };
  // A control: as this form loads with an ordinary entry, the refusals below come from the entry
  // and not from the hand-made layout.
  ASSERT_TRUE(AssetBundle::LoadFromMemory(SealUnchecked("ok", {{"a.txt", "text", "x"}})))
      << "the hand-sealed form itself is valid";
  AssetBundle::UnloadAllAssetBundles(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::LogCapture log;
    // The valid first entry shows that one bad entry refuses the whole bundle instead of being
    // skipped.
    EXPECT_FALSE(AssetBundle::LoadFromMemory(SealUnchecked("bad", {{"ok.txt", "text", "y"}, c.entry})));
    EXPECT_TRUE(log.Contains(std::string("AssetBundle->Failed to load 'bad': ") + c.readError, LogType::Error))
        << (log.entries().empty() ? "" : log.entries().back().text);
    // The writer has to refuse the same entry at Add, with a reason, so that it never produces a
    // file the reader turns down.
    engine::BundleWriter w("bad");
    std::string error;
    EXPECT_FALSE(w.Add(c.entry, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(Bundle, OpenFailuresAreClearErrors) {
  const std::string good = BuildBundle("bad.abpack", EveryType());
  struct Case {
    const char* what;
    std::string bytes;
    // An empty optional means that no key is set at all, which has its own error, apart from a key
    // of the wrong form.
    std::optional<std::string> key;
    const char* reason;
  } cases[] = {
      {"wrong key", good, "Xd3uFz8mTc6jWs1N", "decryption failed (wrong key or altered file)"},
      {"no key", good, std::nullopt, "no decryption key set"},
      {"short key", good, "short", "the decryption key must be 16 ASCII characters"},
      {"non-ASCII key", good, "Hd3uFz8mTc6jWs1\xc3", "the decryption key must be 16 ASCII characters"},
      {"empty file", "", kBundleKey, "not an asset bundle"},
      {"not a bundle", "PK\x03\x04 some zip file", kBundleKey, "not an asset bundle (bad magic)"},
      {"cut in the header", good.substr(0, 30), kBundleKey, "truncated header"},
      {"cut in the body", good.substr(0, good.size() / 2), kBundleKey, "truncated file"},
      {"last byte missing", good.substr(0, good.size() - 1), kBundleKey, "truncated file"},
      {"extra bytes", good + "x", kBundleKey, "unexpected bytes after the end of the bundle"},
      {"tag altered", good.substr(0, good.size() - 1) + static_cast<char>(good.back() ^ 1), kBundleKey,
       "decryption failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.key) {
      AssetBundle::SetDecryptKey(*c.key);
    } else {
      AssetBundle::ClearDecryptKey();
    }
    test::WriteAll(dir / "bad.abpack", c.bytes);
    test::LogCapture log;
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "bad.abpack"));
    // For a file the message quotes its path. Each reason is matched as part of the text, so it
    // may be a shortened form, such as "decryption failed" for the altered tag.
    EXPECT_TRUE(log.Contains("AssetBundle->Failed to load '" + (dir / "bad.abpack") + "': " + c.reason, LogType::Error))
        << (log.entries().empty() ? "" : log.entries().back().text);
    EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes));
  }
  // None of the failed opens may leave an entry in the list of loaded bundles.
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  test::LogCapture log;
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "missing.abpack"));
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir.path()));  // a folder
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_TRUE(log.Contains("AssetBundle->Failed to load '" + dir.path() + "': cannot read the file", LogType::Error));
}

// Every single flipped byte of an unsigned bundle, and of a signed one while the public key is
// set, fails the open.
TEST_F(Bundle, AnyFlippedByteFailsTheOpen) {
  auto pair = crypto::Ed25519GenerateKeyPair();
  ASSERT_TRUE(pair);
  const std::vector<BundleEntry> entries = {{"a.txt", "text", "alpha"}, {"b.bytes", "bytes", kBinary}};
  const std::string plain = BuildBundle("flip", entries);
  const std::string signedFile = BuildBundle("flip", entries, kBundleKey, pair->privateKey);
  // The unsigned file has to come first: once the public key is set, it would be refused for
  // lacking a signature, whatever byte was flipped.
  for (const std::string* file : {&plain, &signedFile}) {
    if (file == &signedFile) { ASSERT_TRUE(AssetBundle::SetContentPublicKey(pair->publicKey)); }
    ASSERT_TRUE(AssetBundle::LoadFromMemory(*file));
    // The intact file was loaded to show that it opens. It must go again, or a flipped copy could
    // be refused as a duplicate instead of for its damage.
    AssetBundle::UnloadAllAssetBundles(true);
    test::LogCapture log;
    for (size_t i = 0; i < file->size(); ++i) {
      // XOR with a nonzero mask changes the byte whatever its value, here in its lowest and in its
      // highest bit.
      for (unsigned char bit : {0x01, 0x80}) {
        std::string bad = *file;
        bad[i] = static_cast<char>(bad[i] ^ bit);
        ASSERT_FALSE(AssetBundle::LoadFromMemory(bad)) << "byte " << i << " of " << file->size();
      }
    }
    // Two flips per byte, each logging exactly one error: a file of 300 bytes would give 600.
    EXPECT_EQ(log.Count(LogType::Error), static_cast<int>(2 * file->size()));
  }
}

TEST_F(Bundle, SignatureIsCheckedWhileThePublicKeyIsSet) {
  auto team = crypto::Ed25519GenerateKeyPair();
  auto other = crypto::Ed25519GenerateKeyPair();
  ASSERT_TRUE(team && other);
  const std::vector<BundleEntry> entries = {{"entergate", "text", "return 1"}};
  const std::string unsignedFile = BuildBundle("gate", entries);
  const std::string signedFile = BuildBundle("gate", entries, kBundleKey, team->privateKey);
  const std::string wronglySigned = BuildBundle("gate", entries, kBundleKey, other->privateKey);

  // Without a public key only the encryption is checked.
  for (const auto* f : {&unsignedFile, &signedFile, &wronglySigned}) {
    auto b = AssetBundle::LoadFromMemory(*f);
    ASSERT_TRUE(b);
    b->Unload(true);
  }

  // The key is accepted as Base64 text here and as raw bytes further down.
  ASSERT_TRUE(AssetBundle::SetContentPublicKey(crypto::Base64Encode(team->publicKey)));
  EXPECT_TRUE(AssetBundle::HasContentPublicKey());
  {
    test::LogCapture log;
    EXPECT_FALSE(AssetBundle::LoadFromMemory(unsignedFile));
    EXPECT_TRUE(log.Contains("AssetBundle->Failed to load 'gate': bundle is not signed", LogType::Error));
    EXPECT_FALSE(AssetBundle::LoadFromMemory(wronglySigned));
    EXPECT_TRUE(log.Contains("AssetBundle->Failed to load 'gate': signature does not verify", LogType::Error));
  }
  auto b = AssetBundle::LoadFromMemory(signedFile);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->isSigned());
  EXPECT_EQ(b->LoadTextAsset("EnterGate")->bytes, "return 1");
  b->Unload(true);

  // Raw form; an unusable key refuses everything instead of checking nothing.
  EXPECT_TRUE(AssetBundle::SetContentPublicKey(team->publicKey));
  EXPECT_TRUE(AssetBundle::LoadFromMemory(signedFile));
  // Clears the list, so that the refusal after the unusable key cannot be a duplicate error.
  AssetBundle::UnloadAllAssetBundles(false);
  test::LogCapture log;
  EXPECT_FALSE(AssetBundle::SetContentPublicKey("not a key"));
  EXPECT_TRUE(log.Contains("content public key", LogType::Error));
  EXPECT_FALSE(AssetBundle::LoadFromMemory(signedFile));
  EXPECT_TRUE(AssetBundle::SetContentPublicKey(""));
  EXPECT_FALSE(AssetBundle::HasContentPublicKey());
  EXPECT_TRUE(AssetBundle::LoadFromMemory(unsignedFile));
}

TEST_F(Bundle, SameFilesLoadedTwiceAreRefused) {
  test::WriteAll(dir / "ui.abpack", BuildBundle("ui.abpack", EveryType()));
  test::WriteAll(dir / "copy.abpack", test::ReadAll(dir / "ui.abpack"));
  // The folder must exist because the path below goes through "sub/..", which the file system may
  // resolve step by step.
  std::filesystem::create_directories(dir / "sub");
  auto first = AssetBundle::LoadFromFile(dir / "ui.abpack");
  ASSERT_TRUE(first);
  test::LogCapture log;
  // Another spelling of the path of the loaded file. The error quotes it as the caller wrote it,
  // not in a normalised form.
  const std::string other = dir.path() + "/./sub/../ui.abpack";
  EXPECT_FALSE(AssetBundle::LoadFromFile(other));
  EXPECT_TRUE(log.Contains("The AssetBundle '" + other +
                               "' can't be loaded because another AssetBundle with the same files is already loaded.",
                           LogType::Error));
  // The same bundle from another file or from memory is the same bundle.
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "copy.abpack"));
  EXPECT_FALSE(AssetBundle::LoadFromMemory(test::ReadAll(dir / "ui.abpack")));
  // A bundle from memory has no path, so the message uses the name stored in its header.
  EXPECT_TRUE(log.Contains("The AssetBundle 'ui.abpack' can't be loaded"));
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);

  // Unloading removes the bundle from the list even when its assets are kept, so the same file can
  // be opened again.
  first->Unload(false);
  EXPECT_TRUE(AssetBundle::LoadFromFile(other));
}

TEST_F(Bundle, UnloadKeepsOrReleasesTheLoadedAssets) {
  auto a = AssetBundle::LoadFromMemory(BuildBundle("a", EveryType()));
  // The same entries built under another name make a different bundle, so both can be loaded
  // together.
  auto b = AssetBundle::LoadFromMemory(BuildBundle("b", EveryType()));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), (std::vector<std::shared_ptr<AssetBundle>>{a, b}));
  // Both assets are taken before any unload, so that the two ways of unloading can be compared on
  // them.
  auto fromA = a->LoadAsset("assets/hostlua/lua/game/main.lua");
  auto fromB = b->LoadAsset("assets/hostlua/lua/game/main.lua");

  a->Unload(false);
  EXPECT_TRUE(a->isUnloaded());
  EXPECT_EQ(fromA->bytes, "print('hello')\n");  // the holder keeps it
  EXPECT_FALSE(fromA->unloaded);
  test::LogCapture log;
  // After Unload(false) the bundle object still exists but serves nothing more: loads log an
  // error, and the name and asset lists are empty.
  EXPECT_FALSE(a->LoadAsset("assets/data/blob.bytes"));
  EXPECT_TRUE(log.Contains("AssetBundle->The AssetBundle 'a' has been unloaded", LogType::Error));
  EXPECT_FALSE(a->Contains("assets/data/blob.bytes"));
  EXPECT_TRUE(a->GetAllAssetNames().empty());
  EXPECT_TRUE(a->LoadAllAssets().empty());
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), (std::vector<std::shared_ptr<AssetBundle>>{b}));

  AssetBundle::UnloadAllAssetBundles(true);
  EXPECT_TRUE(b->isUnloaded());
  // Unloading with true also empties the assets already given out. The holder's pointer stays
  // valid, but the object is marked unloaded and its bytes are gone.
  EXPECT_TRUE(fromB->unloaded);
  EXPECT_TRUE(fromB->bytes.empty());
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  // The first unload decided the fate of the assets, so passing true now does not take fromA back
  // from its holder.
  a->Unload(true);  // a second unload does nothing
  EXPECT_FALSE(fromA->unloaded);
}

TEST_F(Bundle, CreateRequestCompletesOverFramesAndIsAwaitable) {
  test::WriteAll(dir / "async.abpack", BuildBundle("async.abpack", EveryType()));
  auto req = AssetBundle::LoadFromFileAsync(dir / "async.abpack");
  AssetBundle::ClearDecryptKey();  // the key in force when the request started is used
  EXPECT_FALSE(req->IsDone());
  EXPECT_FALSE(req->assetBundle());

  std::vector<std::string> seen;
  // The coroutine takes the request by value, so its frame keeps the request alive while it waits.
  // The output is only a reference, so the vector must outlive the routine.
  auto waiter = [](std::shared_ptr<AssetBundleCreateRequest> r, std::vector<std::string>& out) -> Routine {
    co_await r;
    out.push_back(r->assetBundle() ? r->assetBundle()->name() : "null");
  };
  app().Routines().Start(waiter(req, seen), nullptr);
  bool called = false;
  req->OnCompleted([&] { called = true; });

  // At least one frame is needed, because a request is completed by stepping the application and
  // not inside the call that makes it.
  EXPECT_GE(StepUntilDone(req), 1);
  ASSERT_TRUE(req->IsDone());
  EXPECT_TRUE(called);
  EXPECT_EQ(req->progress(), 1.0f);
  ASSERT_TRUE(req->assetBundle());
  EXPECT_EQ(req->assetBundle()->LoadAsset("assets/ui/atlas.png#coin.png")->bytes, "coin");
  EXPECT_EQ(seen, (std::vector<std::string>{"async.abpack"}));  // resumed in the same frame
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

TEST_F(Bundle, CreateRequestFailuresAndMemoryRequests) {
  const std::string file = BuildBundle("mem", EveryType());
  // Two requests for the same bundle: the first to be published wins.
  auto first = AssetBundle::LoadFromMemoryAsync(file);
  auto second = AssetBundle::LoadFromMemoryAsync(file);
  // The 50 bytes end inside the header but after its name: in the layout SealUnchecked builds, the
  // fields up to the body size take 37 bytes for "mem" and 64 more follow. So the error can still
  // name the bundle.
  auto broken = AssetBundle::LoadFromMemoryAsync(file.substr(0, 50));
  // The capture starts after the requests are made and still has to catch their errors, since the
  // outcomes are reported while frames are stepped.
  test::LogCapture log;
  StepUntilDone(first);
  StepUntilDone(second);
  StepUntilDone(broken);
  // The '!' turns each pointer into a bool, so the comparison holds when just one is null. Which
  // one wins is left open.
  EXPECT_NE(!first->assetBundle(), !second->assetBundle());  // exactly one of them
  EXPECT_TRUE(log.Contains("The AssetBundle 'mem' can't be loaded because another AssetBundle"));
  EXPECT_FALSE(broken->assetBundle());
  EXPECT_TRUE(log.Contains("AssetBundle->Failed to load 'mem': truncated header", LogType::Error));

  auto missing = AssetBundle::LoadFromFileAsync(dir / "none.abpack");
  StepUntilDone(missing);
  EXPECT_FALSE(missing->assetBundle());
  EXPECT_TRUE(log.Contains("none.abpack': cannot read the file", LogType::Error));
}

TEST_F(Bundle, AssetRequestsCompleteOnTheNextFrame) {
  auto b = AssetBundle::LoadFromMemory(BuildBundle("assets", EveryType()));
  ASSERT_TRUE(b);
  auto one = b->LoadAssetAsync("assets/config/game.json");
  // The entry exists but has another type. The request still completes, with no asset, rather than
  // staying pending.
  auto typed = b->LoadAssetAsync("assets/config/game.json", "texture");
  auto subs = b->LoadAssetWithSubAssetsAsync("atlas");
  auto all = b->LoadAllAssetsAsync();
  EXPECT_FALSE(one->IsDone());
  EXPECT_EQ(one->progress(), 0.0f);
  // A single step completes all four requests, whatever they ask for.
  app().Step(1.0 / 60.0);
  // The list holds addresses, so the shared pointers are not copied.
  for (const auto* r : {&one, &typed, &subs, &all}) EXPECT_TRUE((*r)->IsDone());
  ASSERT_TRUE(one->asset());
  EXPECT_EQ(one->asset()->bytes, R"({"reels":5})");
  EXPECT_EQ(one->allAssets().size(), 1u);
  EXPECT_FALSE(typed->asset());
  EXPECT_TRUE(typed->allAssets().empty());
  EXPECT_EQ(subs->allAssets().size(), 3u);
  // When a request yields several assets, asset() gives the main one, which comes first in
  // allAssets().
  EXPECT_EQ(subs->asset()->name, "assets/ui/atlas.png");
  EXPECT_EQ(all->allAssets().size(), EveryType().size());

  // A bundle unloaded before the request runs gives nothing.
  auto late = b->LoadAssetAsync("assets/config/game.json");
  // Unloads between the request and the step that would serve it, so the request has to look at
  // the bundle's state when it runs.
  b->Unload(true);
  test::LogCapture log;
  app().Step(1.0 / 60.0);
  EXPECT_TRUE(late->IsDone());
  EXPECT_FALSE(late->asset());
  // Assets delivered by an earlier request are released by Unload(true) as well, just like those
  // from a direct load.
  EXPECT_TRUE(one->asset()->unloaded);
}

}  // namespace
