/*
 * Plays back scripted payment answers, one entry per acid with a default for the rest, and
 * remembers the payments made under them. Load and SetEntry parse into local objects and take the
 * lock only to store a finished result, so a refused document changes nothing. Pay picks an entry,
 * uses up its count and stores a payment under route and acid; History finds that payment again
 * and derives a status from it and the entry Lookup gives at that time. The table, the payments
 * and the id counter are guarded by mu_.
 */
#include "app/reeldev/PaymentTable.h"

#include <charconv>

namespace {

// Gives the caller false to return in the same statement; error may be null when the reason is not
// wanted.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The whole text must be one decimal number: "12" gives 12 and "-5" gives -5, while "", "12x", "
// 12" and a value beyond 64 bits give nullopt.
std::optional<int64_t> ParseAcid(const std::string& s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// An absent or null member reads as "", and a value that is not a string is kept as its JSON text,
// so 42 becomes "42".
std::string Text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

bool IsAccepted(const std::string& biz) { return biz == "0000" || biz == "6700" || biz == "6701"; }

}  // namespace

PaymentTable::PaymentTable(int64_t paidAfterQueries, int64_t paidAfterSeconds)
    : paidAfterQueries_(paidAfterQueries), paidAfterSeconds_(paidAfterSeconds) {}

// Fills e member by member over the values it already has, so a failure can leave it half written;
// the callers here pass a fresh local entry and drop it on false. A member of the wrong JSON type
// throws inside get and is turned into an error text by the catch below.
bool PaymentTable::ParseEntry(const nlohmann::json& j, Entry& e, std::string* error) {
  if (!j.is_object()) return Fail(error, "an entry must be a JSON object");
  try {
    for (auto& [k, v] : j.items()) {
      // SetEntry passes its whole object here, acid included, so that key must not count as
      // unknown.
      if (k == "acid") continue;
      if (k == "bizCode") e.bizCode = v.get<std::string>();
      else if (k == "message") e.message = v.get<std::string>();
      else if (k == "history") e.history = v.get<std::vector<int>>();
      else if (k == "error_code") e.errorCode = v.get<int64_t>();
      else if (k == "error") e.error = v.get<std::string>();
      else if (k == "http_status") e.httpStatus = v.get<int>();
      else if (k == "count") e.count = v.get<int64_t>();
      else if (k == "amount") e.amount = v.is_string() ? v.get<std::string>() : v.dump();
      else return Fail(error, "unknown entry member '" + k + "'");
    }
  } catch (const nlohmann::json::exception& ex) { return Fail(error, std::string("bad entry: ") + ex.what()); }
  // 0 stands for "no HTTP status scripted", which is why it passes the range check.
  if (e.httpStatus != 0 && (e.httpStatus < 100 || e.httpStatus > 599)) return Fail(error, "http_status out of range");
  // Pay counts down only values above 0, so a 0 let through here would apply forever instead of
  // not at all. Negative values mean no limit.
  if (e.count == 0) return Fail(error, "count must not be 0");
  return true;
}

// Optional members still at their default are left out, and the error text appears only together
// with an error code. What remains can be read back by ParseEntry.
nlohmann::json PaymentTable::EntryJson(const Entry& e) {
  nlohmann::json j;
  j["bizCode"] = e.bizCode;
  if (!e.message.empty()) j["message"] = e.message;
  if (!e.history.empty()) j["history"] = e.history;
  if (e.errorCode) {
    j["error_code"] = *e.errorCode;
    j["error"] = e.error;
  }
  if (e.httpStatus != 0) j["http_status"] = e.httpStatus;
  if (e.count >= 0) j["count"] = e.count;
  j["amount"] = e.amount;
  return j;
}

// Builds a complete new table first: a document without "default" gets the built-in entry, and one
// without "acids" gets an empty map, so nothing of the old table survives a successful load.
bool PaymentTable::Load(const nlohmann::json& table, std::string* error) {
  if (!table.is_object()) return Fail(error, "the answer table must be a JSON object");
  Entry def;
  std::map<int64_t, Entry> acids;
  for (auto& [k, v] : table.items()) {
    if (k == "default") {
      if (!ParseEntry(v, def, error)) return false;
    } else if (k == "acids") {
      if (!v.is_object()) return Fail(error, "\"acids\" must be an object");
      for (auto& [ak, av] : v.items()) {
        auto acid = ParseAcid(ak);
        if (!acid) return Fail(error, "acid '" + ak + "' is not a number");
        Entry e;
        if (!ParseEntry(av, e, error)) return false;
        acids[*acid] = std::move(e);
      }
    } else {
      return Fail(error, "unknown table member '" + k + "'");
    }
  }
  // Every refusal has returned by now, so both halves change together under one lock.
  std::lock_guard lock(mu_);
  default_ = std::move(def);
  acids_ = std::move(acids);
  return true;
}

// The new entry replaces the old one whole: members missing from j go back to their defaults
// instead of keeping their former values.
bool PaymentTable::SetEntry(const nlohmann::json& j, std::string* error) {
  if (!j.is_object() || !j.contains("acid")) return Fail(error, "an entry needs \"acid\" (a number or \"default\")");
  // Indexing a const json needs the key to exist; the contains check above ensures that.
  const auto& a = j["acid"];
  // Stays empty for "default" and for text that is not a number; isDefault below tells the two
  // apart. Both 12 and "12" select acid 12.
  std::optional<int64_t> acid;
  if (a.is_number_integer()) acid = a.get<int64_t>();
  else if (a.is_string() && a.get<std::string>() != "default") acid = ParseAcid(a.get<std::string>());
  bool isDefault = a.is_string() && a.get<std::string>() == "default";
  if (!isDefault && !acid) return Fail(error, "\"acid\" must be a number or \"default\"");
  Entry e;
  if (!ParseEntry(j, e, error)) return false;
  std::lock_guard lock(mu_);
  if (isDefault) default_ = std::move(e);
  else acids_[*acid] = std::move(e);
  return true;
}

// Load takes mu_ itself and the mutex is not recursive, so the lock here may only be taken
// afterwards. If the initial table is refused, an empty object brings back the built-in default.
// nextId_ runs on, so ids from before a reset are not given out again.
void PaymentTable::Reset() {
  std::string ignored;
  if (!Load(initial_, &ignored)) Load(nlohmann::json::object(), &ignored);
  std::lock_guard lock(mu_);
  payments_.clear();
}

nlohmann::json PaymentTable::ToJson() const {
  std::lock_guard lock(mu_);
  nlohmann::json j;
  j["default"] = EntryJson(default_);
  // Makes "acids" an empty object when no acid has its own entry; the loop alone would leave the
  // member out.
  j["acids"] = nlohmann::json::object();
  for (const auto& [acid, e] : acids_) j["acids"][std::to_string(acid)] = EntryJson(e);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [key, p] : payments_)
    list.push_back({{"route", p.route},
                    {"acid", p.acid},
                    {"bizCode", p.bizCode},
                    {"orderId", p.orderId},
                    {"queries", p.queries},
                    {"createTime", p.createdMillis / 1000}});
  j["payments"] = std::move(list);
  return j;
}

