/*
 * Hands out shared wait objects by reference, keeping those for durations in one map that is
 * filled on demand.
 */
#include "game/core/Yielders.h"

#include <cmath>

namespace game {

std::unordered_map<float, engine::WaitForSeconds>& Yielders::TimeInterval() {
    // Never deleted, so references into the map outlast the destruction of other statics at exit.
    static auto* _timeInterval = [] {
        auto* map = new std::unordered_map<float, engine::WaitForSeconds>();
        map->reserve(100);
        return map;
    }();
    return *_timeInterval;
}

const engine::WaitForSeconds& Yielders::Get(float seconds) {
    // NaN equals nothing, not even itself: every request would add an entry. Give them all one.
    if (std::isnan(seconds)) {
        static const engine::WaitForSeconds notANumber(seconds);
        return notANumber;
    }
    auto& map = TimeInterval();
    auto it = map.find(seconds);
    if (it == map.end()) {
        // Rehashing an unordered_map moves no elements, so references returned earlier survive
        // this insertion.
        it = map.emplace(seconds, engine::WaitForSeconds(seconds)).first;
    }
    return it->second;
}

const engine::EndOfFrame& Yielders::EndOfFrame() {
    static const engine::EndOfFrame _endOfFrame{};
    return _endOfFrame;
}

std::size_t Yielders::Count() {
    // The NaN wait lives outside the map: it is not counted here, and Release leaves it alone.
    return TimeInterval().size();
}

void Yielders::Release() {
    TimeInterval().clear();
}

}  // namespace game
