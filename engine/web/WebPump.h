#pragma once
// Internal: the one curl multi handle of the process, pumped by a frame hook on the main
// thread with curl_multi_perform and curl_multi_info_read (never a wait or poll).
#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class WebRequest;
class WebTransfer;

class WebPump {
 public:
  static WebPump& Instance();

  // Attaches a configured easy handle; false when curl refuses it.
  bool Add(WebTransfer& transfer);
  void Remove(WebTransfer& transfer);
  // Delivers the request's callbacks at the next pump (aborts, failures at start).
  void Defer(const std::shared_ptr<WebRequest>& request);
  // One round: progress every transfer, finish the completed ones, then run callbacks.
  void Pump();
  size_t InFlight() const { return inFlight_; }
  // Transfers that have left the multi handle (finished, aborted or dropped) since start-up.
  uint64_t Ended() const { return ended_; }
  // Pumps once, then waits up to `milliseconds` for network activity (stepped runs).
  void PumpAndWait(int milliseconds);
  // Body bytes are taken in until this much of a pump has passed; a transfer that would go
  // over pauses until the next pump, so that a frame stays short however much has arrived.
  // The bytes held back by a pause are always taken, so every transfer moves each pump.
  void SetBudget(std::chrono::microseconds budget) { budget_ = budget; }
  std::chrono::microseconds budget() const { return budget_; }
  bool OverBudget() const;
  void Paused(WebTransfer& transfer);

 private:
  WebPump();
  void EnsureHook();

  CURLM* multi_ = nullptr;
  size_t inFlight_ = 0;
  uint64_t ended_ = 0;
  bool hookAlive_ = false;
  bool pumping_ = false;
  bool kick_ = false;  // a request was added while pumping
  std::vector<std::weak_ptr<WebRequest>> deferred_;
  std::vector<WebTransfer*> paused_;
  std::chrono::steady_clock::time_point pumpStart_;
  std::chrono::microseconds budget_{4000};
  bool resuming_ = false;
};

}  // namespace engine
