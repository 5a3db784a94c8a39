// The stored profile ("SuperFetch"). Any text either is refused or reads as a profile that is written back
// as text that reads again to the very same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/runtime/Log.h"
#include "game/profile/PlayerProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<game::PlayerProfile> profile = game::PlayerProfile::FromJsonString(text);
    if (!profile) {
        return 0;
    }
    const std::string written = profile->ObjectToJsonString();
    std::optional<game::PlayerProfile> again = game::PlayerProfile::FromJsonString(written);
    if (!again || again->ObjectToJsonString() != written) {
        std::abort();
    }
    return 0;
}
