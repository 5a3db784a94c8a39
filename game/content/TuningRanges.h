#pragma once
// The range of every number in the tuning file. A value outside its range (negative speeds, a zero
// catch time, a cone opening past a half turn, a number too large to be meant) would leave levels that
// cannot be finished and say nothing: the game refuses to start instead, naming the key, the value and the
// range. A number with no range here is logged at start-up, and the test of the shipped file refuses it, so
// a new key comes with its range without a game that will not start in between.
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
