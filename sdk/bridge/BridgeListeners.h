#pragma once
// The listeners of the SDK layer's callbacks: one list per bridge operation, addressed by the
// operation's listener type (Add<OnAction>, Remove<GetIntAction>(id), Get<DoAction>()). Mgr owns
// the registry in use and hands it to the bridge it chooses; the bridge walks it when a callback
// arrives. Lists may change on one thread while another walks them (see ActionList).
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "sdk/SdkAction.h"
#include "sdk/bridge/ActionList.h"

namespace sdk::bridge {

class BridgeListeners {
  using Lists = std::tuple<ActionList<OnAction>, ActionList<DoAction>, ActionList<IsAction>, ActionList<JumpAction>,
                           ActionList<SetAction>, ActionList<GetIntAction>, ActionList<GetStringAction>,
                           ActionList<GetLongAction>, ActionList<GetFloatAction>, ActionList<GetDoubleAction>,
                           ActionList<GetObjectAction>>;

 public:
  // The id that Remove<A> takes; an empty action is not added (id 0).
  template <class A>
  ActionId Add(A action) {
    return List<A>().Add(std::move(action));
  }
  // An unknown id is ignored.
  template <class A>
  void Remove(ActionId id) {
    List<A>().Remove(id);
  }
  // The listeners of A as they are now, in the order they were added.
  template <class A>
  typename ActionList<A>::Snapshot Get() const {
    return std::get<ActionList<A>>(_lists).Get();
  }
  template <class A>
  size_t Count() const {
    return std::get<ActionList<A>>(_lists).Count();
  }
  // Listeners of every operation together.
  size_t Total() const {
    return std::apply([](const auto&... list) { return (list.Count() + ... + size_t(0)); }, _lists);
  }

 private:
  template <class A>
  ActionList<A>& List() {
    static_assert(!std::is_reference_v<A>, "a listener type of SdkAction.h");
    return std::get<ActionList<A>>(_lists);
  }

  Lists _lists;
};

}  // namespace sdk::bridge
