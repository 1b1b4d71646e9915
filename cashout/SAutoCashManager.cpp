/*
 * Sends payout requests one at a time and turns the answers into presenter callbacks.
 * AddCashOutRequest queues a copy of a record, OnSecondTick takes the front one and posts it, and
 * OnCashCallback frees the slot and reports the outcome. Records left open are settled by
 * PostRequestRecord and OnRecordCallback, which ask the history routes and pass over whatever is
 * queued or in flight. Both kinds of request go through PostSigned, and their lambdas hold a weak
 * pointer to _alive, so an answer that arrives after destruction touches no member. The queue is
 * held in memory only.
 */
#include "cashout/SAutoCashManager.h"

#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemPresenter.h"
#include "currency/PayApp.h"
#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/base/UnicodeRegex.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/master/Util.h"
#include "net/api/NetClient.h"

namespace SRedeem {

using Master::Util;

std::string SAutoNetBean::ToString() const {
  return "bizCode:" + bizCode + "--message:" + message +
         "--data:" + ("orderId:" + data.orderId + "--tradeNo:" + data.tradeNo);
}

std::string SAutoRecordNetBean::ToString() const {
  return "acId:" + std::to_string(acId) + "--status:" + std::to_string(status);
}

namespace {

// One signed request. answer is absent when no answer came (the request failed on the way or
// the server's answer did not decrypt); an answer that does not read is errCode -1.
template <class T>
void PostSigned(const std::string& path, const nlohmann::ordered_json& parameter,
                std::function<T(const nlohmann::ordered_json&)> readPayload,
                std::function<void(std::optional<Net::Model::ApiResp<T>>)> done) {
  std::string error;
  auto body = Net::NetClient::BuildBody(parameter, &error);
  // When the body cannot be built, done runs before PostSigned returns. Callers must therefore set
  // their in-flight state before the call, or the callback would clear it first and it would then
  // stay set.
  if (!body) {
    Net::NetClient::DebugLog("error:" + error);
    done(std::nullopt);
    return;
  }
  const std::string url = Net::NetClient::ApiUrl(path);
  Net::NetClient::DebugLog("requestUrl:" + url);
  Net::NetClient::DebugLog("requestDataStr:" + *body);
  Net::NetClient::Send(url, *body, Net::NetClient::NativeLogOn(),
                       [readPayload = std::move(readPayload), done = std::move(done)](const Net::SignedReply& reply) {
                         if (!reply.ok) {
                           Net::NetClient::DebugLog("error:" + reply.error);
                           done(std::nullopt);
                           return;
                         }
                         Net::NetClient::DebugLog("decryptData:" + reply.text);
                         Net::Model::ApiResp<T> r;
                         try {
                           auto answer = Net::Model::ApiDataResponse<nlohmann::ordered_json>::Parse(reply.text);
                           r.isResponseSuccess = answer.IsOK();
                           if (answer.IsOK()) {
                             r.data = readPayload(answer.response_data);
                           } else {
                             // A refusal is still an answer: the caller gets a value with code and
                             // message, not the nullopt that stands for no answer.
                             r.errCode = answer.error_code;
                             r.msg = answer.error;
                           }
                         } catch (const std::exception& e) {
                           // isResponseSuccess may already be true when readPayload throws, so the
                           // half-filled answer is replaced before the error is written into it.
                           r = Net::Model::ApiResp<T>{};
                           r.errCode = -1;
                           r.msg = e.what();
                           Net::NetClient::DebugLog(std::string("error:") + e.what());
                         }
                         // Called outside the try block, so an exception thrown by the callback is
                         // not mistaken for an unreadable answer.
                         done(std::move(r));
                       });
}

// A payload that is null, missing or of the wrong form reads as absent (logged).
template <class B>
std::optional<B> ReadBean(const nlohmann::ordered_json& j) {
  if (j.is_null()) return std::nullopt;
  try {
    B bean;
    from_json(j, bean);
    return bean;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("AutoCashMgr-> payout answer does not read: ") + e.what());
    return std::nullopt;
  }
}

std::optional<std::vector<SAutoRecordNetBean>> ReadRecordBeans(const nlohmann::ordered_json& j) {
  if (j.is_null()) return std::nullopt;
  try {
    // Thrown inside the try block so that a wrong form takes the same logged path as a bad entry.
    // The result is absent, not an empty list: OnRecordCallback would read an empty list as the
    // service knowing none of the records, and would fail those still Submitting.
    if (!j.is_array()) throw std::runtime_error("status answer is not an array");
    std::vector<SAutoRecordNetBean> out;
    for (const auto& e : j) {
      SAutoRecordNetBean bean;
      from_json(e, bean);
      out.push_back(std::move(bean));
    }
    return out;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("AutoCashMgr-> status answer does not read: ") + e.what());
    return std::nullopt;
  }
}

