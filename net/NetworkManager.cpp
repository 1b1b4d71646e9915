/*
 * Runs the host's web requests and the lifetime of its sockets. PostForm and Get start coroutines
 * that check the network, send, wait and then report through callbacks; posts are wrapped by
 * FormToRequestForm when isEncrypt is set. The caller unwraps an encrypted answer with
 * GetResponseDecryptData, since PostRoutine passes it on as received. Socket events are delivered
 * separately, by PumpEvents on each fixed step. One live instance is published through a static
 * pointer whose changes are made under flag.
 */
#include "net/NetworkManager.h"

#include <nlohmann/json.hpp>

#include "content/GameEncryption.h"
#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/base/Platform.h"
#include "engine/base/Settings.h"
#include "host/GameMaster.h"
#include "host/ScriptRuntime.h"
#include "host/TimeManager.h"
#include "net/EnterGateFetcher.h"
#include "net/SocketClient.h"
#include "net/WaitMask.h"

using engine::Debug;
using engine::WebRequest;

NetworkManager* NetworkManager::instance = nullptr;
std::recursive_mutex NetworkManager::flag;

namespace {
// Not owned: whoever calls Set must keep the mask alive or set null before it goes. Until one is
// set, Hide does nothing.
IWaitMask* g_waitMask = nullptr;
}

void WaitMask::Set(IWaitMask* mask) { g_waitMask = mask; }
void WaitMask::Hide() {
  if (g_waitMask != nullptr) g_waitMask->HideWaitMask();
}

NetworkManager::NetworkManager() : key(engine::Settings::GetString("net.key", "Zv7Qm2Lx9Tc4Rb1K")) {
  std::lock_guard lock(flag);  // the I/O thread reads instance under it
  instance = this;
  // The fetcher is a function-level static, so this pointer stays valid after the manager is
  // destroyed.
  ScriptRuntime::SetFetcher(&EnterGateFetcher::Shared());
}

NetworkManager::~NetworkManager() {
  std::lock_guard lock(flag);
  // The newest manager takes over instance, so an older one that dies later must not clear it.
  if (instance == this) instance = nullptr;
}

NetworkManager* NetworkManager::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

int64_t NetworkManager::AuthDivisor() {
  // The result is used as a divisor, so zero or a negative setting falls back to 1000.
  int64_t d = engine::Settings::GetInt("net.auth_divisor", 1000);
  return d > 0 ? d : 1000;
}
int64_t NetworkManager::AuthAddend() { return engine::Settings::GetInt("net.auth_addend", 1024); }
int NetworkManager::AuthInsert() { return static_cast<int>(engine::Settings::GetInt("net.auth_insert", 4)); }

void NetworkManager::FixedUpdate() { PumpEvents(); }

void NetworkManager::OnDestroy() {
  for (auto& [name, socket] : sockets)
    if (socket) socket->Close();
  std::lock_guard lock(flag);
  if (instance == this) instance = nullptr;
}

bool NetworkManager::Disconnected(const TextCallback& errorCallback) {
  GameMaster* gm = GameMaster::Instance();
  bool editor = gm != nullptr && gm->gameConfig.isEditor;
  // The editor skips the reachability test. Otherwise true means the error has been reported and
  // the routine must stop.
  if (editor || engine::Platform::InternetReachability() != engine::NetworkReachability::NotReachable) return false;
  if (errorCallback) errorCallback("Disconnected！");
  return true;
}

// Encrypts the encoded form into data and signs the time n. With the default settings and n =
// 12345678, the sum is 12345 + 1024 = 13369, and the API key goes in after four digits: authToken
// is the MD5 of "1336", the key, then "9". timeStamp carries n undivided, so both must come from
// the same reading of the clock.
NetworkManager::Form NetworkManager::FormToRequestForm(const Form& form) {
  std::string body = WebRequest::EncodeForm(form);
  std::string data = GameEncryption::AesEncryptor_Base64(body, key).value_or("");
  TimeManager* tm = TimeManager::Instance();
  int64_t n = tm != nullptr ? tm->Now() : TimeManager::GetTimeStamp(false);
  std::string s = std::to_string(n / AuthDivisor() + AuthAddend());
  GameMaster* gm = GameMaster::Instance();
  std::string apiKey = gm != nullptr ? gm->gameConfig.apiKey : engine::Settings::GetString("app.api_key", "");
  // Kept within 0 and the length of s, because insert throws beyond the end; a large setting
  // simply appends the key.
  size_t at = std::min<size_t>(static_cast<size_t>(std::max(AuthInsert(), 0)), s.size());
  s.insert(at, apiKey);
  NetworkManager* self = Instance();
  return Form{{"data", data},
              {"authToken", GameEncryption::MD5EncryptString(s)},
              {"timeStamp", std::to_string(n)},
              {"token", self != nullptr ? self->token : token}};
}

