#pragma once
// The socket frame, both ways, and the receive parser. Plain code over bytes: no engine, no I/O,
// so it can be fuzzed and measured on its own.
//
//   offset 0  marker 3
//          1  0 on send, not checked on receive
//          2  L, the whole frame length, big-endian (16 + body length)
//          4  int32 little-endian 0
//          8  int32 little-endian id
//         12  int32 little-endian subid
//         16  body
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SocketFrame {
  static constexpr uint8_t kMarker = 3;
  static constexpr size_t kHeaderSize = 16;
  static constexpr size_t kMaxLength = 65535;  // L is 16 bits
  static constexpr size_t kMaxBody = kMaxLength - kHeaderSize;
  static constexpr size_t kReadSize = 8192;  // one socket read
  // More unframed bytes than the largest frame plus one read: the stream is out of step.
  static constexpr size_t kMaxBuffered = kMaxLength + kReadSize;

  // The frame of one message; nothing when the body does not fit a frame.
  static std::optional<std::string> Encode(int32_t id, int32_t subid, std::string_view body);
};

// Receive buffer and parser: bytes are appended, every whole frame is handed out (the L − 4 bytes
// after the length: the three int32 fields and the body), and the unread rest is kept for the
// next call. A first byte other than 3 is reported once per call with the byte after it; those
// two bytes are dropped and parsing stops until more bytes arrive.
class SocketFrameParser {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void OnFrame(const uint8_t* data, size_t size) = 0;
    virtual void OnDirty(uint8_t b0, uint8_t b1) = 0;
    // The parser's own buffer, which held the frames just handed out, is about to change: a
    // sink that kept pointers into them copies the bytes now. Frames parsed from the caller's
    // bytes stay valid until Feed returns.
    virtual void Settle() {}
  };
  enum class Status {
    Ok,
    BadLength,  // a frame length below the header size; `value` is that length
    Overflow,   // more than kMaxBuffered bytes without a frame; `value` is the buffered size
  };
  struct Result {
    Status status = Status::Ok;
    size_t value = 0;
    bool ok() const { return status == Status::Ok; }
  };

  // Frames before a bad length are still handed out. After a failure the buffer is empty.
  // S is Sink or a class derived from it (a final OnFrame is called directly).
  template <class S>
  Result Feed(const uint8_t* data, size_t size, S& sink);
  size_t buffered() const { return buffer_.size() - head_; }
  void Clear() {
    buffer_.clear();
    head_ = 0;
  }

 private:
  // Hands out the whole frames of p[0..n) and returns how many bytes were consumed; *dirty
  // tells that a dirty byte stopped it.
  template <class S>
  static size_t ParseFrames(const uint8_t* p, size_t n, S& sink, Result& result, bool* dirty);

  std::vector<uint8_t> buffer_;
  size_t head_ = 0;  // bytes of buffer_ already parsed; dropped once they are the larger part
};

template <class S>
size_t SocketFrameParser::ParseFrames(const uint8_t* p, size_t n, S& sink, Result& result, bool* dirty) {
  size_t pos = 0;
  while (n - pos >= 5) {
    uint8_t b0 = p[pos];
    uint8_t b1 = p[pos + 1];
    if (b0 != SocketFrame::kMarker) {
      sink.OnDirty(b0, b1);
      *dirty = true;
      return pos + 2;
    }
    size_t length = static_cast<size_t>(p[pos + 2]) << 8 | p[pos + 3];
    if (length < SocketFrame::kHeaderSize) {
      result = {Status::BadLength, length};
      return pos;
    }
    if (n - pos < length) return pos;  // the rest has not arrived
    sink.OnFrame(p + pos + 4, length - 4);
    pos += length;
  }
  return pos;
}

template <class S>
SocketFrameParser::Result SocketFrameParser::Feed(const uint8_t* data, size_t size, S& sink) {
  Result result;
  bool dirty = false;
  size_t used = 0;  // bytes of data taken
  // A held-back frame is completed with just the bytes it lacks; the rest is parsed in place.
  while (buffered() > 0) {
    while (used < size) {
      const uint8_t* held = buffer_.data() + head_;
      size_t have = buffered();
      size_t need = 5;
      if (have >= 4 && held[0] == SocketFrame::kMarker) {
        size_t length = static_cast<size_t>(held[2]) << 8 | held[3];
        if (length >= SocketFrame::kHeaderSize) need = length;
      }
      if (have >= need) break;
      size_t take = std::min(need - have, size - used);
      buffer_.insert(buffer_.end(), data + used, data + used + take);
      used += take;
    }
    if (buffered() >= 5) {
      head_ += ParseFrames<S>(buffer_.data() + head_, buffered(), sink, result, &dirty);
      sink.Settle();
    }
    if (!result.ok()) {
      Clear();
      return result;
    }
    if (buffered() == 0) {
      Clear();
      break;
    }
    if (dirty || used == size) {
      // Parsing stops for this call (a dirty byte), or everything is in: the rest waits.
      buffer_.insert(buffer_.end(), data + used, data + size);
      if (head_ > buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
      }
      if (buffered() > SocketFrame::kMaxBuffered) {
        result = {Status::Overflow, buffered()};
        Clear();
      }
      return result;
    }
  }
  size_t rest = size - used;
  size_t consumed = rest == 0 ? 0 : ParseFrames<S>(data + used, rest, sink, result, &dirty);
  if (!result.ok()) {
    Clear();
    return result;
  }
  buffer_.assign(data + used + consumed, data + size);
  head_ = 0;
  if (buffered() > SocketFrame::kMaxBuffered) {
    result = {Status::Overflow, buffered()};
    Clear();
  }
  return result;
}
