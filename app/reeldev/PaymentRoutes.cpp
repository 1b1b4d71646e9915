/*
 * Serves the payment and history routes of two services from a scripted table. Create prepares the
 * key, the envelope and the table, and Register then binds the handlers to the server. A request
 * goes through Open, which checks and decrypts it into JSON, then to the table, and the result
 * goes back through SendSealed. Envelope refusals and scripted HTTP errors are sent as plain text;
 * other outcomes are sealed with status 200, success or failure being told inside. The admin
 * handlers read and change the same table the payment handlers use.
 */
#include "app/reeldev/PaymentRoutes.h"

#include <fstream>
#include <sstream>

#include "app/reeldev/DevClock.h"
#include "app/reeldev/FormText.h"
#include "app/reeldev/PaymentKeys.h"
#include "app/reeldev/startup/StartupLines.h"
#include "engine/base/Debug.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Invalid UTF-8 is replaced, since the default dump would throw on it.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Used when an answer entry has no message of its own; a code not listed here reads as "failed".
std::string DefaultMessage(const std::string& biz) {
  if (biz == "0000") return "success";
  if (biz == "6700" || biz == "6701") return "processing";
  return "failed";
}

// "acids" as the client sends it: "1,2,3"; a JSON array of numbers is taken too.
std::vector<int64_t> Acids(const nlohmann::json& body) {
  std::vector<int64_t> out;
  auto it = body.find("acids");
  if (it == body.end()) return out;
  if (it->is_array()) {
    for (const auto& v : *it)
      if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
  }
  // A bare number is dumped to its text, so 5 is handled like "5".
  std::string text = it->is_string() ? it->get<std::string>() : it->dump();
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    try {
      size_t used = 0;
      int64_t v = std::stoll(part, &used);
      // stoll stops at the first non-digit, so the used length must cover the whole part: "1,2x,3"
      // gives 1 and 3. Empty, non-numeric or out-of-range parts make stoll throw and are skipped
      // as well.
      if (used == part.size()) out.push_back(v);
    } catch (const std::exception&) {}
  }
  return out;
}

}  // namespace

