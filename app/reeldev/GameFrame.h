#pragma once
// Frames of the TCP game protocol: marker byte 3, a 0 byte, the big-endian uint16 total length
// (head included), then three little-endian int32 (0, id, subid) and the body.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GameFrame {
  static constexpr uint8_t kMarker = 3;
  static constexpr size_t kHeadSize = 16;
  static constexpr size_t kMaxBody = 0xFFFF - kHeadSize;

  int32_t id = 0;
  int32_t subid = 0;
  std::string body;

  // The wire bytes; nullopt when the body does not fit in one frame.
  std::optional<std::string> Encode() const;
};

// Cuts a byte stream into frames. Bytes are fed as they arrive; Next hands out whole frames.
class GameFrameReader {
 public:
  enum class Result { Frame, NeedMore, BadMarker, BadLength };

  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // Frame fills out and drops its bytes; the two errors leave the stream unusable.
  Result Next(GameFrame& out);
  // The head bytes of the failing frame, for the log line.
  uint8_t marker() const { return buffer_.empty() ? 0 : static_cast<uint8_t>(buffer_[0]); }
  size_t declaredLength() const;

 private:
  std::string buffer_;
};
