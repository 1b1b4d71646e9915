/*
 * Turns a caller's request into a checked WebTransfer and reads the outcome back from it; the
 * request object itself holds no other data. Setup calls write to the transfer only while it is
 * Idle, because the transfer thread may read those fields after the start. SendWebRequest starts
 * it, and the response headers and body stay hidden until the transfer is detached. Callbacks
 * never run inside the call that caused them: the request goes through WebPump, which calls
 * DeliverCallbacks on the main thread.
 */
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <chrono>

#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/web/WebPump.h"
#include "engine/web/WebTransfer.h"

namespace engine {
namespace {

bool IsTokenChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
  }
}

// An empty string is no token, so an empty method or header name is refused. "X-Id" passes, while
// "X Id" fails at the space and "X:Id" at the colon.
bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!IsTokenChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// CR, LF or NUL in a value would end the header early and let the rest inject new ones.
bool IsHeaderValue(std::string_view s) {
  // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the view
  // would end before it and look only for CR and LF.
  return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : transfer_(std::make_unique<WebTransfer>(this, std::move(method), std::move(url))) {}

// Defined here, where WebTransfer is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Create(std::string method, std::string url) {
  // The constructor is private, so make_shared cannot reach it. The object must be owned by a
  // shared_ptr from the start, since sending and deferring use shared_from_this.
  std::shared_ptr<WebRequest> r(new WebRequest(std::move(method), std::move(url)));
  // A bad method still gives a usable object: callers never get null, and the failure is recorded
  // in setupError.
  if (!IsToken(r->transfer_->method)) {
    Debug::LogError("WebRequest->invalid request method");
    r->transfer_->setupError = "Invalid request method";
  }
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return Create("GET", std::move(url)); }

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
  auto r = Create("POST", std::move(url));
  r->SetRequestBody(EncodeForm(form), "application/x-www-form-urlencoded");
  return r;
}

std::shared_ptr<WebRequest> WebRequest::PostRaw(std::string url, std::string body, std::string contentType) {
  auto r = Create("POST", std::move(url));
  r->SetRequestBody(std::move(body), std::move(contentType));
  return r;
}

const std::string& WebRequest::method() const { return transfer_->method; }
const std::string& WebRequest::url() const { return transfer_->url; }

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (transfer_->state != WebTransfer::State::Idle) {
    Debug::LogError("WebRequest->SetRequestHeader after SendWebRequest");
    return false;
  }
  if (!IsToken(name)) {
    Debug::LogError("WebRequest->invalid header name");
    return false;
  }
  if (!IsHeaderValue(value)) {
    Debug::LogError("WebRequest->invalid value for header " + std::string(name));
    return false;
  }
  for (auto& h : transfer_->requestHeaders) {
    if (AsciiEqualsIgnoreCase(h.first, name)) {
      // A repeated name keeps its place in the list and its first spelling: "Accept" followed by
      // "ACCEPT" leaves one entry, named "Accept", with the newer value.
      h.second.assign(value);
      return true;
    }
  }
  transfer_->requestHeaders.emplace_back(std::string(name), std::string(value));
  return true;
}

void WebRequest::SetRequestBody(std::string body, std::string contentType) {
  if (transfer_->state != WebTransfer::State::Idle) {
    Debug::LogError("WebRequest->SetRequestBody after SendWebRequest");
    return;
  }
  if (!IsHeaderValue(contentType)) {
    Debug::LogError("WebRequest->invalid content type");
    transfer_->setupError = "Invalid content type";
  }
  transfer_->hasBody = true;
  transfer_->body = std::move(body);
  transfer_->contentType = std::move(contentType);
}

int WebRequest::timeout() const { return transfer_->timeout; }
void WebRequest::SetTimeout(int seconds) {
  if (transfer_->state == WebTransfer::State::Idle) transfer_->timeout = seconds < 0 ? 0 : seconds;
}

int WebRequest::connectTimeout() const { return transfer_->connectTimeout; }
void WebRequest::SetConnectTimeout(int seconds) {
  if (transfer_->state == WebTransfer::State::Idle) transfer_->connectTimeout = seconds < 0 ? 0 : seconds;
}

