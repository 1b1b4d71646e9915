/*
 * Gives the store operations empty bodies that ignore their arguments; the restore handler only
 * logs, and the date conversion is a pure calculation.
 */
#include "sdk/managers/StoreSdkManager.h"

#include "engine/base/Debug.h"

namespace sdk {

void StoreSdkManager::StartInit(const std::vector<IapBuilderProductItem>&, const std::string&, const std::string&,
                                const std::string&) {}
void StoreSdkManager::BuyProduct(const std::string&, const std::string&) {}
void StoreSdkManager::Restore() {}
void StoreSdkManager::ConfirmPendingProduct(const std::string&) {}

void StoreSdkManager::OnTransactionsRestored(bool success) {
  engine::Debug::Log(std::string("Transactions restored: ") + (success ? "True" : "False"));
}

int64_t StoreSdkManager::DateToTimeStamp(const engine::DateTime& date) {
  // Milliseconds are cut to seconds: 1999 gives 1, and -1500, before 1970, gives -1.
  return date.ToUniversalTime().ToUnixMillis() / 1000;  // integer division truncates toward zero
}

}  // namespace sdk
