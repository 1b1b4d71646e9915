#pragma once
// The frames of one socket read, handed to the main thread as one event: the whole frames back
// to back, as they came. The connection copies a read's frames in one piece (they are contiguous
// in the read) and allocates per read, never per frame; the main thread walks the frames by
// their length fields and hands each message to the scripts through the connection's one reader.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/SocketFrame.h"

// What one connection has queued for the main thread and not delivered yet.
struct InboxMeter {
  std::atomic<size_t> messages{0};
  std::atomic<size_t> bytes{0};
};

struct FrameBatch {
  std::string bytes;  // whole frames, headers included
  size_t count = 0;   // frames in bytes
  std::shared_ptr<InboxMeter> meter;

  // The frame at this byte offset: its length, and its message (the L − 4 bytes after the
  // length field).
  size_t FrameLength(size_t offset) const {
    return static_cast<size_t>(static_cast<uint8_t>(bytes[offset + 2])) << 8 | static_cast<uint8_t>(bytes[offset + 3]);
  }
  std::string_view Message(size_t offset) const {
    return std::string_view(bytes).substr(offset + 4, FrameLength(offset) - 4);
  }
  // Byte offset after `frames` frames from offset.
  size_t Skip(size_t offset, size_t frames) const {
    for (size_t i = 0; i < frames; ++i) offset += FrameLength(offset);
    return offset;
  }
  // Takes delivered (or dropped) frames off the meter.
  void Delivered(size_t messages, size_t byteCount) const {
    if (!meter || messages == 0) return;
    meter->messages -= messages;
    meter->bytes -= byteCount;
  }
};

// Parser sink that gathers the frames of a read into a batch. The parser hands each message
// right after its frame's 4 leading bytes, in the buffer it parses, so consecutive frames are
// one run of bytes and are copied with one append (at Take, or at Settle for the parser's own
// buffer).
class FrameBatcher : public SocketFrameParser::Sink {
 public:
  void OnFrame(const uint8_t* data, size_t size) final {
    const uint8_t* start = data - 4;
    if (start != runEnd_) {
      Flush();
      runStart_ = start;
    }
    runEnd_ = data + size;
    ++count_;
  }
  void Settle() final { Flush(); }
  // The frames gathered since the last call; null when there were none. Called after Feed,
  // before the bytes given to it change.
  std::shared_ptr<FrameBatch> Take();

 private:
  void Flush() {
    if (runStart_ != nullptr)
      bytes_.append(reinterpret_cast<const char*>(runStart_), static_cast<size_t>(runEnd_ - runStart_));
    runStart_ = runEnd_ = nullptr;
  }
  const uint8_t* runStart_ = nullptr;
  const uint8_t* runEnd_ = nullptr;
  size_t count_ = 0;
  std::string bytes_;
};
