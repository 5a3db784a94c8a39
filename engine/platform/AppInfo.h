#pragma once
// What the game says about itself to the outside: its identifier in the stores (package name), its version
// (from the build), and the address its players' feedback goes to. The identifier and the address are
// settings of the game, given at start; until then they are empty.
#include <string>

namespace engine {

class AppInfo {
  public:
    static const std::string& Identifier();
    static const std::string& Version();
    static const std::string& FeedbackAddress();

    static void SetIdentifier(std::string identifier);
    static void SetFeedbackAddress(std::string address);
};

}  // namespace engine
