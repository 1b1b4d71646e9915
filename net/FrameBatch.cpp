#include "net/FrameBatch.h"

void FrameBatch::Delivered(size_t first, size_t count) const {
  if (!meter || count == 0) return;
  size_t begin = first == 0 ? 0 : ends[first - 1];
  meter->messages -= count;
  meter->bytes -= ends[first + count - 1] - begin;
}

std::shared_ptr<FrameBatch> FrameBatcher::Take() {
  Flush();
  if (ends_.empty()) return nullptr;
  auto batch = std::make_shared<FrameBatch>();
  batch->bytes.swap(bytes_);
  batch->ends.swap(ends_);
  total_ = 0;
  return batch;
}
