/*
 * Runs one HTTP request on a curl easy handle, from its configuration to a result the main thread
 * can read. Start builds the handle and gives it to WebPump, whose transfer thread runs the
 * header, write and progress callbacks. These collect the status line, headers and body, and stop
 * a transfer by noting the reason in a member and returning a value curl takes as failure.
 * Finished takes the last figures on that thread; Complete, on the main thread, turns the noted
 * reasons, curl's code and the HTTP status into one Result. While attached, the handle belongs to
 * the transfer thread, so Abort detaches before touching it.
 */
#include "engine/web/WebTransfer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/web/WebPump.h"

namespace engine {
namespace {

// Caps what WriteBody reserves from a length the server merely declares; a longer body still grows
// by appending.
constexpr size_t kMaxReserve = 64u << 20;
constexpr int64_t kDefaultMaxBody = 64ll << 20;
// One day, 86400 seconds. Times 1000 for curl's millisecond options this is 86,400,000, which fits
// even a 32-bit long.
constexpr int64_t kMaxSeconds = 24 * 3600;
constexpr long kReceiveBuffer = 128 * 1024;

// The scheme, host and port a URL (resolved against base when relative) names; false when it
// does not parse.
struct Origin {
  std::string scheme, host, port;
};
bool OriginOf(const char* base, const std::string& url, Origin* out) {
  CURLU* u = curl_url();
  if (u == nullptr) return false;
  // With a base, the second set of CURLUPART_URL resolves a relative url against the first, so a
  // Location of "/next" keeps the base's scheme, host and port.
  bool ok = (base == nullptr || curl_url_set(u, CURLUPART_URL, base, 0) == CURLUE_OK) &&
            curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  // Once one step has failed, ok stays false and the later parts are skipped; out may then be
  // partly filled and counts only when the function returns true.
  auto part = [&](CURLUPart what, unsigned flags, std::string* into) {
    char* v = nullptr;
    if (!ok || curl_url_get(u, what, &v, flags) != CURLUE_OK) {
      ok = false;
      return;
    }
    *into = v;
    curl_free(v);
  };
  part(CURLUPART_SCHEME, 0, &out->scheme);
  part(CURLUPART_HOST, 0, &out->host);
  // CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none, so an https URL without
  // a port compares equal to one with :443.
  part(CURLUPART_PORT, CURLU_DEFAULT_PORT, &out->port);
  curl_url_cleanup(u);
  out->host = AsciiToLower(out->host);
  return ok;
}

bool IsFollowedRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// A Content-Length value; -1 when absent or not a plain number.
int64_t DeclaredLength(const WebHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (!AsciiEqualsIgnoreCase(name, "Content-Length")) continue;
    // Up to 18 digits are sure to fit an int64_t, while 19 may overflow. A longer value is not
    // parsed and counts as INT64_MAX, which puts it over an ordinary limit instead of wrapping to
    // a small number.
    if (value.empty() || value.size() > 18) return value.empty() ? -1 : INT64_MAX;
    int64_t v = 0;
    for (char c : value) {
      if (c < '0' || c > '9') return -1;
      v = v * 10 + (c - '0');
    }
    return v;
  }
  return -1;
}

// Returns a view into the caller's text, so the result must be copied before that text changes or
// goes away.
std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The URL without credentials, query or fragment, for log lines.
std::string UrlForLog(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    size_t hostStart = scheme + 3;
    size_t at = out.find('@', hostStart);
    // An '@' counts as the end of credentials only before the first '/' of the path: "u:p@h/x"
    // becomes "h/x", while "h/a@b" stays whole. With no slash, find gives npos, the largest value,
    // and the credentials are still cut.
    if (at != std::string::npos && at < out.find('/', hostStart)) out.erase(hostStart, at + 1 - hostStart);
  }
  return out;
}