int WebRequest::lowSpeedTimeout() const { return transfer_->lowSpeedTime; }
void WebRequest::SetLowSpeedTimeout(int seconds) {
  if (transfer_->state == WebTransfer::State::Idle) transfer_->lowSpeedTime = seconds < 0 ? 0 : seconds;
}

int64_t WebRequest::maxBodyBytes() const { return transfer_->maxBody; }
void WebRequest::SetMaxBodyBytes(int64_t bytes) {
  // All negative values collapse to -1, the mark for the default limit; 0 is kept as given.
  if (transfer_->state == WebTransfer::State::Idle) transfer_->maxBody = bytes < 0 ? -1 : bytes;
}

void WebRequest::SetBodyObserver(BodyObserver observer) {
  if (transfer_->state != WebTransfer::State::Idle) {
    Debug::LogError("WebRequest->SetBodyObserver after SendWebRequest");
    return;
  }
  // Set before the start only, as the transfer thread calls this function while the body arrives
  // and no lock guards a swap.
  transfer_->bodyObserver = std::move(observer);
}

void WebRequest::SetStoredObserver(StoredObserver observer) {
  if (transfer_->state != WebTransfer::State::Idle) {
    Debug::LogError("WebRequest->SetStoredObserver after SendWebRequest");
    return;
  }
  transfer_->storedObserver = std::move(observer);
}

void WebRequest::SetDownloadFile(std::string path) {
  if (transfer_->state != WebTransfer::State::Idle) {
    Debug::LogError("WebRequest->SetDownloadFile after SendWebRequest");
    return;
  }
  transfer_->downloadPath = std::move(path);
}

const std::string& WebRequest::downloadFile() const { return transfer_->downloadPath; }

WebRequest& WebRequest::OnComplete(Callback callback) {
  if (!callback || transfer_->disposed) return *this;
  transfer_->callbacks.push_back(std::move(callback));
  // Added after the end: delivered at the next pump like the others.
  if (transfer_->state == WebTransfer::State::Done) WebPump::Instance().Defer(shared_from_this());
  return *this;
}

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
  auto self = shared_from_this();
  if (transfer_->state == WebTransfer::State::Running) Debug::LogWarning("WebRequest->SendWebRequest: already sent");
  if (transfer_->state != WebTransfer::State::Idle) return self;
  transfer_->Start();
  // Start can end the request at once, without it ever reaching the transfer thread. Deferring
  // keeps the rule that callbacks run from the pump, so a caller may still finish its own setup
  // after this returns. The pump's deferred list holds only a weak reference, so the caller must
  // keep the request alive until then.
  if (transfer_->state == WebTransfer::State::Done) WebPump::Instance().Defer(self);
  return self;
}

bool WebRequest::IsDone() const { return transfer_->state == WebTransfer::State::Done; }
WebRequest::Result WebRequest::result() const { return transfer_->result; }
const std::string& WebRequest::error() const { return transfer_->error; }
long WebRequest::responseCode() const { return transfer_->responseCode; }

// The response fields belong to the transfer thread until the request ends.
namespace {
// The getters return references, so the empty answers given during a transfer need objects that
// outlive the call.
const WebHeaders kNoHeaders;
const std::string kNoBody;
}  // namespace

std::string WebRequest::GetResponseHeader(std::string_view name) const {
  return JoinedHeader(GetResponseHeaders(), name);
}

const WebHeaders& WebRequest::GetResponseHeaders() const {
  return transfer_->attached() ? kNoHeaders : transfer_->responseHeaders;
}
float WebRequest::downloadProgress() const { return transfer_->DownloadProgress(); }
// Relaxed order is enough for a progress figure; reading it makes no other response field ready to
// use.
uint64_t WebRequest::downloadedBytes() const { return transfer_->downloaded.load(std::memory_order_relaxed); }
float WebRequest::uploadProgress() const { return transfer_->UploadProgress(); }
const std::string& WebRequest::text() const { return transfer_->attached() ? kNoBody : transfer_->memoryBody; }
const std::string& WebRequest::data() const { return text(); }

