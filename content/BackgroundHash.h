#pragma once
// Checks of a download taken while its bytes arrive, so that the finished file is never read
// again. StreamCheck hashes in the body observer itself (on the web transfer thread);
// BackgroundSha1 hands each piece over (one copy) to one background thread, and the main thread
// only asks whether the digest is ready. Used by the two downloaders; no script API.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/crypto/Digest.h"

namespace downloads {

// Length and SHA-1 of a body taken in the web request's body observer, on the transfer thread
// that writes the file; read on the main thread once the request is done.
struct StreamCheck {
  engine::crypto::Sha1 sha1;
  int64_t length = 0;
  void Update(std::string_view piece) {
    sha1.Update(piece);
    length += static_cast<int64_t>(piece.size());
  }
};

class BackgroundSha1 {
 public:
  BackgroundSha1();
  // Queues a copy of the piece for the hashing thread (called on one thread at a time: the main
  // thread or a web request's body observer; length() is read once the pieces are in).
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
