#include "net/FrameBatch.h"

std::shared_ptr<FrameBatch> FrameBatcher::Take() {
  if (count_ == 0) return nullptr;
  auto batch = std::make_shared<FrameBatch>();
  if (bytes_.empty()) {
    // One run (the usual case): copied straight into the batch.
    batch->bytes.assign(reinterpret_cast<const char*>(runStart_), static_cast<size_t>(runEnd_ - runStart_));
    runStart_ = runEnd_ = nullptr;
  } else {
    Flush();
    batch->bytes.swap(bytes_);
  }
  batch->count = count_;
  count_ = 0;
  return batch;
}
