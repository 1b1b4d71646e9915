#pragma once
// The payment-wrapper API: payout and history routes of both payment services, behind the
// signed envelope, answered from the scripted answer table; and /__reeldev/payment to read,
// change and reset the table at run time.
#include <memory>
#include <string>

#include "app/reeldev/PaymentConfig.h"
#include "app/reeldev/PaymentEnvelope.h"
#include "app/reeldev/PaymentTable.h"
#include "app/reeldev/RouteModule.h"

class PaymentRoutes : public RouteModule {
 public:
  static constexpr const char* kPrefix = "/vgs-payment/v1.0/wrapper/";

  // Loads the key pair (made on first run) and the answer table; null with the reason in error.
  static std::unique_ptr<PaymentRoutes> Create(const PaymentConfig& config, std::string* error);
  void Register(httplib::Server& server) override;

  const PaymentTable& table() const { return table_; }

 private:
  PaymentRoutes(const PaymentConfig& config, PaymentEnvelope envelope);
  void HandlePayment(const std::string& route, const httplib::Request& req, httplib::Response& res);
  void HandleHistory(const std::string& route, const httplib::Request& req, httplib::Response& res);
  // Opens the envelope; on a refusal writes the answer and returns false.
  bool Open(const httplib::Request& req, httplib::Response& res, nlohmann::json& body);
  void SendSealed(httplib::Response& res, const std::string& sealed);
  int64_t Now() const;

  PaymentConfig config_;
  PaymentEnvelope envelope_;
  PaymentTable table_;
};