// The URL as sent: blanks become %20 (libcurl refuses a URL holding a blank), the same for
// every request.
std::string EncodeBlanks(const std::string& url) {
  std::string out;
  out.reserve(url.size());
  // The one-character view points at the loop variable c, which is fine because += copies it
  // within the same statement.
  for (char c : url) out += c == ' ' ? std::string_view("%20") : std::string_view(&c, 1);
  return out;
}

const char* ReasonPhrase(long code) {
  switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 418: return "I'm a teapot";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "";
  }
}

// Takes exactly three digits after the first blank: "HTTP/2 404" gives 404, "HTTP/2 40" fails. On
// failure *code is left alone, so the caller must check the return value.
bool ParseStatusCode(std::string_view line, long* code) {
  size_t sp = line.find(' ');
  if (sp == std::string_view::npos) return false;
  long v = 0;
  int digits = 0;
  for (size_t i = sp + 1; i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 3; ++i, ++digits)
    v = v * 10 + (line[i] - '0');
  if (digits != 3) return false;
  *code = v;
  return true;
}

}  // namespace

// The settings are read once, here, so a later change does not reach this request. Negative values
// become 0: for lowSpeedTime that turns the stall checks off, for connectTimeout it selects curl's
// built-in default.
WebTransfer::WebTransfer(WebRequest* o, std::string m, std::string u)
    : owner(o), method(std::move(m)), url(std::move(u)) {
  connectTimeout = static_cast<int>(std::clamp<int64_t>(Settings::GetInt("web.connect_timeout", 30), 0, kMaxSeconds));
  lowSpeedTime = static_cast<int>(std::clamp<int64_t>(Settings::GetInt("web.low_speed_time", 30), 0, kMaxSeconds));
}

WebTransfer::~WebTransfer() { Release(); }

std::string JoinedHeader(const WebHeaders& headers, std::string_view name) {
  std::string out;
  // A flag rather than out.empty(), so that an empty first value still gets its separator: "" and
  // "b" give ", b". An absent header and a single empty one both return "".
  bool found = false;
  for (const auto& [n, v] : headers) {
    if (!AsciiEqualsIgnoreCase(n, name)) continue;
    if (found) out += ", ";
    out += v;
    found = true;
  }
  return out;
}

void WebTransfer::Detach() {
  if (!attached_) return;
  // Waits for the transfer thread's current round: nothing of this transfer runs there after.
  WebPump::Instance().Remove(*this);
  attached_ = false;
}

// The order matters: detaching first makes sure the transfer thread no longer uses the handle, and
// the header list goes after the handle because curl keeps only a pointer to it. Each pointer is
// nulled, so repeated calls, such as Complete followed by the destructor, do nothing more.
void WebTransfer::Release() {
  Detach();
  if (easy != nullptr) {
    curl_easy_cleanup(easy);
    easy = nullptr;
  }
  if (headerList_ != nullptr) {
    curl_slist_free_all(headerList_);
    headerList_ = nullptr;
  }
  CloseFile();
}

