// libFuzzer target: the .abpack index and entries behind the decryption and signature checks.
//
// The input is the plain index (its first two bytes give its length, the rest follows) and the
// entry bytes. The target seals it the way BundleWriter does, with the test key, signs it with
// the test signing key and reads it back with BundleReader::Read. A refused file gives a reason;
// an accepted one has the entries the index names, and written again with BundleWriter it reads
// back to the same contents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/bundle/BundleFile.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Ed25519.h"
#include "engine/base/Debug.h"
#include "fuzz/FuzzCheck.h"

using engine::BundleReader;
using engine::BundleWriter;
namespace fmt = engine::bundle_format;
namespace crypto = engine::crypto;

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("bundle_index", what); }

const std::string kKey = "fuzz-bundle-key!";
const std::string kSigningSeed(32, '\x5a');
constexpr uint64_t kMaxSealedEntry = 1 << 16;

void Put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
uint64_t Get(std::string_view s, size_t& pos, int bytes, bool& ok) {
  if (s.size() - pos < static_cast<size_t>(bytes)) {
    ok = false;
    return 0;
  }
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(s[pos + i])) << (8 * i);
  pos += bytes;
  return v;
}

// The entry sizes the index claims, as far as it can be walked (the sealing needs them).
std::vector<uint64_t> ClaimedSizes(std::string_view index) {
  std::vector<uint64_t> sizes;
  size_t pos = 0;
  bool ok = true;
  uint64_t count = Get(index, pos, 4, ok);
  for (uint64_t i = 0; ok && i < count && i < 256; ++i) {
    pos += Get(index, pos, 2, ok);
    if (!ok || pos > index.size()) break;
    pos += Get(index, pos, 1, ok);
    if (!ok || pos > index.size()) break;
    uint64_t size = Get(index, pos, 8, ok);
    if (ok) sizes.push_back(size);
  }
  return sizes;
}

std::string SegmentNonce(std::string nonce, uint32_t segment) {
  for (int i = 0; i < 4; ++i) nonce[fmt::kNonceSize - 1 - i] ^= static_cast<char>((segment >> (8 * i)) & 0xff);
  return nonce;
}

std::string Seal(std::string_view index, std::string_view rest, const std::string& name) {
  const std::string nonce = crypto::HmacSha256(kKey, std::string(index) + std::string(rest)).substr(0, fmt::kNonceSize);
  std::vector<std::string> plains{std::string(index)};
  size_t used = 0;
  for (uint64_t size : ClaimedSizes(index)) {
    if (size > kMaxSealedEntry) break;
    std::string bytes(rest.substr(std::min(used, rest.size()), size));
    bytes.resize(size, '\0');
    used += size;
    plains.push_back(std::move(bytes));
  }
  uint64_t bodySize = 0;
  for (const auto& p : plains) bodySize += p.size() + fmt::kTagSize;
  std::string file(fmt::kMagic, 4);
  Put(file, fmt::kVersion, 2);
  Put(file, fmt::kFlagSigned, 2);
  Put(file, name.size(), 2);
  file += name;
  file += nonce;
  Put(file, index.size(), 4);
  Put(file, bodySize, 8);
  const std::string aad = file;
  std::string body;
  for (size_t i = 0; i < plains.size(); ++i) {
    auto sealed = crypto::AesGcmEncrypt(kKey, SegmentNonce(nonce, static_cast<uint32_t>(i)), plains[i], aad);
    if (!sealed) Fail("test sealing failed");
    body += sealed->ciphertext;
    body += sealed->tag;
  }
  auto sig = crypto::Ed25519Sign(kSigningSeed, aad + crypto::Sha256Digest(body));
  if (!sig) Fail("test signing failed");
  return file + *sig + body;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string publicKey = *crypto::Ed25519PublicKey(kSigningSeed);
  if (size < 2) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t indexSize = std::min<size_t>(static_cast<uint8_t>(in[0]) | (static_cast<uint8_t>(in[1]) << 8), size - 2);
  std::string_view index = in.substr(2, indexSize), rest = in.substr(2 + indexSize);
  const std::string file = Seal(index, rest, "fuzz");

  std::string error;
  auto read = BundleReader::Read(file, {kKey, publicKey}, &error);
  if (!read) {
    if (error.empty()) Fail("refused without a reason");
    return 0;
  }
  if (!read->isSigned || read->name != "fuzz") Fail("header not kept");
  BundleWriter writer(read->name);
  for (const auto& e : read->entries)
    if (!writer.Add(e, &error)) Fail("an accepted entry is refused by the writer");
  auto again = writer.Build(kKey, kSigningSeed, &error);
  if (!again) Fail("an accepted bundle cannot be written again");
  auto back = BundleReader::Read(*again, {kKey, publicKey}, &error);
  if (!back || back->entries.size() != read->entries.size()) Fail("written again, it does not read back");
  for (size_t i = 0; i < back->entries.size(); ++i) {
    const auto &a = read->entries[i], &b = back->entries[i];
    if (a.name != b.name || a.type != b.type || a.bytes != b.bytes) Fail("written again, an entry differs");
  }
  return 0;
}
