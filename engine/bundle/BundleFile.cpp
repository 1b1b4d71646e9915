/*
 * Writes and reads the encrypted bundle format: a plain header, then a body made of an encrypted
 * index and one encrypted segment per entry, each followed by its tag. BundleWriter collects
 * checked entries in Add, and Build lays out the index, derives a nonce, seals the segments in
 * order and signs the result if a signing key is given. BundleReader::Read goes the other way:
 * header, signature, index, entries, stopping at the first failure with a reason in the error
 * string. Both sides share the size limits, the segment nonces and the signed message, so a change
 * to one side's layout has to be made in the other.
 */
#include "engine/bundle/BundleFile.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/base/Resources.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Ed25519.h"

namespace engine {
namespace {

using namespace bundle_format;

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12, which Cursor::U16
// turns back into 0x1234.
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Bounds-checked little-endian reads.
class Cursor {
 public:
  explicit Cursor(std::string_view data) : data_(data) {}
  bool U8(uint8_t* v) {
    if (!Has(1)) return false;
    *v = static_cast<uint8_t>(data_[pos_++]);
    return true;
  }
  bool U16(uint16_t* v) {
    uint64_t x;
    if (!Int(2, &x)) return false;
    *v = static_cast<uint16_t>(x);
    return true;
  }
  bool U32(uint32_t* v) {
    uint64_t x;
    if (!Int(4, &x)) return false;
    *v = static_cast<uint32_t>(x);
    return true;
  }
  bool U64(uint64_t* v) { return Int(8, v); }
  // The view points into the data the cursor was built on and must not outlive it.
  bool Bytes(size_t n, std::string_view* out) {
    if (!Has(n)) return false;
    *out = data_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  // pos_ never passes data_.size(), so the subtraction cannot wrap. Writing it as pos_ + n <= size
  // could overflow for a huge n.
  bool Has(size_t n) const { return data_.size() - pos_ >= n; }
  bool Int(size_t n, uint64_t* v) {
    if (!Has(n)) return false;
    uint64_t x = 0;
    // The cast to uint8_t comes first because a plain char may be signed: 0xff would otherwise
    // widen to all ones and spoil the higher bytes.
    for (size_t i = 0; i < n; ++i) x |= static_cast<uint64_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
    pos_ += n;
    *v = x;
    return true;
  }
  std::string_view data_;
  size_t pos_ = 0;
};

// Segment 0 is the index, segment i + 1 the entry i.
std::string SegmentNonce(std::string_view nonce, uint32_t segment) {
  std::string n(nonce);
  // XORs the segment number, big-endian, into the last four nonce bytes: segment 258 (0x0102)
  // changes the last byte by 0x02 and the one before it by 0x01. Each segment of a bundle thus
  // gets its own nonce, which GCM needs under one key, and a segment moved to another position
  // fails to decrypt.
  for (int i = 0; i < 4; ++i)
    n[kNonceSize - 1 - i] = static_cast<char>(n[kNonceSize - 1 - i] ^ ((segment >> (8 * i)) & 0xff));
  return n;
}

// The signed message: the header up to the signature field, then SHA-256 of the rest.
std::string SignedMessage(std::string_view authenticatedHeader, std::string_view body) {
  // The body is hashed as stored, ciphertext and tags, so a signature can be verified before
  // anything is decrypted.
  std::string msg(authenticatedHeader);
  msg += crypto::Sha256Digest(body);
  return msg;
}

// The entry types of the format (README.md).
bool ValidType(std::string_view type) {
  for (std::string_view known : {"text", "bytes", "json", "template", "scene", "texture", "audio"})
    if (type == known) return true;
  return false;
}

// Entry names are paths; a NUL byte would cut them short wherever they are used as text.
bool ValidEntryName(std::string_view name) { return name.find('\0') == std::string_view::npos; }

// The views borrow from the file bytes passed to ParseHeader, which must stay alive while the
// header is used.
struct Header {
  uint16_t flags = 0;
  std::string_view name;
  std::string_view nonce;
  uint32_t indexSize = 0;
  uint64_t bodySize = 0;
  std::string_view signature;
  size_t authenticatedSize = 0;  // bytes before the signature field
  size_t size = 0;
};

// Always returns false, so the bool functions can return it directly; those returning an optional
// call it for the message and then return nullopt. A null error is allowed.
bool Fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return false;
}

// Checks layout only, without any key. On success the body fills the rest of the file exactly and
// has room for the index and its tag, which the slicing in Read relies on.
bool ParseHeader(std::string_view file, Header* h, std::string* error) {
  Cursor c(file);
  std::string_view magic;
  if (!c.Bytes(4, &magic) || std::memcmp(magic.data(), kMagic, 4) != 0)
    return Fail(error, file.size() < 4 ? "not an asset bundle (file too short)" : "not an asset bundle (bad magic)");
  uint16_t version = 0, nameSize = 0;
  if (!c.U16(&version)) return Fail(error, "truncated header");
  if (version != kVersion) return Fail(error, "unsupported format version " + std::to_string(version));
  if (!c.U16(&h->flags) || !c.U16(&nameSize)) return Fail(error, "truncated header");
  if ((h->flags & ~kFlagSigned) != 0) return Fail(error, "unknown header flags");
  if (nameSize > kMaxNameSize) return Fail(error, "malformed header (bundle name too long)");
  if (!c.Bytes(nameSize, &h->name) || !c.Bytes(kNonceSize, &h->nonce) || !c.U32(&h->indexSize) || !c.U64(&h->bodySize))
    return Fail(error, "truncated header");
  h->authenticatedSize = c.pos();
  if (!c.Bytes(kSignatureSize, &h->signature)) return Fail(error, "truncated header");
  h->size = c.pos();
  // The cursor has already read h->size bytes, so this cannot go below zero.
  uint64_t have = file.size() - h->size;
  if (h->bodySize > have)
    return Fail(error, "truncated file (" + std::to_string(file.size()) + " of " +
                           std::to_string(h->size + h->bodySize) + " bytes)");
  if (h->bodySize < have) return Fail(error, "unexpected bytes after the end of the bundle");
  // Widened to 64 bits so that an index size near the 32-bit limit cannot wrap to a small sum and
  // pass.
  if (static_cast<uint64_t>(h->indexSize) + kTagSize > h->bodySize) return Fail(error, "malformed header");
  // The signature field lies outside the authenticated header, so in an unsigned bundle no tag
  // covers it; requiring zeros is what catches changed bytes there.
  if ((h->flags & kFlagSigned) == 0 && h->signature.find_first_not_of('\0') != std::string_view::npos)
    return Fail(error, "malformed header (unsigned bundle carries a signature)");
  return true;
}

struct IndexItem {
  std::string name;
  std::string type;
  uint64_t size;
};

// Expects the decrypted index. On success the segment sizes, tags included, add up to bodySize
// exactly, so Read can slice the body by them without further checks.
bool ParseIndex(std::string_view index, uint64_t bodySize, std::vector<IndexItem>* items, std::string* error) {
  Cursor c(index);
  uint32_t count = 0;
  if (!c.U32(&count) || count > kMaxEntries) return Fail(error, "malformed index");
  // Running end of the segments seen so far, starting with the index segment itself.
  uint64_t expected = index.size() + kTagSize;
  // The views point into index, which outlives the set. Names are compared exactly, so two that
  // differ only in case are both accepted.
  std::set<std::string_view> seen;
  // The count is read before anything is checked: reserve no more entries than the index can hold.
  constexpr size_t kMinItemSize = 2 + 1 + 1 + 4 + 8;  // one-byte name, "text", size
  // An item takes at least 16 bytes, so a 164-byte index claiming a million entries reserves room
  // for 10.
  items->reserve(std::min<size_t>(count, index.size() / kMinItemSize));
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t nameSize = 0;
    uint8_t typeSize = 0;
    std::string_view name, type;
    uint64_t size = 0;
    if (!c.U16(&nameSize) || nameSize == 0 || nameSize > kMaxNameSize || !c.Bytes(nameSize, &name) ||
        !c.U8(&typeSize) || !c.Bytes(typeSize, &type) || !c.U64(&size))
      return Fail(error, "malformed index");
    if (!ValidEntryName(name)) return Fail(error, "malformed index (NUL byte in an entry name)");
    if (!ValidType(type)) return Fail(error, "malformed index (unknown entry type)");
    // size is compared on its own first: a value near the 64-bit limit would wrap the sum and look
    // small.
    if (size > bodySize || expected + size + kTagSize > bodySize) return Fail(error, "malformed index (sizes)");
    expected += size + kTagSize;
    if (!seen.insert(name).second) return Fail(error, "malformed index (repeated name)");
    items->push_back(IndexItem{std::string(name), std::string(type), size});
  }
  // Rejects leftover index bytes as well as body bytes that belong to no entry.
  if (!c.AtEnd() || expected != bodySize) return Fail(error, "malformed index (sizes)");
  return true;
}

}  // namespace