// fclose can be the first to report a failed write, so its result is passed on. With no open file
// the answer is true, which lets downloads to memory pass the file check in Complete.
bool WebTransfer::CloseFile() {
  if (file_ == nullptr) return true;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

void WebTransfer::Start() {
  // A request is sent once; a second Start, or one after Abort, does nothing.
  if (state != State::Idle) return;
  state = State::Running;
  if (!setupError.empty()) {
    Fail(WebRequest::Result::ConnectionError, setupError);
    return;
  }
  WebPump& pump = WebPump::Instance();  // curl's global init comes first
  easy = curl_easy_init();
  if (easy == nullptr) {
    Fail(WebRequest::Result::ConnectionError, "curl_easy_init failed");
    return;
  }
  if (!Configure()) {
    std::string why = error.empty() ? "Cannot configure the transfer" : error;
    Release();
    Fail(WebRequest::Result::ConnectionError, why);
    return;
  }
  // Both members are set before Add, because the transfer thread may call OnWrite, which reads
  // pump_, as soon as the pump has the handle. If Add refuses, attached_ is taken back first so
  // that Release does not ask the pump to remove a transfer it never took.
  attached_ = true;
  pump_ = &pump;
  if (!pump.Add(*this)) {
    attached_ = false;
    Release();
    Fail(WebRequest::Result::ConnectionError, "Cannot start the transfer");
  }
}

bool WebTransfer::Configure() {
  bool ok = true;
  // Keeps the first failure and its option name; later calls still run but do not overwrite the
  // message. The value's type is deduced and passed on unchanged because curl_easy_setopt is
  // variadic: a number must already be a long or a curl_off_t, as the option demands.
  auto set = [&](CURLoption option, auto value, const char* what) {
    CURLcode c = curl_easy_setopt(easy, option, value);
    if (c != CURLE_OK && ok) {
      ok = false;
      error = std::string(what) + ": " + curl_easy_strerror(c);
    }
  };
  set(CURLOPT_PRIVATE, static_cast<void*>(this), "CURLOPT_PRIVATE");
  set(CURLOPT_ERRORBUFFER, errorBuffer_, "CURLOPT_ERRORBUFFER");
  set(CURLOPT_URL, EncodeBlanks(url).c_str(), "CURLOPT_URL");  // curl keeps its own copy
  set(CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
  set(CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "CURLOPT_REDIR_PROTOCOLS_STR");
  set(CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
  set(CURLOPT_MAXREDIRS, 5L, "CURLOPT_MAXREDIRS");
  set(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
  set(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
  std::string caBundle = Settings::GetString("web.ca_bundle", "");
  if (!caBundle.empty()) set(CURLOPT_CAINFO, caBundle.c_str(), "CURLOPT_CAINFO");
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeout) * 1000L, "CURLOPT_TIMEOUT_MS");
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout) * 1000L, "CURLOPT_CONNECTTIMEOUT_MS");
  // At least 1, since a limit of 0 would switch curl's own low-speed check off.
  lowSpeedBytes_ = static_cast<long>(std::clamp<int64_t>(Settings::GetInt("web.low_speed_bytes", 1), 1, 1 << 30));
  memoryLimit_ = std::max<int64_t>(Settings::GetInt("web.max_body_bytes", kDefaultMaxBody), 0);
  if (lowSpeedTime > 0) {
    set(CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes_, "CURLOPT_LOW_SPEED_LIMIT");
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedTime), "CURLOPT_LOW_SPEED_TIME");
  }
  // Also for the upload progress the main thread reads (it cannot ask the easy handle).
  set(CURLOPT_XFERINFOFUNCTION, &WebTransfer::OnProgress, "CURLOPT_XFERINFOFUNCTION");
  set(CURLOPT_XFERINFODATA, static_cast<void*>(this), "CURLOPT_XFERINFODATA");
  set(CURLOPT_NOPROGRESS, 0L, "CURLOPT_NOPROGRESS");
  // Larger reads than curl's 16 KiB default: a quarter of the calls (socket reads, writes,
  // observer) for the same bytes, as the curl tool does.
  set(CURLOPT_BUFFERSIZE, kReceiveBuffer, "CURLOPT_BUFFERSIZE");
  set(CURLOPT_WRITEFUNCTION, &WebTransfer::OnWrite, "CURLOPT_WRITEFUNCTION");
  set(CURLOPT_WRITEDATA, static_cast<void*>(this), "CURLOPT_WRITEDATA");
  set(CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader, "CURLOPT_HEADERFUNCTION");
  set(CURLOPT_HEADERDATA, static_cast<void*>(this), "CURLOPT_HEADERDATA");

  // curl does not copy the POSTFIELDS data, so body must not change or move until the handle is
  // freed.
  if (hasBody) {
    set(CURLOPT_POST, 1L, "CURLOPT_POST");
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()), "CURLOPT_POSTFIELDSIZE_LARGE");
    set(CURLOPT_POSTFIELDS, body.data(), "CURLOPT_POSTFIELDS");
    // The POST options provide the body and CUSTOMREQUEST replaces just the verb, so a PUT with a
    // body goes out as PUT.
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str(), "CURLOPT_CUSTOMREQUEST");
  } else if (method == "GET") {
    set(CURLOPT_HTTPGET, 1L, "CURLOPT_HTTPGET");
  } else if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L, "CURLOPT_NOBODY");
  } else if (method == "POST") {
    set(CURLOPT_POST, 1L, "CURLOPT_POST");
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0), "CURLOPT_POSTFIELDSIZE_LARGE");
    set(CURLOPT_POSTFIELDS, "", "CURLOPT_POSTFIELDS");
  } else {
    set(CURLOPT_CUSTOMREQUEST, method.c_str(), "CURLOPT_CUSTOMREQUEST");
  }

  auto userSets = [&](std::string_view name) {
    return std::any_of(requestHeaders.begin(), requestHeaders.end(),
                       [&](const auto& h) { return AsciiEqualsIgnoreCase(h.first, name); });
  };
  std::vector<std::string> lines;
  // In curl's header list "Name:" with nothing after it removes a header curl would add itself.
  // The same form below keeps curl from adding its form-encoded Content-Type when the caller gave
  // none.
  if (!userSets("Expect")) lines.push_back("Expect:");  // no 100-continue round trip
  if (hasBody && !userSets("Content-Type"))
    lines.push_back(contentType.empty() ? "Content-Type:" : "Content-Type: " + contentType);
  // "Name;" is curl's way to send a header with an empty value; "Name:" would drop the header
  // instead.
  for (const auto& [name, value] : requestHeaders) lines.push_back(value.empty() ? name + ";" : name + ": " + value);
  for (const auto& line : lines) {
    // On failure the append returns null and leaves the old list intact, so headerList_ is
    // replaced only after the check and Release can still free it.
    curl_slist* next = curl_slist_append(headerList_, line.c_str());
    if (next == nullptr) {
      if (ok) error = "Out of memory";
      return false;
    }
    headerList_ = next;
  }
  set(CURLOPT_HTTPHEADER, headerList_, "CURLOPT_HTTPHEADER");
  return ok;
}

