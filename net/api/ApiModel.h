#pragma once
// Typed answers of the signed API.
#include <cstdint>
#include <string>

namespace Net::Model {

// What callers of NetClient::PostWithUrlWith receive.
template <class T>
struct ApiResp {
  T data{};             // response_data on success
  int64_t errCode = 0;  // server error_code, -1 unreadable answer, HTTP status of a failed request
  std::string msg;      // server error text or failure message
  bool isResponseSuccess = false;
  bool IsSuc() const { return isResponseSuccess; }
};

// The decrypted answer body.
template <class T>
struct ApiDataResponse {
  std::string status;
  T response_data{};
  int64_t unix_ms = 0;
  std::string error;
  int64_t error_code = -1;  // -1 when absent
  bool IsOK() const { return status == "success"; }
  // Reads the answer text; throws on text that is not the expected JSON. Defined in NetClient.h.
  static ApiDataResponse Parse(const std::string& text);
};

}  // namespace Net::Model
