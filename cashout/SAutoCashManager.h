#pragma once
// Automatic payout requests: records that reach processing are queued here; once a second one
// payout request goes out through the signed API client, PayPal to one payment route and every
// other pay app to the other. Status requests on the history routes settle records later.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cashout/SAutoCashBaseManager.h"
#include "cashout/SRedeemData.h"
#include "framework/master/JsonRecord.h"
#include "net/api/ApiModel.h"

namespace SRedeem {

// One queued payout, copied from its record when queued.
struct CashRequestItem {
  int recordId = 0;
  int redeemId = 0;
  int acid = 0;
  std::string account;
  std::string userName;
  std::string appName;
};

// Answer to a payout request.
struct SAutoNetBean {
  struct Data {
    std::string orderId;
    std::string tradeNo;
  };
  std::string bizCode;
  std::string message;
  Data data;

  bool isOk() const { return bizCode == "0000"; }
  bool isProcessing() const { return bizCode == "6701" || bizCode == "6700"; }
  std::string ToString() const;
};

// One entry of a status answer.
struct SAutoRecordNetBean {
  int acId = 0;
  std::string amount;
  std::string country;
  int64_t createTime = 0;
  int64_t id = 0;
  std::string orderId;
  std::string productId;
  int status = 0;  // 1 paid, 3 still processing, anything else failed
  std::string tradeNo;
  std::string uuid;

  int redeemId() const { return acId + kAutoCashRedeemIdOffset; }
  bool isOk() const { return status == 1; }
  std::string ToString() const;
};

// Wire beans; reading a member of the wrong type throws nlohmann::json::type_error.
S_JSON_RECORD_STRICT(SAutoNetBean::Data, orderId, tradeNo)
S_JSON_RECORD_STRICT(SAutoNetBean, bizCode, message, data)
S_JSON_RECORD_STRICT(SAutoRecordNetBean, acId, amount, country, createTime, id, orderId, productId, status, tradeNo,
                     uuid)

// Answers as the callbacks see them: data is absent when the answer carried none (or it did
// not read); the whole answer is absent when none came (time-out, network or HTTP error).
using CashResp = Net::Model::ApiResp<std::optional<SAutoNetBean>>;
using RecordResp = Net::Model::ApiResp<std::optional<std::vector<SAutoRecordNetBean>>>;

// Records handed to a status request, keyed by redeem id, in the presenter's order.
using AutoCashRecordMap = nlohmann::ordered_map<int, SRedeemRecordData>;

class SAutoCashManager : public SAutoCashBaseManager {
 public:
  static constexpr const char* URL_CASH_KEY = "/vgs-payment/v1.0/wrapper/payermax/payment";
  static constexpr const char* URL_PAGSMILE_CASH_KEY = "/vgs-payment/v1.0/wrapper/pagsmile/payment";
  static constexpr const char* URL_RECORD_KEY = "/vgs-payment/v1.0/wrapper/payermax/history";
  static constexpr const char* URL_PAGSMILE_RECORD_KEY = "/vgs-payment/v1.0/wrapper/pagsmile/history";
  static constexpr const char* NUM = "^[0-9\\.\\-]*$";
  static constexpr const char* EMAIL = "^\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*$";
  static constexpr const char* PHONE = "^[0-9+]*$";
  static constexpr const char* EVP = "^[\\w\\-]*$";
  // Preference and tracking event counting refused payouts.
  static constexpr const char* kFailedCountKey = "redeem_failed_s";

  explicit SAutoCashManager(SRedeemPresenter* owner = nullptr);
  ~SAutoCashManager() override;

  // Queues a payout for the record; a record already queued or in flight is not queued again.
  void AddCashOutRequest(const SRedeemRecordData& recordData);
  // Sends the first queued request when none is in flight.
  void OnSecondTick();
  void PostRequestCash(const CashRequestItem& requestItem);
  // Status requests for the given records; records queued or in flight are left out.
  void PostRequestRecord(const AutoCashRecordMap& datas);
  // Activity ids joined by ",", without the records queued or in flight and those allowFunc refuses.
  std::string GetActivityIdStr(const AutoCashRecordMap& datas,
                               const std::function<bool(const SRedeemRecordData&)>& allowFunc) const;
  void OnCashCallback(const std::optional<CashResp>& apiResp, const CashRequestItem& requestItem);
  // isPayPal: the answer of the PayPal history route.
  void OnRecordCallback(const std::optional<RecordResp>& apiResp, const AutoCashRecordMap& datas,
                        bool isPayPal = false);

  // "C" (CPF), "E" (e-mail), "P" (phone) or "B" (random key) for a PIX account.
  static std::string GetPIXAccountType(const std::string& account, const std::string& documentId);
  // Whether a text matches one of the account patterns above.
  static bool Matches(const char* pattern, const std::string& text);

  bool isRequestingRecord = false;
  int iconAnim() const { return _iconAnim; }
  int64_t limitTime() const { return _limitTime; }
  const std::vector<CashRequestItem>& cashRequestList() const { return _cashRequestList; }
  const std::optional<CashRequestItem>& requestingItem() const { return _requestingItem; }
  bool IsQueuedOrInFlight(int recordId) const;
  // Status requests sent and not answered yet (both routes).
  int recordRequestsInFlight() const { return _recordRequestsInFlight; }

 private:
  static bool IsPayPal(const std::string& appName);

  int _iconAnim = 0;
  int64_t _limitTime = 0;
  std::vector<CashRequestItem> _cashRequestList;
  std::optional<CashRequestItem> _requestingItem;
  int _recordRequestsInFlight = 0;
  std::shared_ptr<bool> _alive;  // answers arriving after the manager is gone are dropped
};

}  // namespace SRedeem
