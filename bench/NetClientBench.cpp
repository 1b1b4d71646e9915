// The signed API client: one request built as PostWithUrlWith builds it, up to the send (body
// with the native header, IV, AES-CBC, RSA wrap, timestamp, MD5 signature).
#include <benchmark/benchmark.h>

#include "engine/base/Clock.h"
#include "engine/base/Settings.h"
#include "engine/crypto/RsaPrivate.h"
#include "net/api/NetClient.h"

namespace {

void BM_NetClientSignedRequest(benchmark::State& state) {
  engine::Clock::UseReal();
  auto key = engine::crypto::RsaPrivateKey::Generate(static_cast<int>(state.range(0)));
  engine::Settings::Set("net.api.public_key_xml", key->PublicXml());
  const nlohmann::ordered_json parameter = {
      {"acid", 1203}, {"payeeAccount", "12345678901"}, {"payeeName", "Ana Souza"}, {"payType", "PIX"}};
  for (auto _ : state) {
    std::string error;
    auto body = Net::NetClient::BuildBody(parameter, &error);
    auto req =
        Net::NetClient::Sign(Net::NetClient::ApiUrl("/vgs-payment/v1.0/wrapper/payermax/payment"), *body, &error);
    benchmark::DoNotOptimize(req);
  }
  state.SetLabel("RSA-" + std::to_string(state.range(0)));
}
BENCHMARK(BM_NetClientSignedRequest)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