// Gives "" when the text is not JSON or its code is not "0"; otherwise the result is whatever the
// decryptor returns, which may be nullopt.
std::optional<std::string> NetworkManager::GetResponseDecryptData(const std::string& jsonText) {
  NetPostResponseData r;
  try {
    auto j = nlohmann::json::parse(jsonText);
    auto text = [&](const char* name) -> std::string {
      if (!j.contains(name)) return "";
      const auto& v = j.at(name);
      if (v.is_string()) return v.get<std::string>();
      // Lets a numeric code count like a text one: 0 and "0" both pass the test below. Other types
      // read as "".
      if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
      return "";
    };
    r.code = text("code");
    r.msg = text("msg");
    r.data = text("data");
  } catch (const std::exception& e) {
    Debug::LogError(std::string("NetworkManager->GetResponseDecryptData: the answer is not JSON: ") + e.what());
    return std::string();
  }
  if (r.code != "0") return std::string();
  return GameEncryption::AesDecryptor_Base64(r.data, key);
}

void NetworkManager::PostForm(const std::string& url, const Form& form, TextCallback strCallback,
                              BytesCallback bytesCallback, TextCallback errorCallback, bool) {
  StartCoroutine(PostRoutine(url, form, std::move(strCallback), std::move(bytesCallback), std::move(errorCallback)));
}

void NetworkManager::PostTab(const std::string& url, const engine::lua::LuaRef& table, TextCallback strCallback,
                             BytesCallback bytesCallback, TextCallback errorCallback, bool useLoading) {
  Form form;
  if (table.IsTable())
    for (auto& [k, v] : table.Pairs()) form.emplace_back(k.ToString(), v.ToString());
  PostForm(url, form, std::move(strCallback), std::move(bytesCallback), std::move(errorCallback), useLoading);
}

// Parameters are taken by value because the coroutine outlives the call that started it, and
// references to the caller's strings could dangle over the wait.
engine::Routine NetworkManager::PostRoutine(std::string url, Form form, TextCallback strCallback,
                                            BytesCallback bytesCallback, TextCallback errorCallback) {
  if (Disconnected(errorCallback)) co_return;
  Debug::Log("NetworkManager->PostForm url:" + url);
  std::shared_ptr<WebRequest> req;
  if (!isEncrypt) {
    req = WebRequest::Post(url, form);
  } else {
    TimeManager* tm = TimeManager::Instance();
    // A zero offset is taken as not yet checked. The check has to finish before FormToRequestForm
    // reads the clock for the envelope.
    if (tm != nullptr && tm->timeOffset == 0) co_await tm->CheckTimeOffset();
    req = WebRequest::Post(url, FormToRequestForm(form));
  }
  co_await req->SendWebRequest();
  // Hidden before the callbacks run, on success and failure alike, so a mask that a callback puts
  // up stays up.
  WaitMask::Hide();
  if (req->result() != WebRequest::Result::Success) {
    if (!isEncrypt) Debug::LogError("链接报错 = " + url);
    else Debug::LogError(url);
    Debug::LogError(req->error());
    if (errorCallback) errorCallback(req->error());
  } else {
    // Both callbacks run when both are set, text first, and before Dispose releases the request.
    if (strCallback) strCallback(req->text());
    if (bytesCallback) bytesCallback(req->data());
  }
  req->Dispose();
}

void NetworkManager::Get(const std::string& url, bool, BytesCallback Callback, TextCallback errorCallback) {
  StartCoroutine(GetRoutine(url, std::move(Callback), std::move(errorCallback), false, nullptr));
}

void NetworkManager::GetPic(const std::string& url, bool, TextureCallback Callback, TextCallback errorCallback) {
  StartCoroutine(GetRoutine(url, nullptr, std::move(errorCallback), true, std::move(Callback)));
}

// Serves Get and GetPic: picture decides which of the two success callbacks is used. An answer
// that arrives but cannot be decoded as a picture goes to errorCallback, and only picture requests
// hide the wait mask.
engine::Routine NetworkManager::GetRoutine(std::string url, BytesCallback callback, TextCallback errorCallback,
                                           bool picture, TextureCallback textureCallback) {
  if (Disconnected(errorCallback)) co_return;
  Debug::Log("NetworkManager->Get url:" + url);
  auto req = WebRequest::Get(url);
  co_await req->SendWebRequest();
  if (picture) WaitMask::Hide();
  if (req->result() != WebRequest::Result::Success) {
    Debug::LogError(url);
    Debug::LogError(req->error());
    if (errorCallback) errorCallback(req->error());
  } else if (!picture) {
    if (callback) callback(req->data());
  } else if (auto texture = engine::Texture2D::LoadImage(req->data())) {
    if (textureCallback) textureCallback(texture);
  } else if (errorCallback) {
    errorCallback("the answer is not a PNG or JPEG image");
  }
  req->Dispose();
}

std::string NetworkManager::FeedbackMailUrl(const std::string& id, const std::string& body) {
  std::string mail = engine::Settings::GetString("net.support_mail", "support@example.com");
  return "mailto:" + mail + "?subject=Feedback From Zimbrel Vivir Android V" + engine::Platform::AppVersion() +
         "-UID " + id + "&body=" + body;
}

// Only opens a mailto link; sending is left to the mail application that handles it.
void NetworkManager::SendEmail(const std::string& id, const std::string& body) {
  engine::Platform::OpenURL(FeedbackMailUrl(id, body));
}