void WebRequest::Abort() {
  if (transfer_->state == WebTransfer::State::Done) return;
  transfer_->Abort();
  // Without callbacks there is nothing to deliver; one added later is deferred by OnComplete,
  // which sees the Done state.
  if (!transfer_->callbacks.empty()) WebPump::Instance().Defer(shared_from_this());
}

void WebRequest::Dispose() {
  // Callbacks go first and disposed is set before the abort, so nothing is left to deliver and
  // OnComplete refuses new ones. The abort must precede the freeing below, because the response
  // fields belong to the transfer thread while the request runs.
  transfer_->callbacks.clear();
  transfer_->disposed = true;
  transfer_->Abort();
  // Swapping with a temporary releases the memory at once; clear() would keep the capacity for as
  // long as the request lives.
  std::string().swap(transfer_->memoryBody);
  std::string().swap(transfer_->body);
  WebHeaders().swap(transfer_->responseHeaders);
  WebHeaders().swap(transfer_->requestHeaders);
}

void WebRequest::DeliverCallbacks() {
  if (transfer_->state != WebTransfer::State::Done) return;
  // The list is moved out before the loop, so a callback may call OnComplete on this request
  // without disturbing the iteration. What it adds lands in the emptied member list and is
  // delivered by a later pump.
  auto callbacks = std::move(transfer_->callbacks);
  transfer_->callbacks.clear();
  for (auto& cb : callbacks) {
    // Each callback is caught separately, so one that throws does not stop the rest. An exception
    // leaving here would also skip the end of WebPump::Pump, leaving pumping_ set and making every
    // later pump return at once.
    try {
      cb(*this);
    } catch (const std::exception& e) { Debug::LogException(e); } catch (...) {
      Debug::LogException("WebRequest->unknown exception in OnComplete");
    }
  }
}

std::string WebRequest::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three output bytes per input byte is the worst case, so the string grows without reallocating.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // The cast keeps bytes above 127 positive; a negative char would index outside kHex below.
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // High half first, then low: '/' is 0x2F, giving digits 2 and 15, so "%2F". Multi-byte UTF-8
      // characters are encoded byte by byte.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string WebRequest::EncodeForm(const WebForm& form) {
  std::string out;
  for (const auto& [name, value] : form) {
    // A non-empty result means a field was already written, since even an empty name and value add
    // '='. {"a","1 2"} and {"b",""} give "a=1+2&b=".
    if (!out.empty()) out += '&';
    out += UrlEncode(name);
    out += '=';
    out += UrlEncode(value);
  }
  return out;
}

size_t WebRequest::InFlightCount() { return WebPump::Instance().InFlight(); }
uint64_t WebRequest::EndedCount() { return WebPump::Instance().Ended(); }
void WebRequest::PumpAndWait(int milliseconds) { WebPump::Instance().PumpAndWait(milliseconds); }

void WebRequest::SetFrameBudget(double milliseconds) {
  // Written as a negation so that NaN, which fails every comparison, becomes 0 along with the
  // negatives. With the cap below, the conversion to an integer stays in range.
  if (!(milliseconds >= 0)) milliseconds = 0;
  milliseconds = std::min(milliseconds, 60000.0);
  // Stored in whole microseconds, with the rest cut off: 4.5 ms becomes 4500, and 0.0015 ms
  // becomes 1.
  WebPump::Instance().SetBudget(std::chrono::microseconds(static_cast<int64_t>(milliseconds * 1000.0)));
}

double WebRequest::frameBudget() { return static_cast<double>(WebPump::Instance().budget().count()) / 1000.0; }

const char* ToString(WebRequest::Result result) {
  // With no default case, compilers can warn when a new Result is left out; the return after the
  // switch serves values outside the enum.
  switch (result) {
    case WebRequest::Result::InProgress: return "InProgress";
    case WebRequest::Result::Success: return "Success";
    case WebRequest::Result::ConnectionError: return "ConnectionError";
    case WebRequest::Result::ProtocolError: return "ProtocolError";
    case WebRequest::Result::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

}  // namespace engine
