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
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SocketFrame {
  static constexpr uint8_t kMarker = 3;
  static constexpr size_t kHeaderSize = 16;
  static constexpr size_t kMaxLength = 65535;                 // L is 16 bits
  static constexpr size_t kMaxBody = kMaxLength - kHeaderSize;
  static constexpr size_t kReadSize = 8192;                   // one socket read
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
  Result Feed(const uint8_t* data, size_t size, Sink& sink);
  size_t buffered() const { return buffer_.size() - head_; }
  void Clear() {
    buffer_.clear();
    head_ = 0;
  }

 private:
  std::vector<uint8_t> buffer_;
  size_t head_ = 0;  // bytes of buffer_ already parsed; dropped once they are the larger part
};
