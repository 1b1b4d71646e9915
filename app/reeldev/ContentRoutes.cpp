/*
 * Serves content files over HTTP and can spoil the answers on purpose, to exercise a client's
 * error handling. Serve resolves the path, loads the whole file, waits the configured delay and
 * then asks the fault table whether this request is to be damaged. The admin routes change that
 * same table while requests are running; its own lock keeps the two apart.
 */
#include "app/reeldev/ContentRoutes.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/base/Debug.h"

namespace {

void Sleep(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ContentType(const std::string& path) {
  if (EndsWith(path, ".txt")) return "text/plain; charset=utf-8";
  if (EndsWith(path, ".json")) return "application/json";
  return "application/octet-stream";
}

}  // namespace

// Faults from the configuration go into the same table as those set over HTTP, so they act even
// when the admin routes are off.
ContentRoutes::ContentRoutes(const ContentConfig& config, bool admin)
    : config_(config), folder_(config.root, config.versioned), admin_(admin) {
  for (const auto& f : config.faults) faults_.Set(f);
}

void ContentRoutes::Register(httplib::Server& server) {
  // The two groups become matches[1], the version, and matches[2], the rest of the path with its
  // slashes.
  server.Get("^" + Exact(config_.prefix) + "/Android/version_([^/]*)/(.*)$",
             [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
  if (!admin_) return;
  server.Post("/__reeldev/fault", [this](const httplib::Request& req, httplib::Response& res) { SetFault(req, res); });
  server.Get("/__reeldev/fault", [this](const httplib::Request&, httplib::Response& res) { ListFaults(res); });
  server.Delete("/__reeldev/fault", [this](const httplib::Request&, httplib::Response& res) {
    faults_.Clear();
    ListFaults(res);
  });
}

void ContentRoutes::Serve(const httplib::Request& req, httplib::Response& res) {
  std::string version = req.matches[1];
  std::string relative = req.matches[2];
  auto found = folder_.Resolve(version, relative);
  if (found.status == ContentFolder::Status::Refused) {
    engine::Debug::LogWarning("ContentRoutes->refused path " + Printable(req.path));
    res.status = 403;
    res.set_content("403\n", "text/plain");
    return;
  }
  if (found.status == ContentFolder::Status::NotFound) {
    res.status = 404;
    res.set_content("404\n", "text/plain");
    return;
  }
  // Held by a shared pointer because the Drop provider below still reads it after Serve has
  // returned.
  auto data = std::make_shared<std::string>();
  {
    std::ifstream in(found.file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in) {
      res.status = 500;
      res.set_content("500\n", "text/plain");
      return;
    }
    *data = ss.str();
  }
  // Refused and missing paths have returned by now, so they are answered without the delay.
  Sleep(config_.delayMs);
  std::string type = ContentType(relative);
  // Taken only once the file has been read, so a 404 does not use up a count. The key leaves out
  // the version: a fault on "a.txt" hits that file under whichever version is asked for next.
  auto fault = faults_.Take(relative);
  if (!fault) {
    res.set_content(*data, type);
    return;
  }
  engine::Debug::Log(std::string("ContentRoutes->fault ") + FaultTable::KindName(fault->kind) + " on " + relative);
  switch (fault->kind) {
    case FaultTable::Kind::Status500:
      res.status = 500;
      res.set_content("500\n", "text/plain");
      break;
    // A file of 5 bytes is sent as 2 with a matching length, so the client can't notice the loss
    // from HTTP alone.
    case FaultTable::Kind::Truncate:
      // A complete answer of the first half: the length matches what is sent.
      res.set_content(data->substr(0, data->size() / 2), type);
      break;
    // In a one-byte file both changes hit the same byte; together they flip all its bits (0x5A ^
    // 0xA5 = 0xFF), so it still differs. An empty file is sent unchanged.
    case FaultTable::Kind::Corrupt:
      // Same length, different bytes.
      if (!data->empty()) {
        (*data)[0] = static_cast<char>((*data)[0] ^ 0x5A);
        (*data)[data->size() / 2] = static_cast<char>((*data)[data->size() / 2] ^ 0xA5);
      }
      res.set_content(*data, type);
      break;
    case FaultTable::Kind::Drop: {
      // The full length is announced; the connection closes after the first half.
      size_t half = data->size() / 2;
      res.set_content_provider(data->size(), type, [data, half](size_t offset, size_t, httplib::DataSink& sink) {
        // For 1001 bytes half is 500: the first call writes bytes 0 to 499, the next one starts at
        // 500 and returns false, which makes the library give up the connection.
        if (offset >= half) return false;
        sink.write(data->data() + offset, half - offset);
        return true;
      });
      break;
    }
    case FaultTable::Kind::Slow:
      // Comes on top of the general delay: 300 ms there and 2000 ms here make 2300 ms.
      Sleep(fault->delayMs);
      res.set_content(*data, type);
      break;
  }
}

void ContentRoutes::SetFault(const httplib::Request& req, httplib::Response& res) {
  // With exceptions turned off, malformed JSON yields a discarded value, which the next test turns
  // into a 400.
  auto j = nlohmann::json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("path") || !j["path"].is_string() || !j.contains("fault") ||
      !j["fault"].is_string()) {
    SendJson(res, R"({"error":"expected {\"path\": ..., \"fault\": ..., \"count\": N}"})", 400);
    return;
  }
  FaultTable::Entry e;
  e.path = j["path"].get<std::string>();
  while (!e.path.empty() && e.path.front() == '/') e.path.erase(0, 1);
  std::string kind = j["fault"].get<std::string>();
  // "none" is not a kind in the table, so it has to be handled before ParseKind.
  if (kind == "none") {
    faults_.Remove(e.path);
    ListFaults(res);
    return;
  }
  auto parsed = FaultTable::ParseKind(kind);
  if (!parsed) {
    SendJson(res, R"({"error":"fault is one of truncate, corrupt, 500, drop, slow, none"})", 400);
    return;
  }
  e.kind = *parsed;
  // A count or delay that is absent or not an integer leaves the entry's default in place. A count
  // of 0 makes Set drop the path's fault without adding one.
  if (j.contains("count") && j["count"].is_number_integer()) e.count = j["count"].get<int64_t>();
  if (j.contains("delay_ms") && j["delay_ms"].is_number_integer()) e.delayMs = j["delay_ms"].get<int64_t>();
  engine::Debug::Log(std::string("ContentRoutes->fault set: ") + FaultTable::KindName(e.kind) + " on " +
                     Printable(e.path) + " x" + std::to_string(e.count));
  // The entry is moved away here, so the log line has to come first.
  faults_.Set(std::move(e));
  ListFaults(res);
}

// Also the answer to each successful change, so the caller sees the resulting table; an empty one
// gives [].
void ContentRoutes::ListFaults(httplib::Response& res) const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& e : faults_.List()) {
    nlohmann::ordered_json item;
    item["path"] = e.path;
    item["fault"] = FaultTable::KindName(e.kind);
    item["count"] = e.count;
    if (e.kind == FaultTable::Kind::Slow) item["delay_ms"] = e.delayMs;
    list.push_back(std::move(item));
  }
  SendJson(res, list.dump());
}
