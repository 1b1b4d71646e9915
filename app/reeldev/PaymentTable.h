#pragma once
// The scripted answers of the payment routes and the payments made so far, so that every
// payout outcome can be rehearsed locally. Thread-safe (the HTTP server answers on a pool).
//
// Table (JSON): {"default": Entry, "acids": {"<acid>": Entry, ...}}; Entry members, all optional:
//   "bizCode"     payment answer code, default "0000" ("6700"/"6701" processing, others failed)
//   "message"     payment answer message
//   "history"     statuses of successive history queries of the record, the last one repeats
//                 (1 paid, 3 processing, others failed); without it: processing until
//                 paid_after_queries queries and paid_after_seconds seconds passed, then paid
//                 ("0000"/"6700"/"6701"), or 2 for any other bizCode
//   "error_code", "error"  answer status "fail" with that code instead (e.g. 3012)
//   "http_status" answer with this HTTP status and no body instead
//   "count"       payment requests the entry applies to (default: all); then it is dropped
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class PaymentTable {
 public:
  struct Entry {
    std::string bizCode = "0000";
    std::string message;
    std::vector<int> history;
    std::optional<int64_t> errorCode;
    std::string error;
    int httpStatus = 0;
    int64_t count = -1;
    std::string amount = "0";
  };
  struct Payment {
    int64_t id = 0;
    int64_t acid = 0;
    std::string route;  // "payermax" or "pagsmile"
    std::string bizCode;
    std::string orderId, tradeNo, uuid, productId, country, account;
    int64_t createdMillis = 0;
    int64_t queries = 0;
  };

  PaymentTable(int64_t paidAfterQueries, int64_t paidAfterSeconds);

  // Replaces the table; false (table unchanged) with the reason when it is not the format above.
  bool Load(const nlohmann::json& table, std::string* error);
  // Sets one entry: {"acid": N or "default", ...Entry}.
  bool SetEntry(const nlohmann::json& entry, std::string* error);
  // The table loaded at start, and no payments.
  void Reset();
  void SetInitial(const nlohmann::json& table) { initial_ = table; }
  nlohmann::json ToJson() const;

  // The entry that answers this payment request (its count used up), and the payment it records
  // when the answer is a bizCode answer.
  Entry Pay(int64_t acid, const std::string& route, const nlohmann::json& request, int64_t nowMillis, Payment* made);
  // One record per requested acid that was paid on this route, status as scripted.
  nlohmann::json History(const std::string& route, const std::vector<int64_t>& acids, int64_t nowMillis);

  static bool ParseEntry(const nlohmann::json& j, Entry& out, std::string* error);
  static nlohmann::json EntryJson(const Entry& e);

 private:
  int StatusOf(Payment& p, const Entry& e, int64_t nowMillis) const;
  const Entry& Lookup(int64_t acid) const;

  mutable std::mutex mu_;
  int64_t paidAfterQueries_;
  int64_t paidAfterSeconds_;
  nlohmann::json initial_ = nlohmann::json::object();
  Entry default_;
  std::map<int64_t, Entry> acids_;
  std::map<std::pair<std::string, int64_t>, Payment> payments_;  // latest per route and acid
  int64_t nextId_ = 1;
};