namespace bundle_format {
bool IsValidKey(std::string_view key) {
  if (key.size() != kKeySize) return false;
  // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the
  // comparison.
  for (char c : key)
    if (static_cast<unsigned char>(c) > 0x7f) return false;
  return true;
}
}  // namespace bundle_format

BundleWriter::BundleWriter(std::string bundleName) : name_(std::move(bundleName)) {}

// Applies the limits ParseIndex enforces, so Build does not write an entry that reading would
// refuse, and the name and type lengths fit their fields. Entries keep the order of the calls;
// each call scans all earlier names for a repeat.
bool BundleWriter::Add(BundleEntry entry, std::string* error) {
  if (entry.name.empty()) return Fail(error, "entry name is empty");
  if (entry.name.size() > kMaxNameSize) return Fail(error, "entry name is too long: " + entry.name);
  if (!ValidEntryName(entry.name)) return Fail(error, "entry name holds a NUL byte");
  if (!ValidType(entry.type)) return Fail(error, "bad entry type '" + entry.type + "' for " + entry.name);
  if (entries_.size() >= kMaxEntries) return Fail(error, "too many entries");
  for (const auto& e : entries_)
    if (e.name == entry.name) return Fail(error, "repeated entry name: " + entry.name);
  entries_.push_back(std::move(entry));
  return true;
}

