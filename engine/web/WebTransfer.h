#pragma once
// Internal: the curl easy handle and the state of one WebRequest.
//
// Threads: the request's setup and its result belong to the main thread. While the transfer is
// attached (between Start and the main thread taking the completion), the easy handle, the
// response fields, the file and the body observer belong to the pump's transfer thread; the
// main thread then reads only the atomics (progress, status code).
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/web/WebRequest.h"

namespace engine {

class WebPump;

// The values of a header, joined by ", " when it came several times (case-insensitive name).
std::string JoinedHeader(const WebHeaders& headers, std::string_view name);

class WebTransfer {
 public:
  enum class State { Idle, Running, Done };

  WebTransfer(WebRequest* owner, std::string method, std::string url);
  ~WebTransfer();
  WebTransfer(const WebTransfer&) = delete;
  WebTransfer& operator=(const WebTransfer&) = delete;

  // Builds the easy handle and attaches it; on failure the request ends at the next pump.
  void Start();
  // Transfer thread: the multi handle reported the transfer as finished (already removed from
  // it); takes the last figures and closes the file. `startError` is set when the handle could
  // not be attached at all.
  void Finished(CURLcode code, const char* startError = nullptr);
  // Main thread, with the completion taken from the pump: sets the result.
  void Complete();
  // Ends a running or unsent transfer as aborted.
  void Abort();
  // Detaches and frees the easy handle and closes the file (no state change).
  void Release();
  // Given to the pump and not yet handed back.
  bool attached() const { return attached_; }

  float DownloadProgress() const;
  float UploadProgress() const;

  WebRequest* owner;
  CURL* easy = nullptr;

  // Request.
  std::string method;
  std::string url;
  std::string body;
  std::string contentType;
  bool hasBody = false;
  WebHeaders requestHeaders;
  int timeout = 0;
  int connectTimeout = 30;  // the settings' values, read when the request is made
  int lowSpeedTime = 30;
  int64_t maxBody = -1;  // -1: the default of the body's destination
  WebRequest::BodyObserver bodyObserver;
  WebRequest::StoredObserver storedObserver;
  std::string downloadPath;
  std::vector<WebRequest::Callback> callbacks;
  std::string setupError;  // a request that cannot be sent as configured
  bool disposed = false;

  // Response.
  State state = State::Idle;
  WebRequest::Result result = WebRequest::Result::InProgress;
  std::string error;
  std::atomic<long> responseCode{0};
  std::string statusLine;
  WebHeaders responseHeaders;
  std::string memoryBody;
  std::atomic<uint64_t> downloaded{0};
  // Transfer thread, under the pump's lock: the easy handle is in the multi handle.
  bool inMulti = false;

 private:
  static size_t OnWrite(char* ptr, size_t size, size_t nmemb, void* self);
  static size_t OnHeader(char* ptr, size_t size, size_t nmemb, void* self);
  static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
  bool Configure();
  // At the end of a response's head: refuses what must not go on (a redirect of a request
  // with custom headers to another host, a declared body over the limit).
  bool CheckHead();
  int64_t BodyLimit() const;
  void Fail(WebRequest::Result r, std::string message);
  bool CloseFile();
  size_t WriteBody(const char* ptr, size_t n);
  void Snapshot();
  void Detach();

  curl_slist* headerList_ = nullptr;
  FILE* file_ = nullptr;
  bool bodyToFile_ = false;  // decided on the first body bytes of the final response
  bool bodyStarted_ = false;
  std::string writeError_;
  bool redirectRefused_ = false;
  // No byte moved for lowSpeedTime seconds (curl's own check averages over several seconds).
  bool stalled_ = false;
  curl_off_t lastDown_ = -1, lastUp_ = -1;
  std::chrono::steady_clock::time_point lastMove_{};
  int64_t memoryLimit_ = 0;  // web.max_body_bytes
  long lowSpeedBytes_ = 1;   // web.low_speed_bytes
  bool attached_ = false;
  std::atomic<curl_off_t> contentLength_{-1};
  std::atomic<curl_off_t> uploaded_{0};
  CURLcode finishCode_ = CURLE_OK;
  bool fileOk_ = true;
  std::string startError_;
  WebPump* pump_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace engine
