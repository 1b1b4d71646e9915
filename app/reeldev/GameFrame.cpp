/*
 * Packs a frame into its wire bytes and cuts a buffered stream back into frames. Encode builds
 * head and body as one string. The reader collects fed bytes in buffer_, and Next takes at most
 * one frame off the front, so a caller loops while it returns Frame. Both errors leave the buffer
 * as it is, so marker() and declaredLength() can still read the failing head.
 */
#include "app/reeldev/GameFrame.h"

namespace {

void PutLe32(std::string& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

int32_t GetLe32(std::string_view s, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

std::optional<std::string> GameFrame::Encode() const {
  if (body.size() > kMaxBody) return std::nullopt;
  size_t total = kHeadSize + body.size();
  std::string out;
  out.reserve(total);
  out.push_back(static_cast<char>(kMarker));
  out.push_back('\0');
  // High byte first, unlike the int32 fields: a 300-byte body makes total 316, sent as 0x01 0x3C.
  out.push_back(static_cast<char>((total >> 8) & 0xFF));
  out.push_back(static_cast<char>(total & 0xFF));
  PutLe32(out, 0);
  PutLe32(out, id);
  PutLe32(out, subid);
  out += body;
  return out;
}

size_t GameFrameReader::declaredLength() const {
  if (buffer_.size() < 4) return 0;
  return (static_cast<size_t>(static_cast<uint8_t>(buffer_[2])) << 8) | static_cast<uint8_t>(buffer_[3]);
}

GameFrameReader::Result GameFrameReader::Next(GameFrame& out) {
  if (buffer_.empty()) return Result::NeedMore;
  // One byte is enough to reject a stream, so this comes before waiting for the length bytes.
  if (static_cast<uint8_t>(buffer_[0]) != GameFrame::kMarker) return Result::BadMarker;
  if (buffer_.size() < 4) return Result::NeedMore;
  size_t length = declaredLength();
  if (length < GameFrame::kHeadSize) return Result::BadLength;
  if (buffer_.size() < length) return Result::NeedMore;
  std::string_view s(buffer_);
  out.id = GetLe32(s, 8);
  out.subid = GetLe32(s, 12);
  out.body.assign(s.substr(GameFrame::kHeadSize, length - GameFrame::kHeadSize));
  buffer_.erase(0, length);
  return Result::Frame;
}
