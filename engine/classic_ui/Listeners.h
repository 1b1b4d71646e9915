#pragma once
// A list of callbacks (a button's click listeners, a slider's value listeners). Invoke calls a
// copy of the list, so listeners may add or remove listeners; a listener that throws is
// reported and the others still run.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Vector.h"

namespace engine::classic {

template <class... Args>
class Listeners {
 public:
  using Fn = std::function<void(Args...)>;
  int AddListener(Fn f) {
    if (!f) return 0;
    list_.push_back({++next_, std::move(f)});
    return next_;
  }
  bool RemoveListener(int id) {
    for (auto it = list_.begin(); it != list_.end(); ++it)
      if (it->first == id) {
        list_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { list_.clear(); }
  int count() const { return int(list_.size()); }
  void Invoke(Args... args) const {
    auto copy = list_;
    for (auto& [id, f] : copy) {
      try {
        f(args...);
      } catch (const std::exception& e) { Application::ReportException(e); }
    }
  }

 private:
  std::vector<std::pair<int, Fn>> list_;
  int next_ = 0;
};

using Event = Listeners<>;
using FloatEvent = Listeners<float>;
using StringEvent = Listeners<std::string>;
using Vector2Event = Listeners<Vector2>;

}  // namespace engine::classic