void WebTransfer::Fail(WebRequest::Result r, std::string message) {
  state = State::Done;
  result = r;
  error = std::move(message);
  Debug::LogWarning("WebRequest->" + method + " " + UrlForLog(url) + " failed: " + error);
}

// Needs a handle no other thread is using: Finished calls it on the transfer thread, Abort on the
// main thread after Detach. A figure curl cannot give keeps its earlier value.
void WebTransfer::Snapshot() {
  if (easy == nullptr) return;
  long code = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK) responseCode = code;
  curl_off_t v = -1;
  if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &v) == CURLE_OK) contentLength_ = v;
  v = 0;
  if (curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &v) == CURLE_OK) uploaded_ = v;
}

void WebTransfer::Finished(CURLcode code, const char* startError) {
  Snapshot();
  // Closed here, on the transfer thread, with the outcome kept in fileOk_; by the time Complete
  // runs, CloseFile has nothing left to close and would report true.
  fileOk_ = CloseFile();
  finishCode_ = code;
  if (startError != nullptr) startError_ = startError;
}

void WebTransfer::Complete() {
  // The handle has already left the multi handle, so clearing the flag first keeps Release from
  // calling the pump's Remove.
  attached_ = false;
  Release();
  const CURLcode code = finishCode_;
  const bool fileOk = fileOk_;
  std::string curlText = errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(code);
  // The checks run from the most specific cause to the least. A stall, a refused redirect or a
  // write error also makes curl return a general error code, so testing code first would hide the
  // real reason.
  if (!startError_.empty()) {
    Debug::LogError("WebRequest->curl_multi_add_handle: " + startError_);
    Fail(WebRequest::Result::ConnectionError, "Cannot start the transfer");
  } else if (stalled_) {
    Fail(WebRequest::Result::ConnectionError,
         "Transfer stalled: no data for " + std::to_string(lowSpeedTime) + " seconds");
  } else if (redirectRefused_) {
    Fail(WebRequest::Result::ProtocolError,
         std::string(TrimSpace(statusLine)) +
             ": a redirect to another host is not followed for a request with custom headers");
  } else if (!writeError_.empty()) {
    Fail(WebRequest::Result::DataProcessingError, writeError_);
  } else if (code != CURLE_OK) {
    Fail(code == CURLE_BAD_CONTENT_ENCODING ? WebRequest::Result::DataProcessingError
                                            : WebRequest::Result::ConnectionError,
         curlText);
  } else if (!fileOk) {
    Fail(WebRequest::Result::DataProcessingError, "Cannot write " + downloadPath);
  } else if (responseCode >= 400) {
    std::string text(TrimSpace(statusLine));
    // A status line without a second blank gets the phrase added: "HTTP/2 404" becomes "HTTP/2 404
    // Not Found", while "HTTP/1.1 404 Gone away" stays as the server sent it. An unknown code has
    // an empty phrase and adds nothing.
    const char* reason = ReasonPhrase(responseCode);
    if (text.empty()) text = "HTTP " + std::to_string(responseCode);
    // HTTP/2 has no reason phrase; name the status the way HTTP/1.1 does.
    if (text.find(' ', text.find(' ') + 1) == std::string::npos && reason[0] != '\0') text += std::string(" ") + reason;
    Fail(WebRequest::Result::ProtocolError, text);
  } else {
    // curl does not call OnWrite for an empty body, so WriteBody never opened the file.
    if (!downloadPath.empty() && !bodyStarted_ && responseCode >= 200 && responseCode < 300) {
      // An empty body still leaves the file behind.
      FILE* f = std::fopen(downloadPath.c_str(), "wb");
      if (f == nullptr || std::fclose(f) != 0) {
        Fail(WebRequest::Result::DataProcessingError, "Cannot open " + downloadPath + ": " + std::strerror(errno));
        return;
      }
    }
    state = State::Done;
    result = WebRequest::Result::Success;
  }
}

