// The character catalogue. Any text is loaded whole or refused: never a part of it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/runtime/Log.h"
#include "game/profile/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    game::GameData catalogue;
    catalogue.m_DataText[0].text = std::string(reinterpret_cast<const char*>(data), size);
    catalogue.LoadCharacterConfig();
    if (!catalogue.IsWhole() && !catalogue.GetCharacterDataConfig().empty()) {
        std::abort();  // a part of a refused catalogue was kept
    }
    for (const auto& [id, entry] : catalogue.GetCharacterDataConfig()) {
        // Prices are held in normal form and have a text form.
        if (id != entry.m_Id || !game::BigNumber::TryParse(entry.m_Price.ToString())) {
            std::abort();
        }
    }
    return 0;
}
