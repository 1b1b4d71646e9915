/*
 * Posts the device type to the configuration server and turns the answer into the text of the
 * "EnterGate" asset. Fetch gets the address from Url, has NetworkManager wrap the form and decrypt
 * the answer, then gives the result to OpenStartupBundle. A failed fetch leaves out empty.
 */
#include "net/EnterGateFetcher.h"

#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/crypto/Base64.h"
#include "engine/web/WebRequest.h"
#include "host/GameMaster.h"
#include "net/NetworkManager.h"

using engine::Debug;

EnterGateFetcher& EnterGateFetcher::Shared() {
  static EnterGateFetcher f;
  return f;
}

std::string EnterGateFetcher::Url(const GameConfig& config) {
  std::string base = config.serverType == GameConfig::ServerType::TestDate
                         ? engine::Settings::GetString("startup.test_config_url", "http://127.0.0.1:8700")
                         : engine::Settings::GetString("startup.config_url", "http://127.0.0.1:8700");
  return base + "/api/app/config/appAssetConfig/";
}

std::string EnterGateFetcher::OpenStartupBundle(const std::string& base64Bundle) {
  // The key belongs to AssetBundle as a whole, not to one bundle, so it must be set before
  // LoadFromMemory and cleared afterwards; Fetch clears it when an exception skips the clear
  // below.
  engine::AssetBundle::SetDecryptKey(engine::Settings::GetString("startup.bundle_key", "Rp7tKw2eYb9dXq4V"));
  std::string text;
  auto bytes = engine::crypto::Base64Decode(base64Bundle);
  if (bytes) {
    if (auto bundle = engine::AssetBundle::LoadFromMemory(*bytes)) {
      if (auto asset = bundle->LoadTextAsset("EnterGate")) text = asset->bytes;
      bundle->Unload(true);
    }
  } else {
    Debug::LogError("GameMaster->the start-up answer is not Base64");
  }
  engine::AssetBundle::ClearDecryptKey();
  return text;
}

engine::Routine EnterGateFetcher::Fetch(GameMaster& master, std::string& out) {
  std::string url = Url(master.gameConfig);
  // Cleared before the first exit, so a failure never leaves old text behind. out is written after
  // the wait and must outlive the routine.
  out.clear();
  NetworkManager* net = NetworkManager::Instance();
  if (net == nullptr) {
    Debug::LogError("GameMaster->no network manager for the start-up request");
    co_return;
  }
  NetworkManager::Form form{{"deviceType", engine::AsciiToUpper(master.gameConfig.deviceType)}};
  // The envelope is built directly here, so the manager's isEncrypt flag has no effect on this
  // request.
  auto req = engine::WebRequest::Post(url, net->FormToRequestForm(form));
  co_await req->SendWebRequest();
  if (req->result() != engine::WebRequest::Result::Success) {
    Debug::Log(url + " " + req->error());
  } else {
    try {
      std::string decrypted = net->GetResponseDecryptData(req->text()).value_or("");
      if (decrypted.size() > 100) {
        out = OpenStartupBundle(decrypted);
        if (!out.empty()) Debug::Log("GameMaster->EnterGate Parse Successful");
      }
    } catch (const std::exception& e) {
      Debug::LogError(url + " " + e.what());
      engine::AssetBundle::ClearDecryptKey();
    }
  }
  req->Dispose();
}
