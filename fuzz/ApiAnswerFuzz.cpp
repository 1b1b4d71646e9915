// libFuzzer target: the signed API client's answer decoding (NetClient::DecryptResponse, then
// ApiDataResponse::Parse as the client and the automatic payout call it).
//
// Input: byte 0 bit 0 set: the rest is the HTTP body as received; clear: the rest is the plain
// answer, which the target encrypts with the client's key and IV and encodes as the server does,
// so that the JSON reader behind the decryption is reached. What must hold: an encrypted answer
// decrypts to exactly its plain text; a parsed answer keeps the members it was given and parses
// to the same answer when written again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "fuzz/FuzzCheck.h"
#include "net/api/NetClient.h"
#include "engine/base/Debug.h"

using Net::NetClient;
using Answer = Net::Model::ApiDataResponse<nlohmann::ordered_json>;

namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("api_answer", what); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::optional<std::string> text;
  if (data[0] & 1) {
    text = NetClient::DecryptResponse(rest);
  } else {
    auto sealed = engine::crypto::AesCbcEncrypt(NetClient::ApiKey(), NetClient::ResponseIv(), rest);
    if (!sealed) Fail("test encryption failed");
    text = NetClient::DecryptResponse("\"" + engine::crypto::Base64Encode(*sealed) + "\"");
    if (!text || *text != rest) Fail("an encrypted answer does not decrypt to its text");
  }
  if (!text) return 0;
  Answer answer;
  try {
    answer = Answer::Parse(*text);
  } catch (const std::exception&) { return 0; }
  nlohmann::ordered_json j = {{"status", answer.status},
                              {"error", answer.error},
                              {"error_code", answer.error_code},
                              {"unix_ms", answer.unix_ms},
                              {"response_data", answer.response_data}};
  std::string again;
  try {
    again = j.dump();
  } catch (const nlohmann::json::type_error&) {
    return 0;  // text that is not UTF-8 is not written back
  }
  Answer back = Answer::Parse(again);
  if (back.status != answer.status || back.error != answer.error || back.error_code != answer.error_code ||
      back.unix_ms != answer.unix_ms || back.response_data != answer.response_data)
    Fail("an answer written again parses to another answer");
  return 0;
}
