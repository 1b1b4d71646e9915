#include "engine/web/WebPump.h"

#include <algorithm>
#include <string>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebTransfer.h"

namespace engine {

WebPump& WebPump::Instance() {
  // Never destroyed: a request held by a static may still detach itself at exit.
  static WebPump* pump = new WebPump();
  return *pump;
}

WebPump::WebPump() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Debug::LogError("WebRequest->curl_global_init failed");
  multi_ = curl_multi_init();
  if (multi_ == nullptr) Debug::LogError("WebRequest->curl_multi_init failed");
}

void WebPump::EnsureHook() {
  if (hookAlive_) return;
  // The guard dies with the hook (Application::Reset clears hooks), so the next request
  // installs it again.
  std::shared_ptr<WebPump> guard(this, [](WebPump* p) { p->hookAlive_ = false; });
  hookAlive_ = true;
  Application::Instance().AddFrameHook([guard] { guard->Pump(); });
}

bool WebPump::Add(WebTransfer& transfer) {
  if (multi_ == nullptr || transfer.easy == nullptr) return false;
  EnsureHook();
  CURLMcode rc = curl_multi_add_handle(multi_, transfer.easy);
  if (rc != CURLM_OK) {
    Debug::LogError(std::string("WebRequest->curl_multi_add_handle: ") + curl_multi_strerror(rc));
    return false;
  }
  ++inFlight_;
  if (pumping_) kick_ = true;
  return true;
}

void WebPump::Remove(WebTransfer& transfer) {
  if (multi_ == nullptr || transfer.easy == nullptr) return;
  paused_.erase(std::remove(paused_.begin(), paused_.end(), &transfer), paused_.end());
  CURLMcode rc = curl_multi_remove_handle(multi_, transfer.easy);
  if (rc != CURLM_OK) Debug::LogError(std::string("WebRequest->curl_multi_remove_handle: ") + curl_multi_strerror(rc));
  if (inFlight_ > 0) --inFlight_;
  ++ended_;
}

void WebPump::PumpAndWait(int milliseconds) {
  Pump();
  if (multi_ != nullptr && inFlight_ > 0) curl_multi_poll(multi_, nullptr, 0, milliseconds, nullptr);
}

bool WebPump::OverBudget() const {
  return pumping_ && !resuming_ && std::chrono::steady_clock::now() - pumpStart_ > budget_;
}

void WebPump::Paused(WebTransfer& transfer) { paused_.push_back(&transfer); }

void WebPump::Defer(const std::shared_ptr<WebRequest>& request) {
  EnsureHook();
  deferred_.push_back(request);
}

void WebPump::Pump() {
  if (pumping_ || multi_ == nullptr) return;
  if (inFlight_ == 0 && deferred_.empty()) return;
  pumping_ = true;
  kick_ = false;
  pumpStart_ = std::chrono::steady_clock::now();

  std::vector<std::shared_ptr<WebRequest>> ended;
  for (auto& weak : deferred_)
    if (auto r = weak.lock()) ended.push_back(std::move(r));
  deferred_.clear();

  if (inFlight_ > 0) {
    // Resuming may deliver the held-back bytes at once, inside this call.
    std::vector<WebTransfer*> resume;
    resume.swap(paused_);
    resuming_ = true;
    for (WebTransfer* t : resume) {
      CURLcode pc = curl_easy_pause(t->easy, CURLPAUSE_CONT);
      if (pc != CURLE_OK) Debug::LogError(std::string("WebRequest->curl_easy_pause: ") + curl_easy_strerror(pc));
    }
    resuming_ = false;
    int running = 0;
    CURLMcode rc = curl_multi_perform(multi_, &running);
    if (rc != CURLM_OK) Debug::LogError(std::string("WebRequest->curl_multi_perform: ") + curl_multi_strerror(rc));
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
      char* priv = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
      auto* transfer = reinterpret_cast<WebTransfer*>(priv);
      if (transfer == nullptr) {
        curl_multi_remove_handle(multi_, easy);
        continue;
      }
      std::shared_ptr<WebRequest> keep = transfer->owner->weak_from_this().lock();
      transfer->Finish(code);
      if (keep) ended.push_back(std::move(keep));
    }
  }

  // Callbacks last: they may start, abort or drop requests.
  for (auto& r : ended) r->DeliverCallbacks();
  ended.clear();
  // Requests started by the callbacks go out now rather than a frame later.
  if (kick_ && inFlight_ > 0) {
    int running = 0;
    curl_multi_perform(multi_, &running);
  }
  pumping_ = false;
}

}  // namespace engine
