#pragma once
// Server side of the request envelope: the form fields "data" (Base64 of AES-128-ECB/PKCS#7
// under the shared key of the client's URL-encoded form), "authToken", "timeStamp" and "token",
// and the response envelope {"code","msg","data"}.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/reeldev/DevConfig.h"
#include "app/reeldev/FormText.h"

class Envelope {
 public:
  explicit Envelope(EnvelopeConfig config) : config_(std::move(config)) {}

  struct Opened {
    bool ok = false;
    std::string error;        // why it was refused (no secret in it)
    FormText::Fields fields;  // the client's form
  };

  // MD5 (lower-case hex) of the decimal text of timeStamp / D + A with the apiKey inserted after
  // its first K characters (at the end when the text is shorter).
  std::string AuthToken(int64_t timeStamp) const;
  // Checks the token and the time window against nowMs, then decrypts and parses data.
  Opened Open(std::string_view data, std::string_view authToken, std::string_view timeStamp, int64_t nowMs) const;
  // {"code":"0","msg":"","data": Base64(AES-ECB(key, payload))}.
  std::string Answer(std::string_view payload) const;
  // {"code":"1","msg": msg,"data":""}.
  static std::string Refusal(std::string_view msg);

 private:
  EnvelopeConfig config_;
};
