#pragma once
// The .abpack file: a plain header, then AES-128-GCM segments (the index, then one per entry).
// BundleWriter builds a file (reelpack, tests); BundleReader checks and decrypts one.
// The layout is described in engine/bundle/README.md.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BundleEntry {
  std::string name;  // lower-case asset path, "<name>#<sub>" for a sub-asset
  std::string type;  // "text", "bytes", "json", "template", "scene", "texture", "audio"
  std::string bytes;
};

namespace bundle_format {
constexpr char kMagic[4] = {'R', 'H', 'A', 'B'};
constexpr uint16_t kVersion = 1;
constexpr uint16_t kFlagSigned = 1;
constexpr size_t kMaxNameSize = 1024;  // bundle and entry names
constexpr size_t kMaxTypeSize = 64;
constexpr uint32_t kMaxEntries = 1u << 20;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kSignatureSize = 64;
constexpr size_t kKeySize = 16;
// magic, version, flags, name length | name | nonce, index size, body size, signature
constexpr size_t kFixedHeaderSize = 4 + 2 + 2 + 2 + kNonceSize + 4 + 8 + kSignatureSize;

// True for a key of exactly 16 ASCII characters.
bool IsValidKey(std::string_view key);
}  // namespace bundle_format

class BundleWriter {
 public:
  explicit BundleWriter(std::string bundleName);

  // False with a reason for an empty, over-long or repeated name, or a bad type.
  bool Add(BundleEntry entry, std::string* error);
  bool Add(std::string name, std::string type, std::string bytes, std::string* error) {
    return Add(BundleEntry{std::move(name), std::move(type), std::move(bytes)}, error);
  }
  size_t size() const { return entries_.size(); }

  // The whole file, encrypted with key (16 ASCII characters) and signed when signingKey (a raw
  // 32-byte Ed25519 private key) is not empty. The nonce is derived from the key and the
  // content, so the same input always gives the same file.
  std::optional<std::string> Build(std::string_view key, std::string_view signingKey, std::string* error) const;

  // Entry type of a file name by its extension: ".template.json" template, ".scene.json" scene,
  // ".json" json, ".lua"/".txt" text, images texture, sounds audio, anything else bytes.
  static std::string TypeOfFile(std::string_view fileName);

 private:
  std::string name_;
  std::vector<BundleEntry> entries_;
};

struct BundleContents {
  std::string name;
  bool isSigned = false;
  std::vector<BundleEntry> entries;  // in file order
};

class BundleReader {
 public:
  struct Keys {
    std::optional<std::string> decryptKey;  // none: no key set
    std::optional<std::string> publicKey;   // set: the signature must verify
  };

  // Checks and decrypts a whole file. On failure returns none and sets error to a short reason.
  // progress, when given, moves from 0 to 1 as the segments are decrypted (any thread).
  static std::optional<BundleContents> Read(std::string_view file, const Keys& keys, std::string* error,
                                            std::atomic<float>* progress = nullptr);
  // The bundle name written in the header, without checking anything else (for log lines).
  static std::optional<std::string> PeekName(std::string_view file);
};

}  // namespace engine
