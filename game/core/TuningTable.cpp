/*
 * Follows a dotted path down from the tuning root: "characters.*" with the name "cat" gives the
 * object at "characters", then "cat", and an empty path gives the root itself.
 */
#include "game/core/TuningTable.h"

#include "game/core/Tuning.h"

namespace game {

const nlohmann::json& TuningObjectAt(std::string_view path, std::string_view name) {
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* at = &Tuning::Root();
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        const std::string_view step = path.substr(0, dot);
        const auto it = at->find(step == "*" ? name : step);
        if (it == at->end() || !it->is_object()) {
            return empty;
        }
        at = &*it;
        // With no dot left, this was the last step and the emptied path ends the loop.
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return *at;
}

}  // namespace game
