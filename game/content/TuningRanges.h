#pragma once
// The range of every number in the tuning file. A value outside its range (negative speeds, a zero
// catch time, a cone opening past a half turn, a number too large to be meant) would leave levels that
// cannot be finished and say nothing: the game refuses to start instead, naming the key, the value and the
// range. A number with no range here is refused the same way, so a new key comes with its range.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace game::content {

class TuningRanges {
  public:
    // One line naming the first number of `root` out of its range (or without one); empty when all hold.
    static std::string Check(const nlohmann::json& root);
    // Check() of the loaded tuning file.
    static std::string CheckLoaded();
};

}  // namespace game::content
