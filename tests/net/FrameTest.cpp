/*
 * Checks socket framing and binary reading against bytes laid out by hand. The frame tests encode
 * frames and feed streams, cut into reads of many sizes, to a parser whose sink records the
 * payloads and dirty-byte reports. Bytes left over from one read stay in the parser and affect the
 * next, so each stream gets a fresh parser. Batched output must match what the plain parser hands
 * out. The reader tests take values in sequence and require a failed read to throw without moving
 * the position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "SocketTestSupport.h"
#include "net/BinaryReader.h"
#include "net/FrameBatch.h"
#include "net/SocketFrame.h"

using sockettest::PrefixedString;
using sockettest::RawFrame;

namespace {

struct Recorder : SocketFrameParser::Sink {
  std::vector<std::string> frames;
  std::vector<std::pair<int, int>> dirty;
  void OnFrame(const uint8_t* data, size_t size) override {
    frames.emplace_back(reinterpret_cast<const char*>(data), size);
  }
  void OnDirty(uint8_t b0, uint8_t b1) override { dirty.emplace_back(b0, b1); }
};

// Passes the size explicitly because frame headers hold zero bytes. Successive calls with the same
// parser act as successive reads of one connection.
SocketFrameParser::Result Feed(SocketFrameParser& p, const std::string& bytes, Recorder& r) {
  return p.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), r);
}

// What the parser hands out for a frame: everything after the length.
std::string Payload(const std::string& frame) { return frame.substr(4); }

// The length is big-endian and counts the whole frame: 16 header bytes plus the body, so 20 or 00
// 14 for "body". The two numbers follow four zero bytes, low byte first, which turns -2 into fe ff
// ff ff.
TEST(SocketFrameTest, EncodeWritesBigEndianLengthAndLittleEndianFields) {
  auto f = SocketFrame::Encode(0x01020304, -2, "body");
  ASSERT_TRUE(f);
  // The explicit 20 is needed because the literal holds zero bytes; without it the string would
  // end after the first 03.
  const std::string want(
      "\x03\x00\x00\x14"
      "\x00\x00\x00\x00"
      "\x04\x03\x02\x01"
      "\xfe\xff\xff\xff"
      "body",
      20);
  EXPECT_EQ(*f, want);
  EXPECT_EQ(*f, RawFrame(0x01020304, -2, "body"));

  auto empty = SocketFrame::Encode(1, 2, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 16u);

  // A 16-bit length ends at 65,535, which leaves 65,519 bytes for the body after the 16 of the
  // header.
  std::string largest(SocketFrame::kMaxBody, 'x');
  auto max = SocketFrame::Encode(1, 2, largest);
  ASSERT_TRUE(max);
  EXPECT_EQ(static_cast<uint8_t>((*max)[2]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>((*max)[3]), 0xFF);
  EXPECT_FALSE(SocketFrame::Encode(1, 2, largest + "x")) << "a 65,536-byte frame would wrap its length";
}

// Byte streams cut into reads, and what must come out.
TEST(SocketFrameTest, ParserCases) {
  // The frames are 21, 16 and 316 bytes long. When 17 bytes of c follow a in one read, a comes out
  // and the 17 stay buffered, although c's header is complete.
  const std::string a = RawFrame(1, 2, "first");
  const std::string b = RawFrame(3, 4, "");
  const std::string c = RawFrame(5, 6, std::string(300, 'c'));
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> frames;
    std::vector<std::pair<int, int>> dirty;
    // Bytes still held after the last read. A dirty pair is dropped and what follows waits for the
    // next read, so 07 08 plus the 21 bytes of a leaves 21.
    size_t buffered;
  };
  const std::vector<Case> cases = {
      {"one frame", {a}, {Payload(a)}, {}, 0},
      {"three frames in one read", {a + b + c}, {Payload(a), Payload(b), Payload(c)}, {}, 0},
      {"second byte is not checked", {std::string("\x03\x55", 2) + a.substr(2)}, {Payload(a)}, {}, 0},
      {"4 bytes are never parsed", {a.substr(0, 4)}, {}, {}, 4},
      {"length larger than what arrived", {c.substr(0, 100)}, {}, {}, 100},
      {"rest arrives later", {c.substr(0, 100), c.substr(100)}, {Payload(c)}, {}, 0},
      {"frame and a partial one", {a + c.substr(0, 17)}, {Payload(a)}, {}, 17},
      {"dirty first byte keeps the bytes after the two", {"\x07\x08" + a}, {}, {{7, 8}}, a.size()},
      {"parsing resumes with the next read", {"\x07\x08" + a, b}, {Payload(a), Payload(b)}, {{7, 8}}, 0},
      {"dirty after a frame", {a + "\x09\x0a" + b}, {Payload(a)}, {{9, 10}}, b.size()},
      {"short dirty data is not looked at", {"\x07\x08\x09"}, {}, {}, 3},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    SocketFrameParser p;
    Recorder r;
    for (const auto& read : tc.reads) EXPECT_TRUE(Feed(p, read, r).ok());
    EXPECT_EQ(r.frames, tc.frames);
    EXPECT_EQ(r.dirty, tc.dirty);
    EXPECT_EQ(p.buffered(), tc.buffered);
  }
}

// The first frame has 16 + 8 = 24 bytes and the second 22. A cut at 24 or later must therefore
// yield the first frame at once, while the second needs the remaining bytes.
TEST(SocketFrameTest, FrameSplitAtEveryBytePositionComesOutOnceWhole) {
  const std::string stream = RawFrame(7, 8, "split me") + RawFrame(9, 10, "and me");
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    SocketFrameParser p;
    Recorder r;
    ASSERT_TRUE(Feed(p, stream.substr(0, cut), r).ok());
    size_t early = r.frames.size();
    EXPECT_EQ(early, cut >= 24 ? 1u : 0u);
    ASSERT_TRUE(Feed(p, stream.substr(cut), r).ok());
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0], Payload(RawFrame(7, 8, "split me")));
    EXPECT_EQ(r.frames[1], Payload(RawFrame(9, 10, "and me")));
    EXPECT_EQ(p.buffered(), 0u);
  }
}

TEST(SocketFrameTest, LargestFrameOverManyReads) {
  const std::string f = RawFrame(1, 1, std::string(SocketFrame::kMaxBody, 'z'));
  ASSERT_EQ(f.size(), 65535u);
  SocketFrameParser p;
  Recorder r;
  for (size_t off = 0; off < f.size(); off += SocketFrame::kReadSize)
    ASSERT_TRUE(Feed(p, f.substr(off, SocketFrame::kReadSize), r).ok());
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0], Payload(f));
}

// A length below 16 cannot even cover the header. The parser reports it and empties its buffer, so
// the good frame behind the bad one is lost too.
TEST(SocketFrameTest, LengthBelowHeaderIsOutOfStep) {
  for (uint16_t length : {0, 1, 4, 5, 15}) {
    SCOPED_TRACE(length);
    SocketFrameParser p;
    Recorder r;
    const std::string good = RawFrame(1, 2, "ok");
    auto res = Feed(p, good + RawFrame(0, 0, "", length) + good, r);
    EXPECT_EQ(res.status, SocketFrameParser::Status::BadLength);
    EXPECT_EQ(res.value, length);
    EXPECT_EQ(r.frames.size(), 1u) << "frames before the bad one still come out";
    EXPECT_EQ(p.buffered(), 0u);
  }
}

// Each read loses only two bytes to its dirty report, so the buffer grows by kReadSize - 2 until
// it would pass the limit. The overflowing read also reports a dirty pair but is not counted in
// reads, hence the + 1 below.
TEST(SocketFrameTest, DirtyStreamOverflowsInsteadOfGrowing) {
  SocketFrameParser p;
  Recorder r;
  const std::string garbage(SocketFrame::kReadSize, '\xee');
  int reads = 0;
  SocketFrameParser::Result res;
  while ((res = Feed(p, garbage, r)).ok()) {
    ASSERT_LE(p.buffered(), SocketFrame::kMaxBuffered);
    ASSERT_LT(++reads, 100);
  }
  EXPECT_EQ(res.status, SocketFrameParser::Status::Overflow);
  EXPECT_GT(res.value, SocketFrame::kMaxBuffered);
  EXPECT_EQ(r.dirty.size(), static_cast<size_t>(reads + 1)) << "one dirty report per read";
  EXPECT_EQ(p.buffered(), 0u);
}

// The batches of a stream cut into reads of every size hold the same messages, in order, as the
// parser hands out one by one, also after dirty bytes (which leave frames in its own buffer).
TEST(SocketFrameTest, BatchesHoldWhatTheParserHandsOut) {
  struct Batcher final : FrameBatcher {
    std::vector<std::pair<int, int>> dirty;
    void OnDirty(uint8_t b0, uint8_t b1) override { dirty.emplace_back(b0, b1); }
  };
  std::string stream;
  for (int i = 0; i < 40; ++i) {
    stream += RawFrame(i, -i, std::string(static_cast<size_t>(i * 7 % 50), static_cast<char>('a' + i % 26)));
    if (i % 13 == 5) stream += "\x07\x01";  // dirty bytes between frames
  }
  for (size_t read = 1; read <= 97; read += 3) {
    // Both parsers must see the same cuts, because where a read ends decides which frames a dirty
    // pair holds back.
    SocketFrameParser one, batched;
    Recorder expected;
    Batcher sink;
    std::vector<std::string> got;
    for (size_t off = 0; off < stream.size(); off += read) {
      const auto* p = reinterpret_cast<const uint8_t*>(stream.data()) + off;
      size_t n = std::min(read, stream.size() - off);
      ASSERT_TRUE(one.Feed(p, n, expected).ok());
      ASSERT_TRUE(batched.Feed(p, n, sink).ok());
      // A one-byte read rarely completes a frame, so an empty result is normal. Ending the walk
      // exactly at bytes.size() shows that the batch holds whole frames only.
      if (auto b = sink.Take()) {
        size_t at = 0;
        for (size_t i = 0; i < b->count; ++i, at += b->FrameLength(at)) got.emplace_back(b->Message(at));
        EXPECT_EQ(at, b->bytes.size());
      }
    }
    EXPECT_EQ(got, expected.frames) << "reads of " << read;
    EXPECT_EQ(sink.dirty, expected.dirty) << "reads of " << read;
    // Guards the comparison above, which would also pass if neither parser noticed the dirty
    // bytes.
    EXPECT_FALSE(expected.dirty.empty());
  }
}

// The values lie back to back without padding, so a read of the wrong width would shift those
// after it. 34 12 reads as 0x1234, and a boolean byte of 02 counts as true.
TEST(BinaryReaderTest, ReadsLittleEndianValues) {
  std::string bytes(
      "\x01\xff\x02\x34\x12\xfe\xff\x78\x56\x34\x12\xff\xff\xff\xff"
      "\x08\x07\x06\x05\x04\x03\x02\x01\xff\xff\xff\xff\xff\xff\xff\xff"
      "\x00\x00\xc0\x3f\x00\x00\x00\x00\x00\x00\x04\xc0",
      43);
  BinaryReader r(bytes);
  EXPECT_EQ(r.ReadByte(), 1);
  EXPECT_EQ(r.ReadSByte(), -1);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadUInt16(), 0x1234);
  EXPECT_EQ(r.ReadInt16(), -2);
  EXPECT_EQ(r.ReadInt32(), 0x12345678);
  EXPECT_EQ(r.ReadUInt32(), 0xFFFFFFFFu);
  EXPECT_EQ(r.ReadInt64(), 0x0102030405060708);
  EXPECT_EQ(r.ReadUInt64(), UINT64_MAX);
  EXPECT_EQ(r.ReadSingle(), 1.5f);
  EXPECT_EQ(r.ReadDouble(), -2.5);
  EXPECT_EQ(r.position(), r.length());
}

TEST(BinaryReaderTest, StringsBytesAndRest) {
  const std::string longText(200, 'L');  // needs a two-byte length
  // The length prefix carries seven bits per byte, low group first: 200 becomes c8 01, where the
  // high bit of c8 announces another byte.
  BinaryReader r(PrefixedString("héllo") + PrefixedString("") + PrefixedString(longText) + "raw" + "tail");
  EXPECT_EQ(r.ReadString(), "héllo");
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(r.ReadString(), longText);
  EXPECT_EQ(r.ReadBytes(3), "raw");
  EXPECT_EQ(r.ReadBytes(0), "");
  EXPECT_EQ(r.ReadToEnd(), "tail");
  EXPECT_EQ(r.ReadToEnd(), "");
  r.SetPosition(0);
  EXPECT_EQ(r.ReadString(), "héllo");
}

// The position must return to 0 even when a length prefix was already consumed. The prefix ff ff
// ff ff 0f decodes to -1, and six prefix bytes are more than a 32-bit length can use.
TEST(BinaryReaderTest, ReadingPastTheEndThrowsAndKeepsThePosition) {
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(BinaryReader&)> read;
  };
  const std::vector<Case> cases = {
      {"byte of nothing", "", [](BinaryReader& r) { r.ReadByte(); }},
      {"int32 of 3 bytes", "abc", [](BinaryReader& r) { r.ReadInt32(); }},
      {"double of 7 bytes", "1234567", [](BinaryReader& r) { r.ReadDouble(); }},
      {"bytes past the end", "abc", [](BinaryReader& r) { r.ReadBytes(4); }},
      {"negative count", "abc", [](BinaryReader& r) { r.ReadBytes(-1); }},
      {"string longer than the rest",
       "\x05"
       "abc",
       [](BinaryReader& r) { r.ReadString(); }},
      {"length prefix cut off", "\x80", [](BinaryReader& r) { r.ReadString(); }},
      {"length prefix of 6 bytes", "\x80\x80\x80\x80\x80\x01", [](BinaryReader& r) { r.ReadString(); }},
      {"negative string length", "\xff\xff\xff\xff\x0f", [](BinaryReader& r) { r.ReadString(); }},
      {"position past the end", "abc", [](BinaryReader& r) { r.SetPosition(4); }},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    BinaryReader r(tc.bytes);
    EXPECT_THROW(tc.read(r), std::out_of_range);
    EXPECT_EQ(r.position(), 0);
  }
}

}  // namespace
