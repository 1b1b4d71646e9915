#pragma once
// A signed-API peer on 127.0.0.1 for the client tests: opens every request with the test key
// pair, keeps what arrived and answers as the test scripts it.
#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Settings.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/RsaPrivate.h"
#include "sdk/SdkFixture.h"

namespace test {

// One 512-bit key pair for the whole test binary (the size the production key has).
inline const engine::crypto::RsaPrivateKey& ApiTestKey() {
  static auto key = engine::crypto::RsaPrivateKey::Generate(512);
  return *key;
}

// Base64 of AES-128-CBC under the default API key and response IV: what the server sends.
inline std::string SealAnswer(const std::string& text) {
  return engine::crypto::Base64Encode(*engine::crypto::AesCbcEncrypt("Qm4Tz8Wc1Hv6Pn3D", "Kv5nPa2rLx7gMe3B", text));
}

struct ApiArrival {
  std::string path;
  httplib::Headers headers;
  std::string requestData;  // the form field as received
  std::string iv;           // unwrapped with the test key
  std::string plain;        // request_data decrypted with that IV
  size_t formFields = 0;
};

class ApiServer {
 public:
  using Answer = std::function<void(const ApiArrival&, httplib::Response&)>;
  ApiServer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      ApiArrival a;
      a.path = req.path;
      a.headers = req.headers;
      a.formFields = req.params.size();
      a.requestData = req.get_param_value("request_data");
      auto wrapped = engine::crypto::Base64Decode(req.get_header_value("s-encode-rsa"));
      if (wrapped) a.iv = ApiTestKey().DecryptPkcs1(*wrapped).value_or("");
      auto cipher = engine::crypto::Base64Decode(a.requestData);
      if (cipher && a.iv.size() == 16)
        a.plain = engine::crypto::AesCbcDecrypt("Qm4Tz8Wc1Hv6Pn3D", a.iv, *cipher).value_or("");
      Answer answer;
      {
        std::lock_guard lock(mu_);
        arrivals_.push_back(a);
        answer = answer_;
      }
      if (answer) answer(a, res);
      else res.set_content(SealAnswer(R"({"status":"success","response_data":null})"), "text/plain");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection holds up the stop
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the loop runs would be lost.
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~ApiServer() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void SetAnswer(Answer a) {
    std::lock_guard lock(mu_);
    answer_ = std::move(a);
  }
  // Answers every request with this body (and status).
  void SetBody(std::string body, int status = 200) {
    SetAnswer([body, status](const ApiArrival&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "text/plain");
    });
  }
  std::vector<ApiArrival> arrivals() const {
    std::lock_guard lock(mu_);
    return arrivals_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mu_;
  std::vector<ApiArrival> arrivals_;
  Answer answer_;
};

// Engine on the virtual clock, the desktop bridge answering the server's address as host, and
// the client configured with the test key.
class ApiClientTest : public SdkTestBase {
 protected:
  void SetUp() override {
    SdkTestBase::SetUp();
    engine::Settings::Clear();
    engine::Settings::Set("net.api.public_key_xml", ApiTestKey().PublicXml());
    engine::Settings::Set("sdk.test_host", server.base());
  }
  void TearDown() override {
    engine::Settings::Clear();
    SdkTestBase::TearDown();
  }
  ApiServer server;
};

}  // namespace test
