#pragma once
// HTTP(S) requests on one shared libcurl multi handle, driven by one transfer thread that takes
// in the bodies (memory or file); the main thread's pump at the start of every frame only hands
// out the finished requests, so every callback runs on the main thread and nothing here blocks.
// The caller keeps the request alive while it runs: dropping the last reference cancels the
// transfer.
//
//   auto req = engine::WebRequest::Post(url, {{"deviceType", "android"}});
//   req->SetTimeout(10);
//   req->OnComplete([](engine::WebRequest& r) {
//     if (r.result() == engine::WebRequest::Result::Success) Use(r.text());
//     else engine::Debug::LogError(r.error());
//   });
//   req->SendWebRequest();          // or, in a routine: co_await req->SendWebRequest();
//
// Sockets and curl's timeouts run on real time, also when the frame loop is stepped on the
// virtual clock; only the pump is tied to frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebTransfer;
class WebPump;

// Ordered name/value fields of a form post.
using WebForm = std::vector<std::pair<std::string, std::string>>;
using WebHeaders = std::vector<std::pair<std::string, std::string>>;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
  using Callback = std::function<void(WebRequest&)>;

  // Any method token ("GET", "HEAD", "PUT", ...); a body is set with SetRequestBody.
  static std::shared_ptr<WebRequest> Create(std::string method, std::string url);
  static std::shared_ptr<WebRequest> Get(std::string url);
  // application/x-www-form-urlencoded body of the fields, in order.
  static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
  // The body as given; an empty content type sends no Content-Type header.
  static std::shared_ptr<WebRequest> PostRaw(std::string url, std::string body, std::string contentType);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& method() const;
  const std::string& url() const;

  // Setup; ignored with an error line once the request was sent.
  // A name must be an HTTP token and a value must not hold CR, LF or NUL; a repeated name
  // replaces the earlier value (case-insensitive).
  bool SetRequestHeader(std::string_view name, std::string_view value);
  void SetRequestBody(std::string body, std::string contentType);
  // Whole-transfer limit in seconds; 0 means none.
  int timeout() const;
  void SetTimeout(int seconds);
  // Limit for connecting (name lookup, TCP, TLS) in seconds, default the setting
  // web.connect_timeout (30); 0 means curl's 300 s.
  int connectTimeout() const;
  void SetConnectTimeout(int seconds);
  // The transfer fails when it moves fewer than web.low_speed_bytes (1) bytes a second for this
  // many seconds; default the setting web.low_speed_time (30); 0 means never.
  int lowSpeedTimeout() const;
  void SetLowSpeedTimeout(int seconds);
  // Largest body of a successful response taken in: a declared length over it fails the
  // request when the head arrives, an undeclared one as soon as it passes the limit
  // (DataProcessingError). Default (-1): the setting web.max_body_bytes (64 MiB) for a body
  // kept in memory, none for a body streamed to a file; a value below 0 restores the default.
  // The body of an HTTP error status is always held to web.max_body_bytes.
  int64_t maxBodyBytes() const;
  void SetMaxBodyBytes(int64_t bytes);
  // Called with every piece of a successful response's body, in order, as it arrives, before
  // the piece is stored. It runs ON THE TRANSFER THREAD: it may touch only what it owns (a
  // hash, a counter), never game objects or scripts; what it built is safe to read on the main
  // thread once the request is done. Returning false fails the request with this message as a
  // DataProcessingError. Used to check a download while it streams.
  using BodyObserver = std::function<bool(std::string_view piece, std::string* error)>;
  void SetBodyObserver(BodyObserver observer);
  // Called ON THE TRANSFER THREAD each time a piece of a body streamed to the download file is
  // in the file (written through to the system, so another thread reading the file sees it),
  // with the bytes in the file so far. Lets another thread hash the file while it grows.
  using StoredObserver = std::function<void(int64_t stored)>;
  void SetStoredObserver(StoredObserver observer);
  // Streams a successful body into this file (created when the body starts, closed when the
  // request ends). A body of an HTTP error status is kept in memory instead, leaving the file
  // untouched. A partial file after a failure stays for the caller.
  void SetDownloadFile(std::string path);
  const std::string& downloadFile() const;
  // Called once on the main thread, inside the frame pump, when the request ends.
  WebRequest& OnComplete(Callback callback);

  // Starts the transfer (once); returns this request, which can be awaited in a routine.
  std::shared_ptr<WebRequest> SendWebRequest();

  bool IsDone() const;
  bool isDone() const { return IsDone(); }
  Result result() const;
  // Network errors: curl's message. HTTP errors: the status line ("HTTP/1.1 404 Not Found").
  const std::string& error() const;
  long responseCode() const;
  // Headers of the final response, once the request has ended (none while it runs). A name
  // read several times gives its values joined by ", ".
  std::string GetResponseHeader(std::string_view name) const;
  const WebHeaders& GetResponseHeaders() const;
  // 0..1; from Content-Length while running (0 when unknown), 1 once succeeded.
  float downloadProgress() const;
  uint64_t downloadedBytes() const;
  float uploadProgress() const;
  // The body kept in memory, once the request has ended (empty while it runs and when streamed
  // to a file).
  const std::string& text() const;
  const std::string& data() const;

  // Stops a running request: result ConnectionError, error "Request aborted"; OnComplete is
  // still called at the next pump. A request not sent yet ends the same way.
  void Abort();
  // Aborts silently (no callbacks) and frees the body, headers and curl handle.
  void Dispose();

  // Form encoding: unreserved "*-._" and alphanumerics kept, space as '+', other bytes %XX.
  static std::string UrlEncode(std::string_view text);
  static std::string EncodeForm(const WebForm& form);
  // Requests currently attached to the multi handle.
  static size_t InFlightCount();
  // Requests that have ended or been dropped since start-up (a running count).
  static uint64_t EndedCount();
  // Runs the pump once outside a frame, then waits up to `milliseconds` for the network: the
  // runner's hold of the stepped clock while requests are in flight.
  static void PumpAndWait(int milliseconds);
  // Kept for callers: bodies are taken in on the transfer thread, so a frame no longer spends
  // time on them and the value (default 4 ms) limits nothing.
  static void SetFrameBudget(double milliseconds);
  static double frameBudget();

 private:
  friend class WebPump;
  WebRequest(std::string method, std::string url);
  void DeliverCallbacks();
  std::unique_ptr<WebTransfer> transfer_;
};

const char* ToString(WebRequest::Result result);

}  // namespace engine
