/*
 * Exercises the synchronous file side of FileMaster: saving, reading, deleting, hashing, splitting
 * paths and loading built-in resources. The tests share the one global instance, and those that
 * touch the disk work in a temp folder of their own. Two ways of failing are kept apart: saving
 * throws to the caller, while directory creation logs an error and returns. Reads and hashes of a
 * missing file give empty text or nullopt, and that result can be passed straight on to the hash
 * functions.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/FileMaster.h"
#include "engine/base/Paths.h"
#include "support/OpensslCli.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class FileMasterTest : public ::testing::Test {
 protected:
  FileMaster& fm = *FileMaster::Instance();
  test::TempDir dir;
};

// Known SHA-1 results in lower case, so comparing with them also pins the letter case of the
// output.
const char* kSha1Empty = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
const char* kSha1Abc = "a9993e364706816aba3e25717850c26c9cd0d89d";

}  // namespace

TEST_F(FileMasterTest, InstanceIsOne) { EXPECT_EQ(FileMaster::Instance(), &fm); }

TEST_F(FileMasterTest, SaveCreatesFoldersAndReplacesAndReadsBack) {
  std::string path = dir / "a/b/c/ver.txt";
  fm.SaveFileWithText(path, "first version, long text");
  // One newline, two characters of three UTF-8 bytes and one newline make the 8 bytes checked
  // below. The text is shorter than the first version, so any leftover of the old file would show.
  fm.SaveFileWithText(path, "\n\xE4\xB8\x8B\xE8\xBD\xBD\n");
  EXPECT_EQ(fm.ReadFileText(path), "\n\xE4\xB8\x8B\xE8\xBD\xBD\n");
  EXPECT_EQ(fm.ReadFileBytes(path), "\n\xE4\xB8\x8B\xE8\xBD\xBD\n");
  EXPECT_EQ(fm.GetFileLength(path), 8);
  EXPECT_TRUE(fm.IsFileExists(path));
  EXPECT_TRUE(fm.IsDirectoryExists(dir / "a/b/c"));
  EXPECT_FALSE(fm.IsFileExists(dir / "a/b/c")) << "a folder is not a file";

  // Binary bytes survive, a byte-order mark is dropped from the text form only.
  test::WriteAll(dir / "bom.txt", "\xEF\xBB\xBFhi\0x");
  // The explicit length is needed: built from the bare literal, the string would end at its
  // leading zero byte and be empty.
  test::WriteAll(dir / "bin", std::string("\0\xFF\x01", 3));
  EXPECT_EQ(fm.ReadFileText(dir / "bom.txt"), "hi");
  EXPECT_EQ(fm.ReadFileBytes(dir / "bin"), std::string("\0\xFF\x01", 3));
}

TEST_F(FileMasterTest, SaveFailuresReachTheCaller) {
  test::WriteAll(dir / "file", "x");
  // "file" is a regular file, so no folder can be made beneath it.
  EXPECT_ANY_THROW(fm.SaveFileWithText(dir / "file/sub/v.txt", "x"));
  EXPECT_ANY_THROW(fm.SaveFileWithText(dir.path(), "x"));  // a folder
}

TEST_F(FileMasterTest, MissingAndEmptyPathsGiveNeutralResultsQuietly) {
  test::LogCapture log;
  std::string missing = dir / "missing.bin";
  // An empty path, a missing file and a folder must be handled alike. The optional results are
  // nullopt, not empty bytes, so callers can tell "no file" from "empty file".
  for (const std::string& p : {std::string(), missing, dir.path()}) {
    EXPECT_EQ(fm.ReadFileBytes(p), std::nullopt) << p;
    EXPECT_EQ(fm.ReadFileText(p), "") << p;
    EXPECT_EQ(fm.ComputeFileHash(p), "") << p;
    EXPECT_EQ(fm.ComputeFileHashBytes(p), std::nullopt) << p;
    EXPECT_EQ(fm.GetFileLength(p), 0) << p;
    EXPECT_FALSE(fm.IsFileExists(p)) << p;
    fm.DeleteFile(p);
  }
  EXPECT_FALSE(fm.IsDirectoryExists(""));
  fm.CreateDirectory("");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path())) << "DeleteFile leaves folders alone";
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(FileMasterTest, GuardedFailuresAreLoggedAsErrors) {
  test::WriteAll(dir / "file", "x");
  test::LogCapture log;
  fm.CreateDirectory(dir / "file/sub");  // a file stands in the way
  EXPECT_FALSE(fm.IsDirectoryExists(dir / "file/sub"));
  // Asserted rather than expected, because the next line reads entry 0 and must not run on an
  // empty list.
  ASSERT_EQ(log.Count(engine::LogType::Error), 1);
  EXPECT_NE(log.entries()[0].text.find("file/sub"), std::string::npos) << log.entries()[0].text;

  fm.CreateDirectory(dir / "x/y/z");
  EXPECT_TRUE(fm.IsDirectoryExists(dir / "x/y/z"));
  fm.DeleteFile(dir / "file");
  EXPECT_FALSE(fm.IsFileExists(dir / "file"));
}

TEST_F(FileMasterTest, HashesOfBytes) {
  // No bytes at all give an empty text, whereas zero-length input has a real digest.
  EXPECT_EQ(fm.ComputeHash(std::nullopt), "");
  EXPECT_EQ(fm.ComputeHash(""), kSha1Empty) << "empty bytes are not none";
  EXPECT_EQ(fm.ComputeHash(std::string("abc")), kSha1Abc);
  // A repeat after other input would differ if state were left over from the earlier calls.
  EXPECT_EQ(fm.ComputeHash("abc"), kSha1Abc) << "the one engine is reused";
  EXPECT_EQ(fm.ComputeHashBytes(std::nullopt), std::nullopt);
  auto raw = fm.ComputeHashBytes("abc");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->size(), 20u);
  EXPECT_EQ(FileMaster::BytesToHexString(*raw), kSha1Abc);
  // Small bytes keep their leading zero, so 0x0f becomes "0f" and the text is exactly twice as
  // long as the input.
  EXPECT_EQ(FileMaster::BytesToHexString(std::string("\x00\x0f\xf0\xff", 4)), "000ff0ff");
}

TEST_F(FileMasterTest, FileHashMatchesOpensslDgst) {
  REQUIRE_OPENSSL_CLI();
  std::string data;
  // The i / 256 term shifts the pattern by one every 256 bytes: index 0 gives 0 and index 256
  // gives 1793, which is 1 as a byte. Blocks read twice or in the wrong order would therefore
  // change the hash.
  for (int i = 0; i < 300000; ++i) data.push_back(static_cast<char>(i * 7 + i / 256));
  test::WriteAll(dir / "bundle.ab", data);
  test::WriteAll(dir / "empty", "");
  auto r = test::RunCommand("openssl dgst -sha1 -r " + test::Quote(dir / "bundle.ab"));
  ASSERT_EQ(r.code, 0);
  // With -r the digest comes first on the line, followed by the file name; 40 hex digits are the
  // 20 bytes of SHA-1.
  std::string expected = r.out.substr(0, 40);
  EXPECT_EQ(fm.ComputeFileHash(dir / "bundle.ab"), expected);
  EXPECT_EQ(fm.ComputeHash(data), expected);
  EXPECT_EQ(FileMaster::BytesToHexString(*fm.ComputeFileHashBytes(dir / "bundle.ab")), expected);
  EXPECT_EQ(fm.ComputeFileHash(dir / "empty"), kSha1Empty);
  // Bytes read from a file feed straight in; a missing file is none.
  EXPECT_EQ(fm.ComputeHash(fm.ReadFileBytes(dir / "bundle.ab")), expected);
  EXPECT_EQ(fm.ComputeHash(fm.ReadFileBytes(dir / "missing")), "");
}

// The results come from the path text alone, as these files need not exist. A trailing slash means
// an empty name, a file directly under the root keeps "/" as its folder, and the root itself gives
// two empty parts.
TEST_F(FileMasterTest, PathParts) {
  struct Case {
    const char *path, *folder, *name;
  } cases[] = {
      {"/data/dl/lua/main.ab", "/data/dl/lua", "main.ab"},
      {"main.ab", "", "main.ab"},
      {"/data/dl/", "/data/dl", ""},
      {"/main.ab", "/", "main.ab"},
      {"/", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fm.GetDirectoryName(c.path), c.folder) << c.path;
    EXPECT_EQ(fm.GetFileNameWithPath(c.path), c.name) << c.path;
  }
}

TEST_F(FileMasterTest, BuiltInResources) {
  // The path is global to the process, so it is kept here and put back at the end for later tests.
  std::string saved = engine::Paths::StreamingAssetsPath();
  engine::Paths::SetStreamingAssetsPath(dir / "package");
  test::WriteAll(dir / "package/Resources/EnterGate.lua.txt", "print('boot')");
  test::WriteAll(dir / "package/Resources/ui/bg.png", "PNG");
  EXPECT_EQ(fm.LoadResourcesText("EnterGate"), "print('boot')");
  // The picture exists but is not text, so the text call gives the same empty result as for a
  // missing name; LoadResourcesAsset does find it.
  EXPECT_EQ(fm.LoadResourcesText("ui/bg"), "");
  EXPECT_EQ(fm.LoadResourcesText("missing"), "");
  auto asset = fm.LoadResourcesAsset("ui/bg");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->type, "texture");
  EXPECT_EQ(fm.LoadResourcesAsset("missing"), nullptr);
  engine::Paths::SetStreamingAssetsPath(saved);
}
