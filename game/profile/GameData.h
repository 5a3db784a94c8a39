#pragma once
// The character catalogue: read once, when the object is created, from the catalogue text resource that ships
// with the game (assets/data/characters.json), into entries keyed by character id. The profile reads it
// while it loads, so it must exist before the ProfileManager (both live on the profile's persistent object,
// see ProfileBoot.h).
//
// Text format: a JSON array of objects (or an object whose members are such objects, read in member order)
// with the keys "ID" (required), "Name", "RunSpeed", "Price", "AdsCheck" and "AdsNumber". Every value is
// taken as its text, so 500 and "500" are the same; an absent key or an empty text takes the default of
// CharacterDataConfig; other keys are ignored. Numbers use the gold text format ("." decimal point).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "game/profile/CharacterDataConfig.h"
#include "game/profile/CharacterType.h"

namespace game {

class GameData : public Singleton<GameData> {
  public:
    // Positions in m_DataText.
    enum class GameDataType : std::int32_t {
        DATA_CHAR = 0,  // the character catalogue
    };

    // A text resource: a file under the asset root, or a text given directly (a test, a tool).
    struct TextResource {
        std::string path;
        std::optional<std::string> text;
        // The text given, else the file's contents; nothing when the file cannot be read.
        std::optional<std::string> Text() const;
    };

    // The data resources, indexed by GameDataType.
    std::vector<TextResource> m_DataText{TextResource{"data/characters.json", std::nullopt}};

    void Awake() override;

    // (Re)builds the entries from resource DATA_CHAR, whole or not at all: an element that cannot be read
    // (no "ID", a number field that is not a number, a repeated id), or a text that is not a catalogue,
    // refuses the whole catalogue with a log line naming the entry and the field, and leaves it empty.
    void LoadCharacterConfig();

    // The text resource at position id; nothing when there is none.
    std::optional<std::string> GetDataAssets(GameDataType id) const;

    // The entry of a character, or nullptr when the catalogue has none for it.
    const CharacterDataConfig* GetCharacterDataConfig(std::int32_t charID) const;
    const CharacterDataConfig* GetCharacterDataConfig(CharacterType type) const;
    // Every entry, by id (callers take its size and look entries up by key 1 … N).
    const std::map<std::int32_t, CharacterDataConfig>& GetCharacterDataConfig() const {
        return m_CharacterDataConfigs;
    }

    // The last load read every entry. Only then may the profile take a character missing from the
    // catalogue as one that no longer exists.
    bool IsWhole() const { return m_Whole; }

  private:
    std::map<std::int32_t, CharacterDataConfig> m_CharacterDataConfigs;
    bool m_Whole = false;
};

}  // namespace game
