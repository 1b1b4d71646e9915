// Cipher and digest helpers against the same OpenSSL calls made directly.
// Pairs to compare: *_Helper vs *_DirectWithBase64 / *_DirectHex (what the helper's string
// in/out API does), and *_EngineRaw vs *_Direct (AES alone).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

#include "content/AESHelper.h"
#include "content/FileMaster.h"
#include "content/GameEncryption.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Hex.h"

namespace {

// Times AES-128 and digest helpers next to plain OpenSSL calls that yield the same kind of output.
// Each benchmark builds its input before the timed loop, hands every result to DoNotOptimize so
// the work is not discarded, and then reports throughput through Bytes. The direct AES cases go
// through DirectEvp, with DirectBase64 added where the helper returns text; the direct digest
// cases go through DirectDigestHex. The key and the IV are 16 characters each, the size AES-128
// takes for both.
const std::string kKey = "Qm4Tz8Wc1Hv6Pn3D";
const std::string kIv = "Kv5nPa2rLx7gMe3B";

// Repeats the alphabet, so the content depends on the size alone: byte 25 is 'z' and byte 26 is
// 'a' again.
std::string Input(int64_t size) {
  std::string s(static_cast<size_t>(size), '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

// Direct EVP encryption into a string, cipher fetched once by the caller.
std::string DirectEvp(const EVP_CIPHER* cipher, const std::string& plain, bool cbc) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Padding adds 1 to 16 bytes, so 16 spare bytes are enough. A 16-byte input gains a whole
  // padding block and ends as 32 bytes.
  std::string out(plain.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_EncryptInit_ex2(ctx, cipher, reinterpret_cast<const unsigned char*>(kKey.data()),
                      cbc ? reinterpret_cast<const unsigned char*>(kIv.data()) : nullptr, nullptr);
  EVP_EncryptUpdate(ctx, o, &n1, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  // Writes the padded last block right after the n1 bytes already produced; n1 + n2 is then the
  // length the string is cut to.
  EVP_EncryptFinal_ex(ctx, o + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

std::string DirectBase64(const std::string& bytes) {
  // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes give (32 + 2) / 3 * 4 =
  // 44. EVP_EncodeBlock also writes a terminating zero, which lands on the string's own
  // terminator.
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(bytes.size()));
  return out;
}

std::string DirectDigestHex(const EVP_MD* md, const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // n receives the digest's real length, 16 for MD5 and 20 for SHA-1, so only that part of the
  // buffer is encoded.
  EVP_Digest(data.data(), data.size(), digest, &n, md, nullptr);
  return engine::crypto::HexEncode(std::string_view(reinterpret_cast<char*>(digest), n));
}

// Call this after the timed loop, when the iteration count is final. It counts input bytes, so the
// growth from Base64 or hex does not raise the throughput.
void Bytes(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * state.range(0)); }

// AES-128-CBC with Base64 out.
void BM_AesCbc_Helper(benchmark::State& state) {
  std::string plain = Input(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(AESHelper::Encrypt(plain, kKey, kIv));
  Bytes(state);
}
void BM_AesCbc_DirectWithBase64(benchmark::State& state) {
  std::string plain = Input(state.range(0));
  // Fetched outside the loop, so the algorithm lookup is not timed; DirectEvp still creates and
  // frees a context per call, which is.
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(DirectBase64(DirectEvp(cipher, plain, true)));
  EVP_CIPHER_free(cipher);
  Bytes(state);
}
// AES-128-CBC alone.
void BM_AesCbc_EngineRaw(benchmark::State& state) {
  std::string plain = Input(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(engine::crypto::AesCbcEncrypt(kKey, kIv, plain));
  Bytes(state);
}
void BM_AesCbc_Direct(benchmark::State& state) {
  std::string plain = Input(state.range(0));
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(DirectEvp(cipher, plain, true));
  EVP_CIPHER_free(cipher);
  Bytes(state);
}

// AES-128-ECB with Base64 out.
void BM_AesEcb_Helper(benchmark::State& state) {
  std::string plain = Input(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(GameEncryption::AesEncryptor_Base64(plain, kKey));
  Bytes(state);
}
void BM_AesEcb_DirectWithBase64(benchmark::State& state) {
  std::string plain = Input(state.range(0));
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(DirectBase64(DirectEvp(cipher, plain, false)));
  EVP_CIPHER_free(cipher);
  Bytes(state);
}
void BM_AesEcb_EngineRaw(benchmark::State& state) {
  std::string plain = Input(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(engine::crypto::AesEcbEncrypt(kKey, plain));
  Bytes(state);
}
void BM_AesEcb_Direct(benchmark::State& state) {
  std::string plain = Input(state.range(0));
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(DirectEvp(cipher, plain, false));
  EVP_CIPHER_free(cipher);
  Bytes(state);
}

// Digests as hex text.
void BM_Md5_Helper(benchmark::State& state) {
  std::string data = Input(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(GameEncryption::MD5EncryptString(data));
  Bytes(state);
}
void BM_Md5_DirectHex(benchmark::State& state) {
  std::string data = Input(state.range(0));
  EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(DirectDigestHex(md, data));
  EVP_MD_free(md);
  Bytes(state);
}
void BM_Sha1_Helper(benchmark::State& state) {
  std::string data = Input(state.range(0));
  FileMaster* fm = FileMaster::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(fm->ComputeHash(data));
  Bytes(state);
}
void BM_Sha1_DirectHex(benchmark::State& state) {
  std::string data = Input(state.range(0));
  EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(DirectDigestHex(md, data));
  EVP_MD_free(md);
  Bytes(state);
}

}  // namespace

// 16 bytes brings out the fixed cost per call, 1 MiB (1 << 20) the cost per byte. The macro begins
// with ->, so it has to follow a BENCHMARK(...) expression.
#define CRYPTO_SIZES ->Arg(16)->Arg(1 << 20)
BENCHMARK(BM_AesCbc_Helper) CRYPTO_SIZES;
BENCHMARK(BM_AesCbc_DirectWithBase64) CRYPTO_SIZES;
BENCHMARK(BM_AesCbc_EngineRaw) CRYPTO_SIZES;
BENCHMARK(BM_AesCbc_Direct) CRYPTO_SIZES;
BENCHMARK(BM_AesEcb_Helper) CRYPTO_SIZES;
BENCHMARK(BM_AesEcb_DirectWithBase64) CRYPTO_SIZES;
BENCHMARK(BM_AesEcb_EngineRaw) CRYPTO_SIZES;
BENCHMARK(BM_AesEcb_Direct) CRYPTO_SIZES;
BENCHMARK(BM_Md5_Helper) CRYPTO_SIZES;
BENCHMARK(BM_Md5_DirectHex) CRYPTO_SIZES;
BENCHMARK(BM_Sha1_Helper) CRYPTO_SIZES;
BENCHMARK(BM_Sha1_DirectHex) CRYPTO_SIZES;