// Compiled account patterns, each once (Unicode-aware like the platform's \w).
const engine::UnicodeRegex& PatternOf(const char* pattern) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<engine::UnicodeRegex>> cache;
  // The lock covers both lookup and compilation. The returned reference stays valid after
  // unlocking, because each regex sits behind its own pointer and no entry is removed.
  std::lock_guard guard(lock);
  auto& slot = cache[pattern];
  if (!slot) {
    slot = std::make_unique<engine::UnicodeRegex>(pattern);
    // A pattern that does not compile is cached too, so this is logged once and not on every
    // match.
    if (!slot->ok()) engine::Debug::LogError(std::string("AutoCashMgr-> bad account pattern: ") + pattern);
  }
  return *slot;
}

// Strips separators so that two spellings of a number compare equal: "12.3-4" becomes "1234".
std::string DigitsOf(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

}  // namespace

// ---- manager ----

SAutoCashManager::SAutoCashManager(SRedeemPresenter* owner)
    : SAutoCashBaseManager(owner), _alive(std::make_shared<bool>(true)) {}

// Destroying _alive is what makes the weak pointers in pending callbacks expire.
SAutoCashManager::~SAutoCashManager() = default;

bool SAutoCashManager::IsPayPal(const std::string& appName) { return appName == currency::PayApp::PayPal->Name; }

// A payout waits in the list or sits in _requestingItem, so both places have to be searched. This
// check keeps a record from being paid twice and keeps status answers from overriding a payout
// that is still open.
bool SAutoCashManager::IsQueuedOrInFlight(int recordId) const {
  if (_requestingItem && _requestingItem->recordId == recordId) return true;
  for (const auto& item : _cashRequestList)
    if (item.recordId == recordId) return true;
  return false;
}

void SAutoCashManager::AddCashOutRequest(const SRedeemRecordData& recordData) {
  if (IsQueuedOrInFlight(recordData.id)) {
    Log("-AddCashOutRequest already queued--recordId:" + std::to_string(recordData.id));
    return;
  }
  CashRequestItem item;
  item.recordId = recordData.id;
  item.redeemId = recordData.redeemId;
  item.acid = recordData.activityId;
  item.account = recordData.account;
  item.userName = recordData.userName.value_or(std::string());
  item.appName = recordData.cashApp;
  _cashRequestList.push_back(std::move(item));
}

void SAutoCashManager::OnSecondTick() {
  // At most one request leaves per tick, and none while another is unanswered: three queued
  // payouts need at least three ticks.
  if (_cashRequestList.empty() || _requestingItem) return;
  // Copied out first, because the erase would leave a reference to the front element invalid.
  CashRequestItem item = _cashRequestList.front();
  _cashRequestList.erase(_cashRequestList.begin());
  PostRequestCash(item);
}

void SAutoCashManager::PostRequestCash(const CashRequestItem& requestItem) {
  // Set before sending, since PostSigned can call back at once when the body cannot be built.
  _requestingItem = requestItem;
  Log("-PostRequestCash--redeemId:" + std::to_string(requestItem.redeemId), "acid:" + std::to_string(requestItem.acid));
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  params["acid"] = requestItem.acid;
  std::string path;
  // The two routes expect different member names, so account data is filled in per route. The
  // PayPal one also gets a fixed country, while the other gets the app name in upper case, so
  // "Pix" goes out as "PIX".
  if (IsPayPal(requestItem.appName)) {
    params["account"] = requestItem.account;
    params["country"] = "US";
    path = URL_PAGSMILE_CASH_KEY;
  } else {
    params["payeeAccount"] = requestItem.account;
    // No holder name on file goes out as null.
    params["payeeName"] =
        requestItem.userName.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(requestItem.userName);
    params["payType"] = engine::AsciiToUpper(requestItem.appName);
    path = URL_CASH_KEY;
  }
  std::weak_ptr<bool> alive = _alive;
  PostSigned<std::optional<SAutoNetBean>>(path, params, &ReadBean<SAutoNetBean>,
                                          [this, alive, requestItem](std::optional<CashResp> resp) {
                                            // Has to come before any use of this, which may
                                            // already be destroyed.
                                            if (alive.expired()) return;
                                            OnCashCallback(resp, requestItem);
                                          });
}

