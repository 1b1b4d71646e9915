#pragma once
// The nine default orderings of the pay-app catalogue; each currency holds one of these arrays.
#include <memory>

#include "currency/PayApp.h"

namespace currency {

using PayAppList = std::shared_ptr<const PayAppArray>;  // shared, never null

class PayAppSort {
 public:
  static const PayAppList SortA, SortB, SortC, SortD, SortE, SortF, SortG, SortH, SortI;
};

}  // namespace currency
