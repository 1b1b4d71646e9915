#pragma once
// The frames of one socket read, handed to the main thread as one event: the whole frames back
// to back and where each ends. The connection copies a read's frames in one piece (they are
// contiguous in the read) and allocates per read, never per frame; the main thread hands each
// message to the scripts through the connection's one reader.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/SocketFrame.h"

// What one connection has queued for the main thread and not delivered yet.
struct InboxMeter {
  std::atomic<size_t> messages{0};
  std::atomic<size_t> bytes{0};
};

struct FrameBatch {
  std::string bytes;           // whole frames, headers included
  std::vector<uint32_t> ends;  // where each frame ends in bytes
  std::shared_ptr<InboxMeter> meter;

  size_t size() const { return ends.size(); }
  // The message of frame i: the L − 4 bytes after the frame's length field.
  std::string_view Message(size_t i) const {
    size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(begin + 4, ends[i] - begin - 4);
  }
  // Marks frames [first, first + count) delivered on the meter.
  void Delivered(size_t first, size_t count) const;
};

// Parser sink that gathers the frames of a read into a batch. The parser hands each message
// right after its frame's 4 leading bytes, in the buffer it parses, so consecutive frames are
// one run of bytes and are copied with one append.
class FrameBatcher : public SocketFrameParser::Sink {
 public:
  void OnFrame(const uint8_t* data, size_t size) override {
    const uint8_t* start = data - 4;
    if (start != runEnd_) {
      Flush();
      runStart_ = start;
    }
    runEnd_ = data + size;
    total_ += size + 4;
    ends_.push_back(static_cast<uint32_t>(total_));
  }
  // The frames gathered since the last call; null when there were none.
  std::shared_ptr<FrameBatch> Take();

 private:
  void Flush() {
    if (runStart_ != nullptr) bytes_.append(reinterpret_cast<const char*>(runStart_), static_cast<size_t>(runEnd_ - runStart_));
    runStart_ = runEnd_ = nullptr;
  }
  const uint8_t* runStart_ = nullptr;
  const uint8_t* runEnd_ = nullptr;
  size_t total_ = 0;
  std::string bytes_;
  std::vector<uint32_t> ends_;
};
