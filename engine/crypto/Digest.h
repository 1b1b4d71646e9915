#pragma once
// Message digests and HMAC over OpenSSL. Bytes are std::string (binary-safe); results are the
// raw digest bytes (HexEncode gives the text form).
#include <memory>
#include <string>
#include <string_view>

namespace engine::crypto {

constexpr size_t kMd5Size = 16;
constexpr size_t kSha1Size = 20;
constexpr size_t kSha256Size = 32;

// One-shot digests. "" only on an internal OpenSSL failure (logged).
std::string Md5Digest(std::string_view data);
std::string Sha1Digest(std::string_view data);
std::string Sha256Digest(std::string_view data);
std::string HmacSha256(std::string_view key, std::string_view data);
// The MD5 digest as lower-case hex text.
std::string Md5Hex(std::string_view data);

// Incremental SHA-1, reusable: Final returns the digest and starts a new message.
class Sha1 {
 public:
  Sha1();
  ~Sha1();
  Sha1(Sha1&&) noexcept;
  Sha1& operator=(Sha1&&) noexcept;
  Sha1(const Sha1&) = delete;
  Sha1& operator=(const Sha1&) = delete;

  void Update(std::string_view data);
  std::string Final();
  // Drops whatever was fed since the last Final.
  void Reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Comparison whose time does not depend on where the inputs differ (for tags and signatures).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace engine::crypto
