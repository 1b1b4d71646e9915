#pragma once
// The store: the operation set and callback shapes the scripts are written against. It is not
// connected to a store, so no operation raises a callback.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/core/Behaviour.h"
#include "sdk/managers/IapRecords.h"

namespace sdk {

class StoreSdkManager : public engine::Behaviour {
 public:
  std::function<void(const std::string& reason)> onInitFailed;
  std::function<void()> onInitOk;
  std::function<int32_t(const IapPurchasedResult&)> onProcessPurchase;
  std::function<void(const IapPurchasedResult&, const std::string& reason)> onPurchaseFailed;

  void StartInit(const std::vector<IapBuilderProductItem>& items, const std::string& googlePublicKey,
                 const std::string& appleRootCert, const std::string& appIdentifier);
  void BuyProduct(const std::string& productId, const std::string& payload);
  void Restore();
  void ConfirmPendingProduct(const std::string& productId);

  // The handler of a finished restore (nothing raises it yet).
  void OnTransactionsRestored(bool success);
  // Whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero.
  static int64_t DateToTimeStamp(const engine::DateTime& date);
};

}  // namespace sdk
