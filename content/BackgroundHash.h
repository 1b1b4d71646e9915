#pragma once
// SHA-1 of a download taken while its bytes arrive: the transfer hands each piece over (one
// copy), one background thread hashes, and the main thread only asks whether the digest is
// ready. Used by the two downloaders; no script API.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace downloads {

class BackgroundSha1 {
 public:
  BackgroundSha1();
  // Queues a copy of the piece for the hashing thread (called on the main thread).
  void Update(std::string_view piece);
  // No more pieces: the digest follows on the hashing thread.
  void Finish();
  // The digest is ready (after Finish).
  bool done() const;
  // The raw 20-byte digest once done; "" before.
  std::string digest() const;
  // Bytes given to Update.
  int64_t length() const { return length_; }

  struct State;

 private:
  std::shared_ptr<State> state_;
  int64_t length_ = 0;
};

}  // namespace downloads
