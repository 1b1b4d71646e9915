// Opening an 8 MiB bundle and reading its asset, against reading the same file and decrypting
// its segments with direct EVP calls. Pairs: BM_Bundle_OpenAndRead vs BM_Bundle_DirectEvp
// (target: within 20 %); BM_Bundle_OpenSignedAndRead adds the signature check.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/Debug.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/crypto/Ed25519.h"

namespace {

// Sixteen bytes, the key length of AES-128, used both to build the bundles and to open them.
const std::string kKey = "Hd3uFz8mTc6jWs1N";
constexpr size_t kSize = size_t{8} << 20;
const char* kAsset = "assets/big.bytes";

// Writes the same payload into an unsigned and a signed bundle and deletes both files when the
// process exits normally. The process id in the names keeps two runs at the same time from
// overwriting each other's files.
struct Fixture {
  std::string plainPath, signedPath;
  std::string publicKey;
  Fixture() {
    std::string payload(kSize, '\0');
    uint32_t x = 12345;
    // A linear congruential generator with a fixed start value, so the payload is the same in each
    // run. The top byte is taken because the low bits of such a generator repeat after short
    // periods.
    for (char& c : payload) {
      x = x * 1664525u + 1013904223u;
      c = static_cast<char>(x >> 24);
    }
    auto pair = engine::crypto::Ed25519GenerateKeyPair();
    publicKey = pair->publicKey;
    auto dir = std::filesystem::temp_directory_path();
    std::string pid = std::to_string(::getpid());
    plainPath = (dir / ("reelbench-" + pid + ".abpack")).string();
    signedPath = (dir / ("reelbench-" + pid + "-signed.abpack")).string();
    for (const auto* path : {&plainPath, &signedPath}) {
      engine::BundleWriter w(path == &plainPath ? "big" : "big-signed");
      std::string error;
      w.Add(kAsset, "bytes", payload, &error);
      auto file = w.Build(kKey, path == &signedPath ? pair->privateKey : std::string(), &error);
      std::FILE* f = std::fopen(path->c_str(), "wb");
      std::fwrite(file->data(), 1, file->size(), f);
      std::fclose(f);
    }
  }
  ~Fixture() {
    std::remove(plainPath.c_str());
    std::remove(signedPath.c_str());
  }
};

// Built on the first call and shared by the three benchmarks. Each calls it before its timed loop,
// so generating and writing the files is not measured.
const Fixture& Files() {
  static Fixture f;
  return f;
}

std::string ReadWhole(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  std::string out(static_cast<size_t>(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  size_t n = std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  out.resize(n);
  return out;
}

// Reads n bytes as a little-endian number: 0x34 0x12 gives 0x1234. The cast to uint8_t stops a
// byte of 0x80 or more from being sign-extended over the higher bits.
uint64_t Le(const std::string& s, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return v;
}

// One GCM segment decrypted and its tag checked.
bool DecryptSegment(const EVP_CIPHER* gcm, const std::string& file, size_t at, size_t size, const std::string& nonce,
                    uint32_t segment, const std::string& aad, std::string* out) {
  std::string iv = nonce;
  // XORs the segment number, high byte first, into the last four bytes of the nonce. Segment 0
  // leaves the nonce as it is and segment 1 flips the lowest bit of iv[11], so the segments of one
  // file do not share an IV under the same key.
  for (int i = 0; i < 4; ++i) iv[11 - i] = static_cast<char>(iv[11 - i] ^ ((segment >> (8 * i)) & 0xff));
  auto u = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  out->assign(size, '\0');
  int n = 0;
  // The order matters to GCM: the associated data goes in before the ciphertext, and the 16-byte
  // tag, stored right after the ciphertext, is set before the final call, which fails when it does
  // not match.
  bool ok = EVP_DecryptInit_ex2(ctx, gcm, u(kKey), u(iv), nullptr) == 1 &&
            EVP_DecryptUpdate(ctx, nullptr, &n, u(aad), static_cast<int>(aad.size())) == 1 &&
            EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out->data()), &n, u(file) + at,
                              static_cast<int>(size)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(file.data() + at + size)) == 1 &&
            EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out->data()) + n, &n) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

void BM_Bundle_OpenAndRead(benchmark::State& state) {
  const auto& files = Files();
  engine::AssetBundle::SetDecryptKey(kKey);
  for (auto _ : state) {
    auto b = engine::AssetBundle::LoadFromFile(files.plainPath);
    auto a = b->LoadAsset(kAsset);
    benchmark::DoNotOptimize(a->bytes.data());
    b->Unload(true);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}

void BM_Bundle_OpenSignedAndRead(benchmark::State& state) {
  const auto& files = Files();
  engine::AssetBundle::SetDecryptKey(kKey);
  // Set for the whole class, not for one bundle, hence the clearing after the loop, so that the
  // key does not stay in force for later loads.
  engine::AssetBundle::SetContentPublicKey(files.publicKey);
  for (auto _ : state) {
    auto b = engine::AssetBundle::LoadFromFile(files.signedPath);
    auto a = b->LoadAsset(kAsset);
    benchmark::DoNotOptimize(a->bytes.data());
    b->Unload(true);
  }
  engine::AssetBundle::ClearContentPublicKey();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}

void BM_Bundle_DirectEvp(benchmark::State& state) {
  const auto& files = Files();
  // Fetched once outside the loop, so the provider lookup is not part of the timing; a fetched
  // cipher has to be freed.
  EVP_CIPHER* gcm = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
  for (auto _ : state) {
    std::string file = ReadWhole(files.plainPath);
    // Header: magic, version, flags, name length, name, nonce, index size, body size, signature.
    size_t nameSize = Le(file, 8, 2);
    // The fields after the name shift with its length. For "big", nameSize is 3: the nonce starts
    // at 13, the index size at 25, the associated data is the first 37 bytes and the index segment
    // starts at 101.
    std::string nonce = file.substr(10 + nameSize, 12);
    size_t indexSize = Le(file, 22 + nameSize, 4);
    std::string aad = file.substr(0, 34 + nameSize);
    size_t body = 98 + nameSize;
    std::string index, bytes;
    bool ok = DecryptSegment(gcm, file, body, indexSize, nonce, 0, aad, &index);
    // The asset's segment follows the index and its 16-byte tag. It is read as one segment of
    // exactly kSize bytes, so a payload split or stored at another size would fail the tag check.
    ok = ok && DecryptSegment(gcm, file, body + indexSize + 16, kSize, nonce, 1, aad, &bytes);
    if (!ok) state.SkipWithError("decryption failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  EVP_CIPHER_free(gcm);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}

BENCHMARK(BM_Bundle_OpenAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bundle_DirectEvp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bundle_OpenSignedAndRead)->Unit(benchmark::kMillisecond);

}  // namespace