// Detach comes before Snapshot so the handle is read only once the transfer thread has let go of
// it. Fail is bypassed, so an abort logs no warning; a partly written file is closed but stays on
// disk.
void WebTransfer::Abort() {
  if (state == State::Done) return;
  Detach();
  Snapshot();
  Release();
  state = State::Done;
  result = WebRequest::Result::ConnectionError;
  error = "Request aborted";
}

int WebTransfer::OnProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<WebTransfer*>(self);
  auto now = std::chrono::steady_clock::now();
  // The last counts start at -1, so the first call always sees a change and starts the clock.
  // OnHeader also resets lastMove_, so arriving headers count as movement.
  if (dlnow != t->lastDown_ || ulnow != t->lastUp_) {
    t->lastDown_ = dlnow;
    t->lastUp_ = ulnow;
    t->lastMove_ = now;
    t->uploaded_.store(ulnow, std::memory_order_relaxed);
    return 0;
  }
  if (t->lowSpeedTime <= 0) return 0;
  // With lowSpeedTime 30 and the last movement at second 10, a call at second 39 goes on and one
  // at second 40 stops. The nonzero return makes curl abort, and stalled_ tells Complete why.
  if (now - t->lastMove_ < std::chrono::seconds(t->lowSpeedTime)) return 0;
  t->stalled_ = true;
  return 1;
}

