#pragma once
#include <functional>
#include <utility>

#include "engine/platform/Store.h"

namespace blx {

template <class S>
concept StoreWithTransaction = requires(S& s, std::function<void()> f) { s.transaction(f); };

// Runs the writes of `fn` as one store commit where the store offers transactions.
template <class Fn, class S = eng::Store>
void inOneCommit(Fn&& fn) {
    S& store = S::shared();
    if constexpr (StoreWithTransaction<S>) store.transaction(std::function<void()>(std::forward<Fn>(fn)));
    else fn();
}

}  // namespace blx
