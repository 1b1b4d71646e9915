// libFuzzer target: the socket receive parser and the message reader over hostile bytes.
//
// Input: bytes 0 and 1 pick the read size (1 .. 8192), byte 2 how often the rest repeats (1 .. 32,
// so that small inputs reach the buffer bound too); the rest is the received stream, fed in reads
// of that size. Every handed-out frame is read as a message would be (three int32 and a
// string), and a frame built from it must parse back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "net/BinaryReader.h"
#include "net/SocketFrame.h"

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("socket_frame", what); }

struct Check : SocketFrameParser::Sink {
  size_t frames = 0;
  void OnFrame(const uint8_t* data, size_t size) override {
    ++frames;
    if (size < SocketFrame::kHeaderSize - 4 || size > SocketFrame::kMaxLength - 4) Fail("frame size");
    BinaryReader r(data, size);
    try {
      (void)r.ReadInt32();  // 0 on the wire; receive does not check it
      int32_t id = r.ReadInt32();
      int32_t subid = r.ReadInt32();
      std::string body = r.ReadToEnd();
      auto frame = SocketFrame::Encode(id, subid, body);
      if (!frame) Fail("encode refused a received body");
      RoundTrip(*frame, id, subid, body);
      r.SetPosition(12);
      (void)r.ReadString();
    } catch (const std::out_of_range&) {}
  }
  void OnDirty(uint8_t, uint8_t) override {}

  static void RoundTrip(const std::string& frame, int32_t id, int32_t subid, const std::string& body) {
    struct One : SocketFrameParser::Sink {
      std::string got;
      int count = 0;
      void OnFrame(const uint8_t* d, size_t n) override {
        got.assign(reinterpret_cast<const char*>(d), n);
        ++count;
      }
      void OnDirty(uint8_t, uint8_t) override { Fail("dirty on an encoded frame"); }
    } one;
    SocketFrameParser p;
    if (!p.Feed(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), one).ok()) Fail("encoded frame rejected");
    if (one.count != 1 || p.buffered() != 0) Fail("encoded frame not parsed once");
    BinaryReader r(one.got);
    if (r.ReadInt32() != 0 || r.ReadInt32() != id || r.ReadInt32() != subid || r.ReadToEnd() != body)
      Fail("round trip");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t chunk = 1 + ((static_cast<size_t>(data[0]) << 8 | data[1]) % SocketFrame::kReadSize);
  size_t repeat = 1 + data[2] % 32;
  std::string stream;
  for (size_t i = 0; i < repeat; ++i) stream.append(reinterpret_cast<const char*>(data + 3), size - 3);
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
  SocketFrameParser parser;
  Check sink;
  for (size_t off = 0; off < stream.size();) {
    size_t n = stream.size() - off < chunk ? stream.size() - off : chunk;
    SocketFrameParser::Result r = parser.Feed(bytes + off, n, sink);
    off += n;
    if (parser.buffered() > SocketFrame::kMaxBuffered) Fail("buffer grew past the bound");
    if (!r.ok()) {
      if (parser.buffered() != 0) Fail("buffer kept after a failure");
      if (r.status == SocketFrameParser::Status::BadLength && r.value >= SocketFrame::kHeaderSize) Fail("bad length");
      parser.Clear();  // the connection would be closed here
    }
  }
  return 0;
}
