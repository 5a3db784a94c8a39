#pragma once
// Small text helpers.
#include <optional>
#include <string>

namespace game {

class Helper {
  public:
    // A duration in seconds as a clock text:
    //   type 2: minutes and seconds               (65 s → "01:05")
    //   type 3: hours, minutes and seconds        (3725 s → "01:02:05")
    //   type 4: days, hours, minutes and seconds  (93784 s → "01D:02H:03M:04S")
    // Parts of 9 or less get a leading "0"; the leading part grows as needed (100 hours → "100:00:00").
    // Any other type gives nothing.
    static std::optional<std::string> ConvertSecondsToDateTimeFormat(int type, double seconds);
};

}  // namespace game
