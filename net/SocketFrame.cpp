/*
 * Builds an outgoing frame in one zero-filled string, writing the header fields by offset and then
 * copying the body behind them.
 */
#include "net/SocketFrame.h"

namespace {

void PutLittle32(std::string& out, size_t at, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace

std::optional<std::string> SocketFrame::Encode(int32_t id, int32_t subid, std::string_view body) {
  if (body.size() > kMaxBody) return std::nullopt;
  size_t length = kHeaderSize + body.size();
  std::string out(length, '\0');
  out[0] = static_cast<char>(kMarker);
  out[1] = 0;
  // High byte first: a 300-byte body gives length 316, stored as 1 and 60.
  out[2] = static_cast<char>((length >> 8) & 0xFF);
  out[3] = static_cast<char>(length & 0xFF);
  PutLittle32(out, 4, 0);
  PutLittle32(out, 8, id);
  PutLittle32(out, 12, subid);
  if (!body.empty()) out.replace(kHeaderSize, body.size(), body);
  return out;
}
