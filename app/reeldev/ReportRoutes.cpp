/*
 * Accepts event and log posts, turns each into a JSON item and keeps it in one of two bounded
 * stores. Both handlers begin with Arrival for the time and content type, add the body in the most
 * structured form it allows, and answer with the same fixed success text whatever arrived. The
 * optional admin routes read and empty the same stores.
 */
#include "app/reeldev/ReportRoutes.h"

#include "app/reeldev/DevClock.h"

namespace {

const char kOk[] = R"({"code":"0","msg":"","data":""})";

std::string Dump(const nlohmann::ordered_json& j) {
  // Stored bodies can hold bytes that are not UTF-8, on which dump throws by default; replace
  // writes a substitute character instead.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The first of several fields with the same name wins: a=1 followed by a=2 gives {"a":"1"}.
nlohmann::ordered_json FieldsObject(const FormText::Fields& fields) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  for (const auto& [k, v] : fields)
    if (!o.contains(k)) o[k] = v;
  return o;
}

nlohmann::ordered_json Arrival(const httplib::Request& req) {
  nlohmann::ordered_json item;
  item["time"] = DevClock::NowMillis(0);
  item["contentType"] = req.get_header_value("Content-Type");
  return item;
}

// The handlers keep a reference to items, so the store must outlive the server's use of these
// routes.
void ListRoute(httplib::Server& server, const std::string& path, RecentItems& items) {
  server.Get(path, [&items](const httplib::Request&, httplib::Response& res) {
    RouteModule::SendJson(res, Dump(items.List()));
  });
  server.Delete(path, [&items](const httplib::Request&, httplib::Response& res) {
    items.Clear();
    RouteModule::SendJson(res, "[]");
  });
}

}  // namespace

void ReportRoutes::Register(httplib::Server& server) {
  server.Post(Exact(config_.eventPath), [this](const httplib::Request& req, httplib::Response& res) {
    auto item = Arrival(req);
    // Parsing without exceptions yields a discarded value for bad JSON, and the raw body is then
    // kept as text.
    auto body = nlohmann::ordered_json::parse(req.body, nullptr, false);
    if (body.is_discarded()) item["text"] = req.body;
    else item["json"] = std::move(body);
    events_.Add(std::move(item));
    SendJson(res, kOk);
  });
  server.Post(Exact(config_.logPath), [this](const httplib::Request& req, httplib::Response& res) {
    logs_.Add(LogItem(req));
    SendJson(res, kOk);
  });
  if (!config_.admin) return;
  ListRoute(server, "/__reeldev/events", events_);
  ListRoute(server, "/__reeldev/logs", logs_);
}

nlohmann::ordered_json ReportRoutes::LogItem(const httplib::Request& req) const {
  auto item = Arrival(req);
  // Compares only the start, so a header with a suffix such as "; charset=UTF-8" still counts as a
  // form.
  if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
    item["text"] = req.body;
    return item;
  }
  auto fields = FormText::Parse(req.body);
  std::string data = FormText::Get(fields, "data");
  std::string token = FormText::Get(fields, "authToken");
  if (data.empty() || token.empty()) {
    item["form"] = FieldsObject(fields);
    return item;
  }
  // A form in the request envelope is kept opened.
  auto opened =
      envelope_.Open(data, token, FormText::Get(fields, "timeStamp"), DevClock::NowMillis(config_.clockOffsetSeconds));
  // When opening fails, the reason is stored along with the fields as they arrived, so the request
  // can still be examined.
  item["envelope"] = opened.ok ? "ok" : opened.error;
  item["form"] = FieldsObject(opened.ok ? opened.fields : fields);
  return item;
}
