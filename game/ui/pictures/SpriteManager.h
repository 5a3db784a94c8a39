#pragma once
// The shared store of small pictures that screens pick by position: one card picture per character
// (position = id − 1) and the miscellaneous pictures (position = MiscSpriteKeys).
//
// Card pictures start as a placeholder each and are replaced once the preview stage has photographed the
// real character (the shop asks for that when it first opens).
#include <array>
#include <cstddef>

#include "engine/ui/UITexture.h"
#include "game/core/Singleton.h"

namespace game {

// Positions in m_Mics.
enum class MiscSpriteKeys : int {
    SOUND_ON = 0,
    SOUND_OFF = 1,
    MUSIC_ON = 2,
    MUSIC_OFF = 3,
    UI_CARD_BG = 4,
    UI_CARD_BG_LOCK = 5,
    UI_Rate_S_Star_On = 6,
    UI_Rate_S_Star_Off = 7,
    UI_Rate_M_Star_On = 8,
    UI_Rate_M_Star_Off = 9,
    UI_Rate_L_Star_On = 10,
    UI_Rate_L_Star_Off = 11,
    VIBRATE_ON = 12,
    VIBRATE_OFF = 13,
};
inline constexpr std::size_t kMiscSpriteCount = 14;
inline constexpr std::size_t kCharacterCount = 13;

class SpriteManager : public Singleton<SpriteManager> {
  public:
    std::array<engine::Sprite, kCharacterCount> m_CharCards{};
    std::array<engine::Sprite, kMiscSpriteCount> m_Mics{};

    void Awake() override;

    // The card picture of character id (1…13); an empty sprite outside.
    const engine::Sprite& CharCard(int id) const;
    const engine::Sprite& Misc(MiscSpriteKeys key) const { return m_Mics[static_cast<std::size_t>(key)]; }
    // Replaces the card picture of character id.
    void SetCharCard(int id, const engine::Sprite& sprite);

  private:
    // The pictures drawn here (the shop card's faces, the rate-us stars), freed with the manager when the
    // game ends, like everything else the session made.
    engine::UITexture cards_;
    engine::UITexture stars_;
};

}  // namespace game
