#pragma once
// The table behind each GameEvent bus: one ordered list of listeners per event.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "game/core/GameEvent.h"

namespace game::detail {

template <class L>
class ListenerTable {
  public:
    // The event's list; nullptr for a value outside the enumeration (such an event has no listeners).
    std::vector<L>* Find(GameEvent event) {
        const auto index = static_cast<std::size_t>(event);
        return index < lists_.size() ? &lists_[index] : nullptr;
    }
    const std::vector<L>* Find(GameEvent event) const {
        return const_cast<ListenerTable*>(this)->Find(event);
    }

    // Appends; with `unique`, only when no equal listener is already there.
    void Add(GameEvent event, const L& listener, bool unique) {
        std::vector<L>* list = Find(event);
        if (list == nullptr) {
            return;
        }
        if (unique && std::find(list->begin(), list->end(), listener) != list->end()) {
            return;
        }
        list->push_back(listener);
    }

    // Removes the first equal listener, if any.
    void Remove(GameEvent event, const L& listener) {
        std::vector<L>* list = Find(event);
        if (list == nullptr) {
            return;
        }
        if (auto it = std::find(list->begin(), list->end(), listener); it != list->end()) {
            list->erase(it);
        }
    }

    // Calls the listeners by position, reading the list's length again before every call: a listener added
    // during the dispatch runs in it, and removing a listener at or before the current position makes the
    // next one slip past. A listener that throws ends the dispatch and the exception reaches the raiser.
    template <class... A>
    void Dispatch(GameEvent event, const A&... args) {
        std::vector<L>* list = Find(event);
        if (list == nullptr) {
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            // A copy: the call may grow the list and move its storage.
            const L listener = (*list)[i];
            listener(args...);
        }
    }

    // Listeners of every event, in order (for inspection and for tests that start from an empty bus).
    std::array<std::vector<L>, kGameEventCount>& Lists() { return lists_; }

    void Clear() {
        for (std::vector<L>& list : lists_) {
            list.clear();
        }
    }

    // Frees the storage of every list that is empty (at the end of a run, when every owner has removed its
    // listeners); a list still holding listeners keeps them.
    void ReleaseEmpty() {
        for (std::vector<L>& list : lists_) {
            if (list.empty()) {
                std::vector<L>().swap(list);
            }
        }
    }

  private:
    std::array<std::vector<L>, kGameEventCount> lists_;
};

}  // namespace game::detail
