/*
 * Plain value records for purchases: a catalogue item, a receipt, and a result that holds a list
 * of receipts. A new record has empty texts, a zero date, false flags and an empty list.
 */
#pragma once
// The store's purchase records, created and filled by the scripts.
#include <cstdint>
#include <string>
#include <vector>

namespace sdk {

struct IapBuilderProductItem {
  std::string id;
  std::string googlePlayId;
  std::string appStoreId;
};

struct IapPurchaseReceipt {
  std::string packageName;
  int64_t purchaseDate = 0;
  std::string purchaseToken;
  std::string purchaseState;
  std::string productID;
  std::string transactionID;
};

struct IapPurchasedResult {
  std::string receipt;
  bool hasReceipt = false;
  std::string transactionID;
  bool availableToPurchase = false;
  std::string isoCurrencyCode;
  std::vector<IapPurchaseReceipt> receiptList;
};

}  // namespace sdk