void SAutoCashManager::OnCashCallback(const std::optional<CashResp>& apiResp, const CashRequestItem& requestItem) {
  // The slot is freed ahead of all the returns below, so the queue moves on whatever the answer
  // was. The id comparison leaves another record's request in place if this is called for a
  // different one.
  if (_requestingItem && _requestingItem->recordId == requestItem.recordId) _requestingItem.reset();
  const bool suc = apiResp && apiResp->IsSuc();
  Log("OnCashCallback apiResp == null?" + Util::Text(!apiResp), "IsSuc:" + Util::Text(suc));
  const std::string recordId = std::to_string(requestItem.recordId);
  SRedeemPresenter* owner = presenter();
  if (owner == nullptr) {
    engine::Debug::LogError(LOG() + "-> no presenter for the payout answer of record " + recordId);
    return;
  }
  if (!apiResp) {
    // No answer is not a refusal: the payout may have been made. The record stays Submitting
    // and the next status request settles it.
    Log("-updateState:" + std::string(ToString(SRedeemState::Submitting)) + "--recordId:" + recordId + "--no answer");
    return;
  }
  if (suc) {
    Log("OnCashCallback apiRespData == null?" + Util::Text(!apiResp->data.has_value()),
        "isOk:" + Util::Text(apiResp->data && apiResp->data->isOk()));
    if (apiResp->data && apiResp->data->isOk()) {
      Log("-updateState:" + std::string(ToString(SRedeemState::ProcessFinish)) + "--recordId:" + recordId);
      owner->OnAutoCashSuccess(requestItem.recordId);
      return;
    }
    if (apiResp->data && apiResp->data->isProcessing()) {
      Log("-updateState:" + std::string(ToString(SRedeemState::Submitting)) + "--recordId:" + recordId);
      owner->OnAutoCashSubmitting(requestItem.recordId);
      return;
    }
  }
  // Reached by every answer that reports neither "0000" nor one of the processing codes, including
  // one whose envelope is a refusal and so carries no data.
  const std::string failed = "-updateState:" + std::string(ToString(SRedeemState::Failure)) + "--recordId:" + recordId;
  Log(failed);
  if (apiResp->data) Log(failed + "--reson:" + apiResp->data->message + "--code:" + apiResp->data->bizCode);
  // The count is kept in the preferences and goes on across sessions: with 2 stored, this failure
  // stores and tracks 3.
  const int count = engine::PlayerPrefs::GetInt(kFailedCountKey, 0) + 1;
  engine::PlayerPrefs::SetInt(kFailedCountKey, count);
  SRedeemEventTrack::TrackRedeemFailed(count);
  owner->OnAutoCashFailed(requestItem.recordId);
}

// Joins the activity ids, not the redeem ids that key the map: records with activities 7 and 12
// give "7,12". An empty allowFunc lets every record through, and an empty result tells the caller
// there is nothing to ask.
std::string SAutoCashManager::GetActivityIdStr(const AutoCashRecordMap& datas,
                                               const std::function<bool(const SRedeemRecordData&)>& allowFunc) const {
  std::string out;
  for (const auto& [redeemId, record] : datas) {
    if (IsQueuedOrInFlight(record.id)) continue;
    if (allowFunc && !allowFunc(record)) continue;
    if (!out.empty()) out += ",";
    out += std::to_string(record.activityId);
  }
  return out;
}

void SAutoCashManager::PostRequestRecord(const AutoCashRecordMap& datas) {
  if (datas.empty()) return;
  // Each route's answer is judged against the records asked on that route.
  AutoCashRecordMap others, paypal;
  for (const auto& [redeemId, record] : datas) {
    if (IsQueuedOrInFlight(record.id)) continue;
    (IsPayPal(record.cashApp) ? paypal : others)[redeemId] = record;
  }
  std::weak_ptr<bool> alive = _alive;
  const std::string otherIds = GetActivityIdStr(others, nullptr);
  if (!otherIds.empty()) {
    Log("-PostRequestRecord:--acids:" + otherIds);
    // Counted before sending, because a request that fails at once runs the callback, and its
    // decrement, inside PostSigned.
    ++_recordRequestsInFlight;
    PostSigned<std::optional<std::vector<SAutoRecordNetBean>>>(
        URL_RECORD_KEY, nlohmann::ordered_json{{"acids", otherIds}}, &ReadRecordBeans,
        [this, alive, others](std::optional<RecordResp> resp) {
          if (alive.expired()) return;
          --_recordRequestsInFlight;
          OnRecordCallback(resp, others, false);
        });
  }
  const std::string paypalIds = GetActivityIdStr(paypal, nullptr);
  if (!paypalIds.empty()) {
    Log("-PostRequestRecord:paypal--acids:" + paypalIds);
    // Only the PayPal route uses this flag; recordRequestsInFlight covers both routes, which can
    // be open at the same time.
    isRequestingRecord = true;
    ++_recordRequestsInFlight;
    PostSigned<std::optional<std::vector<SAutoRecordNetBean>>>(
        URL_PAGSMILE_RECORD_KEY, nlohmann::ordered_json{{"acids", paypalIds}}, &ReadRecordBeans,
        [this, alive, paypal](std::optional<RecordResp> resp) {
          if (alive.expired()) return;
          --_recordRequestsInFlight;
          OnRecordCallback(resp, paypal, true);
        });
  }
}