size_t WebTransfer::OnHeader(char* ptr, size_t size, size_t nmemb, void* self) {
  auto* t = static_cast<WebTransfer*>(self);
  size_t n = size * nmemb;
  t->lastMove_ = std::chrono::steady_clock::now();
  std::string_view line(ptr, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // The blank line ends a head, so all its headers are collected when CheckHead judges them.
  // Returning 0 instead of n makes curl stop the transfer.
  if (line.empty()) return t->CheckHead() ? n : 0;
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirect or 100 Continue) replaces the earlier headers.
    t->statusLine.assign(line);
    t->responseHeaders.clear();
    t->contentLength_.store(-1, std::memory_order_relaxed);
    long code = 0;
    if (ParseStatusCode(line, &code)) t->responseCode = code;
  } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    // A line starting with a blank continues the previous header: "X-A: one" followed by " two" is
    // stored as "one two".
    if (!t->responseHeaders.empty()) {
      std::string& value = t->responseHeaders.back().second;
      std::string_view more = TrimSpace(line);
      if (!more.empty()) {
        if (!value.empty()) value += ' ';
        value.append(more);
      }
    }
  } else if (size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    t->responseHeaders.emplace_back(std::string(TrimSpace(line.substr(0, colon))),
                                    std::string(TrimSpace(line.substr(colon + 1))));
  }
  return n;
}

// The largest body accepted in bytes, or -1 for no limit. With maxBody 1000, a 200 response may
// bring 1000 bytes but a 404 page is held to memoryLimit_; without maxBody, a download to a file
// is unlimited.
int64_t WebTransfer::BodyLimit() const {
  if (responseCode >= 400) return memoryLimit_;  // an error page, kept in memory
  if (maxBody >= 0) return maxBody;
  return downloadPath.empty() ? memoryLimit_ : -1;
}

bool WebTransfer::CheckHead() {
  long code = responseCode;
  if (code < 200) return true;  // 100 Continue and the like: the real head follows
  curl_off_t length = -1;
  if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
    contentLength_.store(length, std::memory_order_relaxed);
  std::string location = JoinedHeader(responseHeaders, "Location");
  if (IsFollowedRedirect(code) && !location.empty()) {
    if (requestHeaders.empty()) return true;
    // Custom headers (keys, signatures, tokens) go to the host the caller named, and never
    // from https down to http.
    char* current = nullptr;
    // This is the URL of the current hop, so in a chain of redirects each step is compared with
    // the one before it.
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    Origin from, to;
    if (current == nullptr || !OriginOf(nullptr, current, &from) || !OriginOf(current, location, &to)) return true;
    bool downgrade = from.scheme == "https" && to.scheme != "https";
    if (from.host == to.host && from.port == to.port && !downgrade) return true;
    redirectRefused_ = true;
    return false;
  }
  // The Content-Length of a HEAD response describes a body that is not sent, so it must not trip
  // the limit.
  if (method == "HEAD") return true;
  int64_t limit = BodyLimit();
  int64_t declared = DeclaredLength(responseHeaders);
  // Refuses before any body byte is read. An undeclared length is -1 and passes here; WriteBody
  // then counts the bytes as they arrive.
  if (limit >= 0 && declared > limit) {
    writeError_ = "Response body of " + std::to_string(declared) + " bytes is over the limit of " +
                  std::to_string(limit) + " bytes";
    return false;
  }
  return true;
}

size_t WebTransfer::OnWrite(char* ptr, size_t size, size_t nmemb, void* self) {
  auto* t = static_cast<WebTransfer*>(self);
  // A new transfer (or a Remove) waits for the thread: this one steps aside for the rest of the
  // round instead of reading on (curl keeps the piece and hands it over again on resume), so the
  // round ends after one read of each transfer and the new one starts within a fraction of a
  // millisecond instead of after several megabytes of the others' bodies.
  if (t->pump_ != nullptr && t->pump_->Wanted()) {
    t->pump_->Paused(t);
    return CURL_WRITEFUNC_PAUSE;
  }
  return t->WriteBody(ptr, size * nmemb);
}