// Returns a reference into the table, so the caller must hold mu_ for as long as it uses the
// entry.
const PaymentTable::Entry& PaymentTable::Lookup(int64_t acid) const {
  auto it = acids_.find(acid);
  return it != acids_.end() ? it->second : default_;
}

PaymentTable::Entry PaymentTable::Pay(int64_t acid, const std::string& route, const nlohmann::json& request,
                                      int64_t nowMillis, Payment* made) {
  std::lock_guard lock(mu_);
  // The entry is copied before its count goes down, so the answer survives the erase. With count 2
  // the first call returns an entry showing 2 and leaves 1 in the table; the second returns 1 and
  // removes the entry, and the third falls through to the default.
  Entry e;
  auto it = acids_.find(acid);
  if (it != acids_.end()) {
    e = it->second;
    if (it->second.count > 0 && --it->second.count == 0) acids_.erase(it);
  } else {
    e = default_;
    // The default cannot be erased, so once used up it turns back into the built-in entry, "0000"
    // without a limit.
    if (default_.count > 0 && --default_.count == 0) default_ = Entry{};
  }
  // Scripted failures use up a count but record no payment, take no id and leave made untouched.
  if (e.httpStatus != 0 || e.errorCode) return e;
  Payment p;
  p.id = nextId_++;
  p.acid = acid;
  p.route = route;
  p.bizCode = e.bizCode;
  p.orderId = "RD" + std::to_string(nowMillis) + "-" + std::to_string(p.id);
  p.tradeNo = "T" + std::to_string(p.id);
  // A request without a "basic" object reads as an empty one, which makes the fields below "".
  const auto basic =
      request.contains("basic") && request["basic"].is_object() ? request["basic"] : nlohmann::json::object();
  p.uuid = Text(basic, "uuid");
  p.productId = Text(basic, "product_id");
  // A pagsmile request carries country and account at its top level; for other routes the country
  // is inside "basic" and the account is called "payeeAccount".
  p.country = route == "pagsmile" ? Text(request, "country") : Text(basic, "country");
  p.account = route == "pagsmile" ? Text(request, "account") : Text(request, "payeeAccount");
  p.createdMillis = nowMillis;
  // A second payment for the same route and acid replaces the first, so its query count and
  // creation time start over.
  payments_[{route, acid}] = p;
  if (made) *made = p;
  return e;
}

// q is the number of queries before this one. With history [3, 1] the first query gets 3, the
// second 1, and later ones stay at index 1. Without a history and with paidAfterQueries_ at 2, the
// first two queries get 3 and the third can get 1, provided the time has passed too. Changes p, so
// mu_ must be held.
int PaymentTable::StatusOf(Payment& p, const Entry& e, int64_t nowMillis) const {
  int64_t q = p.queries++;
  if (!e.history.empty())
    return e.history[static_cast<size_t>(std::min<int64_t>(q, static_cast<int64_t>(e.history.size()) - 1))];
  if (!IsAccepted(p.bizCode)) return 2;
  bool enoughQueries = q >= paidAfterQueries_;
  bool enoughTime = nowMillis - p.createdMillis >= paidAfterSeconds_ * 1000;
  return enoughQueries && enoughTime ? 1 : 3;
}

// Acids without a payment on this route are skipped, so the result can be shorter than the
// request. An acid listed twice gives two records and counts as two queries.
nlohmann::json PaymentTable::History(const std::string& route, const std::vector<int64_t>& acids, int64_t nowMillis) {
  std::lock_guard lock(mu_);
  nlohmann::json out = nlohmann::json::array();
  for (int64_t acid : acids) {
    auto it = payments_.find({route, acid});
    if (it == payments_.end()) continue;
    Payment& p = it->second;
    const Entry& e = Lookup(acid);
    nlohmann::ordered_json r;
    r["acId"] = p.acid;
    r["amount"] = e.amount;
    r["country"] = p.country;
    r["createTime"] = p.createdMillis / 1000;
    r["id"] = p.id;
    r["orderId"] = p.orderId;
    r["productId"] = p.productId;
    r["status"] = StatusOf(p, e, nowMillis);
    r["tradeNo"] = p.tradeNo;
    r["uuid"] = p.uuid;
    out.push_back(nlohmann::json::parse(r.dump()));
  }
  return out;
}
