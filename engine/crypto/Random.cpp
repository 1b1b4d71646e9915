#include "engine/crypto/Random.h"

#include <openssl/rand.h>

#include <algorithm>

#include "engine/crypto/OpenSslUtil.h"

namespace engine::crypto {

bool RandomFill(void* out, size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  constexpr size_t kChunk = size_t{1} << 30;  // RAND_bytes takes an int
  while (size > 0) {
    size_t n = std::min(kChunk, size);
    if (RAND_bytes(p, static_cast<int>(n)) != 1) {
      detail::LogOpenSslError("RandomFill");
      return false;
    }
    p += n;
    size -= n;
  }
  return true;
}

std::optional<std::string> RandomBytes(size_t size) {
  std::string out(size, '\0');
  if (!RandomFill(out.data(), size)) return std::nullopt;
  return out;
}

}  // namespace engine::crypto