// Takes one piece in a fixed order: limit, observer, storage, counter. A piece refused at any step
// is neither stored nor counted, and returning 0 for it makes curl end the transfer with
// writeError_ as the reason.
size_t WebTransfer::WriteBody(const char* ptr, size_t n) {
  if (!bodyStarted_) {
    bodyStarted_ = true;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // An error page goes to memoryBody even when a path is set, so a failed download does not
    // overwrite a file already there.
    bodyToFile_ = !downloadPath.empty() && code < 400;
    if (bodyToFile_) {
      file_ = std::fopen(downloadPath.c_str(), "wb");
      if (file_ == nullptr) {
        writeError_ = "Cannot open " + downloadPath + ": " + std::strerror(errno);
        return 0;
      }
      // Pieces are large (the receive buffer): one write each, straight to the system, instead
      // of stdio splitting a piece into a buffer flush, a direct write and a buffered rest.
      std::setvbuf(file_, nullptr, _IONBF, 0);
    } else {
      curl_off_t length = -1;
      if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
        memoryBody.reserve(std::min(static_cast<size_t>(length), kMaxReserve));
    }
  }
  const uint64_t before = downloaded.load(std::memory_order_relaxed);
  // Checked for each piece because a chunked body declares no length. With a limit of 100 and 90
  // bytes stored, a piece of 20 is refused whole and 90 remain. The limit is tested for -1 before
  // the cast, which would turn it into a huge number.
  if (int64_t limit = BodyLimit(); limit >= 0 && before + n > static_cast<uint64_t>(limit)) {
    writeError_ = "Response body is over the limit of " + std::to_string(limit) + " bytes";
    return 0;
  }
  if (bodyObserver && responseCode < 400) {
    std::string why;
    bool go = false;
    // An exception must not pass through curl's C code, so it is turned into a refusal carrying
    // its message.
    try {
      go = bodyObserver(std::string_view(ptr, n), &why);
    } catch (const std::exception& e) { why = e.what(); }
    if (!go) {
      writeError_ = why.empty() ? "Response body refused" : why;
      return 0;
    }
  }
  if (bodyToFile_) {
    if (file_ == nullptr || std::fwrite(ptr, 1, n, file_) != n) {
      if (writeError_.empty()) writeError_ = "Cannot write " + downloadPath + ": " + std::strerror(errno);
      return 0;
    }
  } else {
    memoryBody.append(ptr, n);
  }
  // Raised after the piece is stored, so the count and the storedObserver call never include bytes
  // not yet written.
  downloaded.store(before + n, std::memory_order_relaxed);
  if (bodyToFile_ && storedObserver) storedObserver(static_cast<int64_t>(before + n));
  return n;
}

float WebTransfer::DownloadProgress() const {
  if (state == State::Done && result == WebRequest::Result::Success) return 1.0f;
  const curl_off_t length = contentLength_.load(std::memory_order_relaxed);
  // With an unknown or zero length no ratio exists, so progress stays 0 until success reports 1.
  // Otherwise 50 of 200 bytes give 0.25.
  if (length <= 0) return 0.0f;
  const auto got = static_cast<double>(downloaded.load(std::memory_order_relaxed));
  return static_cast<float>(std::min(1.0, got / static_cast<double>(length)));
}

float WebTransfer::UploadProgress() const {
  if (state == State::Done && result == WebRequest::Result::Success) return 1.0f;
  // Without a body there is nothing to measure; the upload counts as done once a status code has
  // arrived.
  if (body.empty()) return responseCode > 0 ? 1.0f : 0.0f;
  const curl_off_t up = uploaded_.load(std::memory_order_relaxed);
  if (up <= 0) return 0.0f;
  return static_cast<float>(std::min(1.0, static_cast<double>(up) / static_cast<double>(body.size())));
}

}  // namespace engine