std::unique_ptr<PaymentRoutes> PaymentRoutes::Create(const PaymentConfig& config, std::string* error) {
  auto key = PaymentKeys::LoadOrCreate(config.keyFile, config.keyBits, error);
  if (!key) return nullptr;
  // The public half for the client's settings; the private half never leaves the key file.
  engine::Debug::Log("reeldev->payment public key " + std::string(reeldev::kPublicKeyMark) + key->PublicXml());
  // The constructor is private, which make_unique cannot reach. The key is moved away here, so its
  // public half has to be logged before this line.
  std::unique_ptr<PaymentRoutes> routes(new PaymentRoutes(config, PaymentEnvelope(config, std::move(*key))));
  // Without an answers file this empty object is what gets loaded.
  nlohmann::json table = nlohmann::json::object();
  if (!config.answersFile.empty()) {
    std::ifstream in(config.answersFile, std::ios::binary);
    if (!in) {
      if (error) *error = "cannot read payment.answers " + config.answersFile;
      return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // With exceptions off, bad JSON comes back as a discarded value, tested next.
    table = nlohmann::json::parse(ss.str(), nullptr, false);
    if (table.is_discarded()) {
      if (error) *error = "payment.answers " + config.answersFile + " is not JSON";
      return nullptr;
    }
  }
  std::string why;
  if (!routes->table_.Load(table, &why)) {
    if (error) *error = "payment.answers: " + why;
    return nullptr;
  }
  // Comes after Load, so only a table that Load accepted is set as the initial one.
  routes->table_.SetInitial(table);
  return routes;
}

PaymentRoutes::PaymentRoutes(const PaymentConfig& config, PaymentEnvelope envelope)
    : config_(config), envelope_(std::move(envelope)), table_(config.paidAfterQueries, config.paidAfterSeconds) {}

int64_t PaymentRoutes::Now() const { return DevClock::NowMillis(config_.clockOffsetSeconds); }

void PaymentRoutes::Register(httplib::Server& server) {
  // The handlers capture route by value because they outlive the loop. They also capture this, so
  // the object has to live as long as the server may call them.
  for (std::string route : {"payermax", "pagsmile"}) {
    server.Post(Exact(std::string(kPrefix) + route + "/payment"),
                [this, route](const httplib::Request& req, httplib::Response& res) { HandlePayment(route, req, res); });
    server.Post(Exact(std::string(kPrefix) + route + "/history"),
                [this, route](const httplib::Request& req, httplib::Response& res) { HandleHistory(route, req, res); });
  }
  // With admin off, the three /__reeldev/payment handlers are not registered here at all.
  if (!config_.admin) return;
  server.Get("/__reeldev/payment",
             [this](const httplib::Request&, httplib::Response& res) { SendJson(res, Dump(table_.ToJson())); });
  server.Post("/__reeldev/payment", [this](const httplib::Request& req, httplib::Response& res) {
    auto j = nlohmann::json::parse(req.body, nullptr, false);
    std::string error;
    // An object with an "acid" key changes a single entry; any other JSON is loaded as a whole
    // table. A discarded body skips both calls and gets its error text below.
    bool ok = !j.is_discarded() &&
              (j.is_object() && j.contains("acid") ? table_.SetEntry(j, &error) : table_.Load(j, &error));
    if (j.is_discarded()) error = "body is not JSON";
    if (!ok) {
      SendJson(res, Dump(nlohmann::json{{"error", error}}), 400);
      return;
    }
    SendJson(res, Dump(table_.ToJson()));
  });
  server.Delete("/__reeldev/payment", [this](const httplib::Request&, httplib::Response& res) {
    table_.Reset();
    SendJson(res, Dump(table_.ToJson()));
  });
}

bool PaymentRoutes::Open(const httplib::Request& req, httplib::Response& res, nlohmann::json& body) {
  auto fields = FormText::Parse(req.body);
  auto opened = envelope_.Open(req.get_header_value("s-encode-v1"), req.get_header_value("s-encode-rsa"),
                               req.get_header_value("s-encode-sign"), req.get_header_value("s-encode-timestamp"),
                               FormText::Get(fields, "request_data"), Now());
  if (!opened.ok) {
    engine::Debug::LogWarning("PaymentRoutes->refused " + Printable(req.path) + ": " + opened.error);
    res.status = opened.status;
    res.set_content(opened.error + "\n", "text/plain");
    return false;
  }
  // A body that fails to parse is discarded and so not an object; it takes the same branch as a
  // valid array or number. The envelope was already accepted here, so this failure goes back
  // sealed, unlike the refusal above.
  body = nlohmann::json::parse(opened.plain, nullptr, false);
  if (!body.is_object()) {
    engine::Debug::LogWarning("PaymentRoutes->" + Printable(req.path) + ": the body is not a JSON object");
    SendSealed(res, envelope_.Failure(1001, "request body is not a JSON object", Now()));
    return false;
  }
  return true;
}

void PaymentRoutes::SendSealed(httplib::Response& res, const std::string& sealed) {
  // The HTTP status is 200 for sealed failures too; the client learns of them from status and
  // error_code in the decrypted JSON.
  res.status = 200;
  // One request a connection: an idle kept-alive client would hold up the server's stop.
  res.set_header("Connection", "close");
  res.set_content(sealed, "text/plain");
}

void PaymentRoutes::HandlePayment(const std::string& route, const httplib::Request& req, httplib::Response& res) {
  nlohmann::json body;
  if (!Open(req, res, body)) return;
  auto acidIt = body.find("acid");
  // The acid and account checks come before Pay, so an incomplete request never reaches the table.
  // A quoted acid such as "12" is refused, since only a JSON integer passes.
  if (acidIt == body.end() || !acidIt->is_number_integer()) {
    SendSealed(res, envelope_.Failure(1001, "acid missing", Now()));
    return;
  }
  const char* accountKey = route == "pagsmile" ? "account" : "payeeAccount";
  // contains has to come first: operator[] on this non-const object would insert a null under a
  // missing key.
  if (!body.contains(accountKey) || !body[accountKey].is_string() || body[accountKey].get<std::string>().empty()) {
    SendSealed(res, envelope_.Failure(1001, std::string(accountKey) + " missing", Now()));
    return;
  }
  int64_t acid = acidIt->get<int64_t>();
  PaymentTable::Payment made;
  // Returns the scripted answer and fills made with the order and trade numbers that the success
  // answer carries.
  auto e = table_.Pay(acid, route, body, Now(), &made);
  // The HTTP status is looked at first, so an entry that has both a status and an error code
  // answers with the status alone and no sealed body.
  if (e.httpStatus != 0) {
    engine::Debug::Log("PaymentRoutes->" + route + " payment acid " + std::to_string(acid) + ": HTTP " +
                       std::to_string(e.httpStatus));
    res.status = e.httpStatus;
    res.set_content(std::to_string(e.httpStatus) + "\n", "text/plain");
    return;
  }
  if (e.errorCode) {
    engine::Debug::Log("PaymentRoutes->" + route + " payment acid " + std::to_string(acid) + ": error_code " +
                       std::to_string(*e.errorCode));
    SendSealed(res, envelope_.Failure(*e.errorCode, e.error, Now()));
    return;
  }
  engine::Debug::Log("PaymentRoutes->" + route + " payment acid " + std::to_string(acid) + ": bizCode " +
                     Printable(e.bizCode) +
                     (route == "payermax" && body.contains("payType") && body["payType"].is_string()
                          ? " payType " + Printable(Upper(body["payType"].get<std::string>()))
                          : ""));
  nlohmann::ordered_json data;
  data["bizCode"] = e.bizCode;
  // An entry with bizCode "6700" and no message answers "processing".
  data["message"] = e.message.empty() ? DefaultMessage(e.bizCode) : e.message;
  data["data"] = {{"orderId", made.orderId}, {"tradeNo", made.tradeNo}};
  SendSealed(res,
             envelope_.Success(data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), Now()));
}

void PaymentRoutes::HandleHistory(const std::string& route, const httplib::Request& req, httplib::Response& res) {
  nlohmann::json body;
  if (!Open(req, res, body)) return;
  // A missing or unusable "acids" gives an empty list, which is still passed on to the table and
  // not treated as an error.
  auto acids = Acids(body);
  auto list = table_.History(route, acids, Now());
  engine::Debug::Log("PaymentRoutes->" + route + " history: " + std::to_string(acids.size()) + " acids, " +
                     std::to_string(list.size()) + " records");
  // Dump gives valid UTF-8 JSON, which Success needs because it parses the text again.
  SendSealed(res, envelope_.Success(Dump(list), Now()));
}
