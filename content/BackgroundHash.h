#pragma once
// Checks of a download taken while its bytes arrive, so that the finished file is never read
// again. StreamCheck hashes in the body observer itself (on the web transfer thread);
// BackgroundSha1 hashes on one background thread, either pieces handed over (one copy each) or
// a file read back while it grows (the writer only says how much is in), and the main thread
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
  // Hashes the pieces given to Update.
  BackgroundSha1();
  // Hashes the file at path as it grows (Stored); the hashing thread reads it back from the
  // system's cache, so the writer copies nothing. Use either Update or Stored, never both.
  explicit BackgroundSha1(std::string path);
  // Queues a copy of the piece for the hashing thread (called on one thread at a time: the main
  // thread or a web request's body observer; length() is read once the pieces are in).
  void Update(std::string_view piece);
  // The first `bytes` of the file are in it (written through to the system); called by the
  // writer, one thread at a time. The hashing thread reads on in large pieces.
  void Stored(int64_t bytes);
  // No more pieces: the digest follows on the hashing thread.
  void Finish();
  // The digest is ready (after Finish).
  bool done() const;
  // The raw 20-byte digest once done; "" before, and when the file could not be read.
  std::string digest() const;
  // Why the file could not be read (once done); "" when it was.
  std::string error() const;
  // Bytes given to Update, or the last Stored count.
  int64_t length() const { return length_; }

  struct State;

 private:
  std::shared_ptr<State> state_;
  int64_t length_ = 0;
};

}  // namespace downloads
