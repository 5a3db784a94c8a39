#pragma once
// Everything the game remembers about the player: gold, the level to play next, the character in use and
// the characters owned or being unlocked by videos. Owned by the ProfileManager; other code reaches it
// through ProfileManager's static operations.
//
// Stored under "SuperFetch" as one compact JSON text, public fields in declaration order:
//   {"ic_Gold":"600","m_Level":1,"m_SelectedCharacter":1,
//    "m_CharacterData":[{"m_Cid":1,"m_Name":"Sneaky Fox","m_RunSpeed":5,"m_AdsNumber":0}]}
// (one line, no spaces). The private m_Gold is never stored: ic_Gold, its text form, is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/core/BigNumber.h"
#include "game/profile/CharacterProfileData.h"
#include "game/profile/CharacterType.h"

namespace game {

class PlayerProfile {
    friend class ProfileManager;
    // Gold owned, the working value.
    BigNumber m_Gold;

  public:
    // The level stops advancing here.
    static constexpr std::int32_t kMaxLevel = 50;

    // Text form of the gold (BigNumber::ToString); kept in step with m_Gold before every save.
    std::string ic_Gold = "0";
    // Level to play next, 1 to 50.
    std::int32_t m_Level = 0;
    // CharacterType value of the character in use.
    std::int32_t m_SelectedCharacter = 0;
    // One record per character owned or being unlocked, in the order they were created.
    std::vector<CharacterProfileData> m_CharacterData;

    // The starting state: 600 gold, level 1, character 1 owned and selected, "rateUs" set to 1; saves.
    void CreateNewPlayer();
    // After reading a stored text: gold from ic_Gold, then every record refreshed from the catalogue.
    void LoadLocalProfile();
    // Refreshes every record's name and speed from the catalogue, in list order.
    void LoadCharacterData();
    // Writes the JSON text to the settings store (through ProfileManager::SaveDataText).
    void SaveDataToLocal() const;
    // The compact JSON text described above.
    std::string ObjectToJsonString() const;
    // The generic JSON tree of a text (null when it is not JSON). Not used by the game.
    static nlohmann::json StringToJsonObject(std::string_view text);
    // Reads a stored text the way it was written: fields present overwrite the defaults, unknown names are
    // skipped, "m_RunSpeed" may be an integer or a decimal. Nothing, and the reason in `error`, when the
    // text is not a readable profile: not JSON, not an object, a field of the wrong kind, or a gold text
    // that is not an amount.
    static std::optional<PlayerProfile> FromJsonString(std::string_view text, std::string* error = nullptr);

    BigNumber GetGold() const { return m_Gold; }
    // m_Gold >= price.
    bool IsEnoughGold(const BigNumber& price) const;
    // These three save. ConsumeGold does not check that enough is owned: callers ask IsEnoughGold first.
    void AddGold(const BigNumber& x);
    void ConsumeGold(const BigNumber& x);
    // Sets the gold as given, not normalised.
    void SetGold(const BigNumber& x);

    // One level further, up to kMaxLevel; saves in every case.
    void PassLevel();
    std::int32_t GetLevel() const { return m_Level; }
    // Saves.
    void SetLevel(std::int32_t level);

    std::int32_t GetSelectedCharacter() const { return m_SelectedCharacter; }
    // Saves.
    void SetSelectedCharacter(std::int32_t id);
    // Does not save: the next save stores it.
    void SetSelectedCharacter(CharacterType type);
    bool CheckSelectedChar(std::int32_t id) const { return id == m_SelectedCharacter; }

    // Adds a record for the character (no check for an existing one) and fills it from the catalogue. Does
    // not save: every caller saves right after, through a gold change, a selection or ClaimByAds.
    void UnlockCharacter(CharacterType type);
    // First record of the character, or nullptr. Valid until the next UnlockCharacter.
    CharacterProfileData* GetCharacterProfile(std::int32_t id);
    CharacterProfileData* GetCharacterProfile(CharacterType type);
    const CharacterProfileData* GetCharacterProfile(std::int32_t id) const;

    // A gold character is owned when it has a record; a video character when its record has reached the
    // catalogue's video count. False for a character the catalogue does not know.
    bool IsOwned(std::int32_t id) const;
    // Gold characters (m_AdsCheck 0) among catalogue ids 1 … N, and how many of them are owned.
    std::int32_t GetTotalGoldChar() const;
    std::int32_t GetTotalOwnedGoldChar() const;
};

}  // namespace game