std::optional<std::string> BundleWriter::Build(std::string_view key, std::string_view signingKey,
                                               std::string* error) const {
  if (!IsValidKey(key)) {
    Fail(error, "the key must be 16 ASCII characters");
    return std::nullopt;
  }
  if (name_.size() > kMaxNameSize) {
    Fail(error, "bundle name is too long");
    return std::nullopt;
  }
  // An empty signing key means an unsigned bundle, not an error.
  const bool sign = !signingKey.empty();
  if (sign && signingKey.size() != crypto::kEd25519KeySize) {
    Fail(error, "the signing key must be a 32-byte Ed25519 private key");
    return std::nullopt;
  }

  std::string index;
  PutU32(index, static_cast<uint32_t>(entries_.size()));
  for (const auto& e : entries_) {
    PutU16(index, static_cast<uint16_t>(e.name.size()));
    index += e.name;
    index.push_back(static_cast<char>(e.type.size()));
    index += e.type;
    PutU64(index, e.bytes.size());
  }
  // GCM ciphertext is as long as its plaintext, so the body size is known before sealing. An empty
  // entry still takes up one tag.
  uint64_t bodySize = index.size() + kTagSize;
  for (const auto& e : entries_) bodySize += e.bytes.size() + kTagSize;

  const uint16_t flags = sign ? kFlagSigned : 0;
  // A deterministic nonce: distinct content gives a distinct nonce, unchanged content the same file.
  std::string seed = "RHAB nonce";
  PutU16(seed, flags);
  // The length prefix keeps the end of the name distinct from the digest that follows it.
  PutU16(seed, static_cast<uint16_t>(name_.size()));
  seed += name_;
  seed += crypto::Sha256Digest(index);
  // The index digest covers names, types and sizes; these cover the contents, so an edit that
  // keeps every size still changes the nonce. Reusing a nonce for different content under one key
  // would break GCM.
  for (const auto& e : entries_) seed += crypto::Sha256Digest(e.bytes);
  std::string nonce = crypto::HmacSha256(key, seed).substr(0, kNonceSize);
  // Also catches an HMAC result that came back empty or short.
  if (nonce.size() != kNonceSize) {
    Fail(error, "nonce derivation failed");
    return std::nullopt;
  }

  std::string file(kMagic, 4);
  PutU16(file, kVersion);
  PutU16(file, flags);
  PutU16(file, static_cast<uint16_t>(name_.size()));
  file += name_;
  file += nonce;
  PutU32(file, static_cast<uint32_t>(index.size()));
  PutU64(file, bodySize);
  const size_t authenticatedSize = file.size();
  // Every segment is authenticated against this header, so changing the name, flags, nonce or
  // sizes makes decryption fail. It has to be a copy: file grows below, and the signature is not
  // known yet.
  const std::string aad = file;
  file.append(kSignatureSize, '\0');
  const size_t headerSize = file.size();
  file.reserve(headerSize + bodySize);

  // Appends ciphertext, then tag, so the calls must follow index order: the reader finds segments
  // by adding up sizes.
  auto seal = [&](std::string_view plain, uint32_t segment) {
    auto sealed = crypto::AesGcmEncrypt(key, SegmentNonce(nonce, segment), plain, aad);
    if (!sealed) return false;
    file += sealed->ciphertext;
    file += sealed->tag;
    return true;
  };
  if (!seal(index, 0)) {
    Fail(error, "encryption failed");
    return std::nullopt;
  }
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!seal(entries_[i].bytes, static_cast<uint32_t>(i + 1))) {
      Fail(error, "encryption failed");
      return std::nullopt;
    }

  // Signing comes last because it covers the finished body. The signature overwrites the zeros
  // reserved for it, and no offset moves.
  if (sign) {
    std::string_view body = std::string_view(file).substr(headerSize);
    auto sig =
        crypto::Ed25519Sign(signingKey, SignedMessage(std::string_view(file).substr(0, authenticatedSize), body));
    if (!sig || sig->size() != kSignatureSize) {
      Fail(error, "signing failed");
      return std::nullopt;
    }
    file.replace(authenticatedSize, kSignatureSize, *sig);
  }
  return file;
}

