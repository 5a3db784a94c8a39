#pragma once
// The tuning file's values held to the ranges of their sections' tables (game/core/TuningTable: the
// seekers', the patrols', the hiders', the camera's, the pick-ups'). A value outside its range (negative
// speeds, a zero catch time, a cone opening past a half turn, a number too large to be meant) would leave
// levels that cannot be finished and say nothing: the game refuses to start instead, naming the key, the
// value and the range. A number no table has a row for (so nothing reads it) is logged at start-up, and the
// test of the shipped file refuses it, so a new key comes with its row without a game that will not start in
// between.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace game::content {

class TuningRanges {
  public:
    // One line naming the first number of `root` out of its range (or, when `unranged` is given, the
    // numbers without one are listed there instead of refused); empty when all hold.
    static std::string Check(const nlohmann::json& root, std::vector<std::string>* unranged = nullptr);
    // Check() of the loaded tuning file; numbers without a range are logged.
    static std::string CheckLoaded();
};

}  // namespace game::content
