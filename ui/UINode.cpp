#include "ui/UINode.h"

#include <vector>

namespace ui {

void UINode::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Listeners may remove themselves or others: walk a snapshot of the tokens.
  std::vector<int> tokens;
  for (auto& [token, f] : disposedListeners_) tokens.push_back(token);
  auto self = weak_from_this().lock();  // a listener may drop the last owner
  for (int token : tokens) {
    auto it = disposedListeners_.find(token);
    if (it == disposedListeners_.end()) continue;
    auto f = it->second;
    f(*this);
  }
  OnDispose();
}

int UINode::AddDisposedListener(std::function<void(UINode&)> listener) {
  int token = nextToken_++;
  disposedListeners_[token] = std::move(listener);
  return token;
}

void UINode::RemoveDisposedListener(int token) { disposedListeners_.erase(token); }

}  // namespace ui