std::string BundleWriter::TypeOfFile(std::string_view fileName) {
  size_t slash = fileName.find_last_of("/\\");
  std::string base(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
  for (char& c : base)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto endsWith = [&](std::string_view suffix) {
    // The strict > means a file named just ".scene.json" does not count as a scene and goes on to
    // Resources::TypeOf.
    return base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  // The double extensions are tested before the general lookup: "UI/Main.Scene.JSON" becomes
  // "main.scene.json" and gives "scene".
  if (endsWith(".template.json")) return "template";
  if (endsWith(".scene.json")) return "scene";
  return Resources::TypeOf(base);
}

// All or nothing: one segment that fails to decrypt discards the whole bundle. Progress is
// reported by body bytes, first after the index and then after each entry, reaching 1 at the last.
std::optional<BundleContents> BundleReader::Read(std::string_view file, const Keys& keys, std::string* error,
                                                 std::atomic<float>* progress) {
  Header h;
  if (!ParseHeader(file, &h, error)) return std::nullopt;
  if (!keys.decryptKey) {
    Fail(error, "no decryption key set");
    return std::nullopt;
  }
  const std::string& key = *keys.decryptKey;
  if (!IsValidKey(key)) {
    Fail(error, "the decryption key must be 16 ASCII characters");
    return std::nullopt;
  }
  // Taken from the header flag alone; the signature itself is checked only when keys.publicKey is
  // set.
  const bool isSigned = (h.flags & kFlagSigned) != 0;
  std::string_view aad = file.substr(0, h.authenticatedSize);
  std::string_view body = file.substr(h.size);
  if (keys.publicKey) {
    if (!isSigned) {
      Fail(error, "bundle is not signed");
      return std::nullopt;
    }
    if (!crypto::Ed25519Verify(*keys.publicKey, SignedMessage(aad, body), h.signature)) {
      Fail(error, "signature does not verify");
      return std::nullopt;
    }
  }

  const uint64_t total = h.bodySize;
  uint64_t done = 0;
  auto report = [&](uint64_t n) {
    done += n;
    if (progress != nullptr) progress->store(total == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(total));
  };

  auto open = [&](size_t offset, size_t size, uint32_t segment) {
    return crypto::AesGcmDecrypt(key, SegmentNonce(h.nonce, segment), body.substr(offset, size),
                                 body.substr(offset + size, kTagSize), aad);
  };
  auto index = open(0, h.indexSize, 0);
  if (!index) {
    Fail(error, "decryption failed (wrong key or altered file)");
    return std::nullopt;
  }
  std::vector<IndexItem> items;
  if (!ParseIndex(*index, h.bodySize, &items, error)) return std::nullopt;
  report(h.indexSize + kTagSize);

  BundleContents out;
  out.name = std::string(h.name);
  out.isSigned = isSigned;
  out.entries.reserve(items.size());
  size_t offset = h.indexSize + kTagSize;
  for (size_t i = 0; i < items.size(); ++i) {
    // The cast loses nothing: ParseIndex has bounded the size by the body, which is already in
    // memory.
    const size_t size = static_cast<size_t>(items[i].size);
    auto bytes = open(offset, size, static_cast<uint32_t>(i + 1));
    if (!bytes) {
      Fail(error, "decryption failed (wrong key or altered file)");
      return std::nullopt;
    }
    out.entries.push_back(BundleEntry{std::move(items[i].name), std::move(items[i].type), std::move(*bytes)});
    offset += size + kTagSize;
    report(size + kTagSize);
  }
  return out;
}

// Needs no key and only the start of the file: for a 9-byte name the first 19 bytes are enough.
// Nothing is authenticated here, so the name is only a claim until Read succeeds.
std::optional<std::string> BundleReader::PeekName(std::string_view file) {
  Cursor c(file);
  std::string_view magic, name;
  uint16_t version = 0, flags = 0, nameSize = 0;
  if (!c.Bytes(4, &magic) || std::memcmp(magic.data(), kMagic, 4) != 0 || !c.U16(&version) || version != kVersion ||
      !c.U16(&flags) || !c.U16(&nameSize) || nameSize > kMaxNameSize || !c.Bytes(nameSize, &name))
    return std::nullopt;
  return std::string(name);
}

}  // namespace engine