void SAutoCashManager::OnRecordCallback(const std::optional<RecordResp>& apiResp, const AutoCashRecordMap& datas,
                                        bool isPayPal) {
  // Cleared before the return below, so a failed request does not leave the flag set.
  if (isPayPal) isRequestingRecord = false;
  const bool suc = apiResp && apiResp->IsSuc();
  Log("OnRecordCallback apiResp == null?" + Util::Text(!apiResp), "IsSuc:" + Util::Text(suc));
  // Without a readable answer no record changes state, so a later status request can ask about
  // them again.
  if (!suc || !apiResp->data) return;
  const auto& beans = *apiResp->data;
  Log("-OnRecordCallback, data count" + std::to_string(beans.size()));
  // Combined status per record, in the order the records first appear.
  nlohmann::ordered_map<int, int> statuses;
  for (const auto& bean : beans) {
    Log("-OnRecordCallback, data bean acid:" + std::to_string(bean.acId), "state:" + std::to_string(bean.status));
    // Entries for records that were not asked about are ignored, which also guarantees that the
    // lookup by redeem id further down finds its record.
    if (datas.find(bean.redeemId()) == datas.end()) continue;
    auto it = statuses.find(bean.redeemId());
    if (it == statuses.end()) {
      statuses[bean.redeemId()] = bean.status;
    } else if (bean.status == 1) {
      // One activity can have several entries, and paid outweighs processing, which outweighs
      // failed. Statuses 2, 3, 1 combine to 1, and 3 followed by 2 stays 3.
      it->second = 1;
    } else if (bean.status == 3 && it->second != 1) {
      it->second = 3;  // still processing outweighs any failed entry
    }
  }
  SRedeemPresenter* ownerPtr = presenter();
  if (ownerPtr == nullptr) return;
  SRedeemPresenter& owner = *ownerPtr;
  for (const auto& [redeemId, status] : statuses) {
    const int recordId = datas.find(redeemId)->second.id;
    // A record sent again since the request was made is settled by its own payout answer.
    if (IsQueuedOrInFlight(recordId)) continue;
    if (status == 1) {
      owner.OnAutoCashSuccess(recordId);
    } else if (status == 3) {
      owner.OnAutoCashSubmitting(recordId);
    } else {
      owner.OnAutoCashFailed(recordId);
    }
  }
  // A record left Submitting that the service does not know never reached it (its request was
  // lost, e.g. by a restart): it fails so the player can send it again.
  for (const auto& [redeemId, record] : datas) {
    if (statuses.find(redeemId) != statuses.end() || IsQueuedOrInFlight(record.id)) continue;
    // The map holds copies made when the request was sent, so the state is read afresh from the
    // presenter. A record that has since been settled or is gone is left alone.
    const SRedeemRecordData* current = owner.GetRecordData(record.id);
    if (current == nullptr || current->state != SRedeemState::Submitting) continue;
    Log("-OnRecordCallback, unknown to the service--recordId:" + std::to_string(record.id));
    owner.OnAutoCashFailed(record.id);
  }
}

// ---- account patterns ----

bool SAutoCashManager::Matches(const char* pattern, const std::string& text) { return PatternOf(pattern).Search(text); }

std::string SAutoCashManager::GetPIXAccountType(const std::string& account, const std::string& documentId) {
  const std::string digits = DigitsOf(account);
  // The order of the tests matters, since an 11-digit phone number also fits NUM; only equality
  // with the document number makes it "C". Account "123.456.789-09" with document "12345678909"
  // gives "C", while "11987654321" with that document falls through to "P".
  if (digits.size() == 11 && Matches(NUM, account) && digits == DigitsOf(documentId)) return "C";
  if (Matches(EMAIL, account)) return "E";
  // PHONE allows only digits and plus signs, so a dotted number that is not the player's document
  // ends up as "B". It also accepts zero characters, so an empty account gives "P".
  if (Matches(PHONE, account)) return "P";
  return "B";
}

}  // namespace SRedeem
