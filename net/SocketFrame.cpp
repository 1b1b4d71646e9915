#include "net/SocketFrame.h"

#include <algorithm>

namespace {

void PutLittle32(std::string& out, size_t at, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Hands out the whole frames of p[0..n) and returns how many bytes were consumed.
// *dirty tells that a dirty byte stopped it.
size_t ParseFrames(const uint8_t* p, size_t n, SocketFrameParser::Sink& sink, SocketFrameParser::Result& result,
                   bool* dirty) {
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
      result = {SocketFrameParser::Status::BadLength, length};
      return pos;
    }
    if (n - pos < length) return pos;  // the rest has not arrived
    sink.OnFrame(p + pos + 4, length - 4);
    pos += length;
  }
  return pos;
}

}  // namespace

std::optional<std::string> SocketFrame::Encode(int32_t id, int32_t subid, std::string_view body) {
  if (body.size() > kMaxBody) return std::nullopt;
  size_t length = kHeaderSize + body.size();
  std::string out(length, '\0');
  out[0] = static_cast<char>(kMarker);
  out[1] = 0;
  out[2] = static_cast<char>((length >> 8) & 0xFF);
  out[3] = static_cast<char>(length & 0xFF);
  PutLittle32(out, 4, 0);
  PutLittle32(out, 8, id);
  PutLittle32(out, 12, subid);
  if (!body.empty()) out.replace(kHeaderSize, body.size(), body);
  return out;
}

SocketFrameParser::Result SocketFrameParser::Feed(const uint8_t* data, size_t size, Sink& sink) {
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
    if (buffered() >= 5) head_ += ParseFrames(buffer_.data() + head_, buffered(), sink, result, &dirty);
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
  size_t consumed = rest == 0 ? 0 : ParseFrames(data + used, rest, sink, result, &dirty);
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
