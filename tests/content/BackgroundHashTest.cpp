#include "content/BackgroundHash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"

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

}  // namespace
