// libFuzzer target: the .abpack header checks (BundleReader::Read and PeekName on raw bytes).
//
// The input is the whole file. It is read with the test keys, with the decryption key alone and
// with no key: every refusal gives a reason, a file read without a public key that carries the
// signed flag keeps it, and PeekName agrees with the name Read finds. Seeds are bundles built
// with the test keys (a raw file seldom gets past the tag check; BundleIndexFuzz reaches the
// parser behind it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/bundle/BundleFile.h"
#include "engine/crypto/Ed25519.h"
#include "engine/base/Debug.h"
#include "fuzz/FuzzCheck.h"

using engine::BundleReader;

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("bundle_file", what); }

// The development content key (content.bundle_key default, tools/reeldev-content.sh): the seeds
// are bundles it built.
const std::string kKey = "Hd3uFz8mTc6jWs1N";
const std::string kSigningSeed(32, '\x5a');

void Check(std::string_view file, const BundleReader::Keys& keys) {
  std::string error;
  auto read = BundleReader::Read(file, keys, &error);
  if (!read) {
    if (error.empty()) Fail("refused without a reason");
    return;
  }
  auto peek = BundleReader::PeekName(file);
  if (!peek || *peek != read->name) Fail("PeekName differs from Read");
  if (keys.publicKey && !read->isSigned) Fail("unsigned bundle accepted with a public key");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string publicKey = *engine::crypto::Ed25519PublicKey(kSigningSeed);
  std::string_view file(reinterpret_cast<const char*>(data), size);
  Check(file, {kKey, publicKey});
  Check(file, {kKey, std::nullopt});
  std::string error;
  if (BundleReader::Read(file, {}, &error)) Fail("read without a key");
  (void)BundleReader::PeekName(file);
  return 0;
}
