#include "content/BackgroundHash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "support/TempDir.h"

namespace {

std::string Wait(downloads::BackgroundSha1& h) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!h.done() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  return engine::crypto::HexEncode(h.digest());
}

TEST(BackgroundSha1Test, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  downloads::BackgroundSha1 abc;
  abc.Update("a");
  abc.Update("bc");
  EXPECT_EQ(abc.digest(), "") << "no digest before Finish";
  abc.Finish();
  EXPECT_EQ(Wait(abc), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(abc.length(), 3);

  downloads::BackgroundSha1 empty;
  empty.Finish();
  EXPECT_EQ(Wait(empty), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

  // Several bodies at once, fed in pieces of every size while the worker hashes.
  std::string body;
  for (int i = 0; i < 300000; ++i) body += static_cast<char>(i * 131 % 251);
  std::vector<downloads::BackgroundSha1> many(4);
  size_t off = 0;
  for (size_t piece = 1; off < body.size(); piece = piece * 3 % 20011 + 1) {
    size_t n = std::min(piece, body.size() - off);
    for (auto& h : many) h.Update(std::string_view(body).substr(off, n));
    off += n;
  }
  const std::string want = engine::crypto::HexEncode(engine::crypto::Sha1Digest(body));
  for (auto& h : many) h.Finish();
  for (auto& h : many) EXPECT_EQ(Wait(h), want);
}

// The writer only says how much of the file is in; the hashing thread reads it back while it
// grows, in pieces that need not match the writer's.
TEST(BackgroundSha1Test, AGrowingFileIsHashedFromWhatIsInIt) {
  test::TempDir dir;
  const std::string path = dir / "body";
  std::string body;
  for (int i = 0; i < 900000; ++i) body += static_cast<char>(i * 131 % 251);
  downloads::BackgroundSha1 grown(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::setvbuf(f, nullptr, _IONBF, 0);
  size_t off = 0;
  for (size_t piece = 1; off < body.size(); piece = piece * 7 % 120011 + 1) {
    size_t n = std::min(piece, body.size() - off);
    ASSERT_EQ(std::fwrite(body.data() + off, 1, n, f), n);
    off += n;
    grown.Stored(static_cast<int64_t>(off));
  }
  EXPECT_EQ(grown.digest(), "") << "no digest before Finish";
  grown.Finish();
  EXPECT_EQ(Wait(grown), engine::crypto::HexEncode(engine::crypto::Sha1Digest(body)));
  EXPECT_EQ(grown.error(), "");
  EXPECT_EQ(grown.length(), static_cast<int64_t>(body.size()));
  std::fclose(f);

  downloads::BackgroundSha1 empty(dir / "never-written");
  empty.Finish();
  EXPECT_EQ(Wait(empty), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

  // A file that is gone or shorter than said gives no digest and says why.
  struct Case {
    std::string file;
    int64_t stored;
    std::string why;
  };
  for (const Case& c : {Case{"missing", 10, "No such file"}, Case{"body", 900001, "shorter"}}) {
    downloads::BackgroundSha1 bad(dir / c.file);
    bad.Stored(c.stored);
    bad.Finish();
    EXPECT_EQ(Wait(bad), "") << c.file;
    EXPECT_NE(bad.error().find(c.why), std::string::npos) << bad.error();
  }

  // Pieces hashed after the file jobs: nothing of what was read from the files joins them.
  downloads::BackgroundSha1 abc;
  abc.Update("abc");
  abc.Finish();
  EXPECT_EQ(Wait(abc), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
