#include "net/SocketFrame.h"

namespace {

void PutLittle32(std::string& out, size_t at, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Hands out the whole frames of p[0..n) and returns how many bytes were consumed.
size_t ParseFrames(const uint8_t* p, size_t n, SocketFrameParser::Sink& sink, SocketFrameParser::Result& result) {
  size_t pos = 0;
  while (n - pos >= 5) {
    uint8_t b0 = p[pos];
    uint8_t b1 = p[pos + 1];
    if (b0 != SocketFrame::kMarker) {
      sink.OnDirty(b0, b1);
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
  if (buffered() == 0) {
    // Nothing held back: parse the new bytes where they are and keep only the rest.
    Clear();
    size_t used = size == 0 ? 0 : ParseFrames(data, size, sink, result);
    if (result.ok()) buffer_.assign(data + used, data + size);
  } else {
    buffer_.insert(buffer_.end(), data, data + size);
    head_ += ParseFrames(buffer_.data() + head_, buffer_.size() - head_, sink, result);
    if (head_ == buffer_.size()) {
      Clear();
    } else if (head_ > buffer_.size() / 2) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }
  if (!result.ok()) {
    Clear();
  } else if (buffered() > SocketFrame::kMaxBuffered) {
    result = {Status::Overflow, buffered()};
    Clear();
  }
  return result;
}
