/*
 * Turns the catalogue text into a map of character entries and hands out pointers into it. Awake
 * starts the load: GetDataAssets finds the text, ParseJson makes a tree of it, and ReadEntry fills
 * one entry per element by way of the small number readers. Entries gather in a local map that
 * replaces the member only after the last one has passed, so lookups see either a full catalogue
 * or an empty one. m_Whole tells these two outcomes apart, since a valid list may itself be empty.
 */
#include "game/profile/GameData.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/runtime/JsonText.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Resources.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// The text of a value, as the catalogue format reads every value; nothing for arrays, objects and booleans.
// null reads as empty, like an absent key.
std::optional<std::string> ValueText(const Json& value) {
    // Numbers go back to text so that 500 and "500" take the same path through the readers below
    // and meet the same checks.
    switch (value.type()) {
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return value.dump();
        case Json::value_t::null:
            return std::string();
        default:
            return std::nullopt;
    }
}

// A plain number in the gold text format (no suffix).
std::optional<double> ReadNumber(std::string_view text) {
    const std::optional<BigNumber> read = BigNumber::TryParse(text);
    // Amounts with a nonzero m parse as well, but returning v alone would lose part of their
    // value, so they are refused.
    if (!read || read->m != 0) {
        return std::nullopt;
    }
    return read->v;
}

std::optional<std::int32_t> ReadInt(std::string_view text) {
    const std::optional<double> number = ReadNumber(text);
    // Accepts 3.0 and refuses 2.5. The range is checked while the value is still a double, because
    // casting one outside the range of int32 is undefined; both limits are exact as doubles.
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

std::optional<float> ReadFloat(std::string_view text) {
    const std::optional<double> number = ReadNumber(text);
    // Refuses what a float cannot hold, such as 1e39, before the cast.
    if (!number || std::abs(*number) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(*number);
}

// A value as the message shows it: quoted, and cut when long.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    out += text.substr(0, kShown);
    out += text.size() > kShown ? "...\"" : "\"";
    return out;
}

// Reads one element into `entry`; on failure returns why, naming the field.
std::optional<std::string> ReadEntry(const Json& element, CharacterDataConfig& entry) {
    if (!element.is_object()) {
        return "not an object";
    }
    // The value's text, or nothing when the key is absent or its text is empty; `bad` when it has no text.
    bool bad = false;
    // Returns nothing in two cases that the caller must tell apart: an absent or empty value
    // leaves `bad` alone, an array, object or boolean sets it. `bad` is not reset between fields,
    // so one check after the last field covers them all.
    auto field = [&](const char* key) -> std::optional<std::string> {
        const auto it = element.find(key);
        if (it == element.end()) {
            return std::nullopt;
        }
        std::optional<std::string> text = ValueText(*it);
        if (!text) {
            bad = true;
            return std::nullopt;
        }
        if (text->empty()) {
            return std::nullopt;
        }
        return text;
    };

    const std::optional<std::string> id = field("ID");
    // Checked at once, unlike the other fields, because an entry cannot be filed without its id.
    // An ID of the wrong kind gets this message too.
    if (bad || !id) {
        return "no \"ID\"";
    }
    const std::optional<std::int32_t> idValue = ReadInt(*id);
    if (!idValue) {
        return "\"ID\" is not a whole number (" + Quoted(*id) + ")";
    }
    entry.m_Id = *idValue;

    if (const std::optional<std::string> name = field("Name")) {
        entry.m_Name = *name;
    }
    if (const std::optional<std::string> speed = field("RunSpeed")) {
        const std::optional<float> value = ReadFloat(*speed);
        if (!value) {
            return "\"RunSpeed\" is not a number (" + Quoted(*speed) + ")";
        }
        entry.m_RunSpeed = *value;
    }
    if (const std::optional<std::string> price = field("Price")) {
        const std::optional<BigNumber> value = BigNumber::TryParse(*price);
        if (!value) {
            return "\"Price\" is not an amount of gold (" + Quoted(*price) + ")";
        }
        // Stores the result of an addition rather than the parsed value, so the price has the form
        // BigNumber's own sums have.
        entry.m_Price = *value + BigNumber(0);
    }
    if (const std::optional<std::string> adsCheck = field("AdsCheck")) {
        const std::optional<std::int32_t> value = ReadInt(*adsCheck);
        if (!value) {
            return "\"AdsCheck\" is not a whole number (" + Quoted(*adsCheck) + ")";
        }
        entry.m_AdsCheck = *value;
    }
    if (const std::optional<std::string> adsNumber = field("AdsNumber")) {
        const std::optional<std::int32_t> value = ReadInt(*adsNumber);
        if (!value) {
            return "\"AdsNumber\" is not a whole number (" + Quoted(*adsNumber) + ")";
        }
        entry.m_AdsNumber = *value;
    }
    // `bad` does not record which field set it, so the message lists all the candidates.
    if (bad) {
        return "a value of \"Name\", \"RunSpeed\", \"Price\", \"AdsCheck\" or \"AdsNumber\" is neither text "
               "nor a number";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> GameData::TextResource::Text() const {
    // Tests whether a text was given, not its length: an empty given text is still used and the
    // file is not read.
    if (text) {
        return text;
    }
    return engine::Resources::ReadText(path);
}

void GameData::Awake() {
    LoadCharacterConfig();
}

void GameData::LoadCharacterConfig() {
    // Emptied first, so each early return below leaves no entries and m_Whole false. Pointers
    // handed out by GetCharacterDataConfig before a reload are invalid from here on.
    m_CharacterDataConfigs.clear();
    m_Whole = false;
    // Whole or not at all: a catalogue cut short at a bad entry would look to the profile like characters
    // that no longer exist, and their records would go.
    const auto refuse = [](const std::string& why) {
        engine::LogWarning("Catalogue: " + why +
                           "; the character catalogue is refused and no characters are loaded");
    };
    const std::optional<std::string> text = GetDataAssets(GameDataType::DATA_CHAR);
    if (!text) {
        refuse("it cannot be read");
        return;
    }
    Json root;
    if (const std::optional<engine::JsonFault> fault = engine::ParseJson(*text, root)) {
        refuse("it is " + fault->Text());
        return;
    }
    // Without this check a bare null would give the loop nothing to read and pass as a whole,
    // empty catalogue.
    if (!root.is_array() && !root.is_object()) {
        refuse("it is neither a list nor an object");
        return;
    }
    std::map<std::int32_t, CharacterDataConfig> entries;
    std::size_t index = 0;
    for (const Json& element : root) {
        CharacterDataConfig entry;
        std::optional<std::string> failure = ReadEntry(element, entry);
        // emplace would silently keep the first of two entries with the same id, so the repeat is
        // caught before it.
        if (!failure && entries.contains(entry.m_Id)) {
            failure = "\"ID\" " + std::to_string(entry.m_Id) + " is repeated";
        }
        if (failure) {
            std::string where = "entry " + std::to_string(index);
            // The const operator[] below must not be used with an absent key, so the key is looked
            // for first. The entry number in the message counts from 0.
            if (element.is_object() && element.contains("ID")) {
                if (const std::optional<std::string> id = ValueText(element["ID"])) {
                    where += " (ID " + Quoted(*id) + ")";
                }
            }
            refuse(where + ": " + *failure);
            return;
        }
        entries.emplace(entry.m_Id, std::move(entry));
        ++index;
    }
    // Reached only when every element was read; the flag is set after the entries are in place.
    m_CharacterDataConfigs = std::move(entries);
    m_Whole = true;
}

std::optional<std::string> GameData::GetDataAssets(GameDataType id) const {
    // A negative id becomes a very large unsigned index, so the one comparison below refuses it as
    // well.
    const auto index = static_cast<std::size_t>(id);
    if (index >= m_DataText.size()) {
        return std::nullopt;
    }
    return m_DataText[index].Text();
}

// The pointer leads into the map: it holds until the next LoadCharacterConfig and should not be
// kept across one.
const CharacterDataConfig* GameData::GetCharacterDataConfig(std::int32_t charID) const {
    const auto it = m_CharacterDataConfigs.find(charID);
    return it == m_CharacterDataConfigs.end() ? nullptr : &it->second;
}

const CharacterDataConfig* GameData::GetCharacterDataConfig(CharacterType type) const {
    return GetCharacterDataConfig(static_cast<std::int32_t>(type));
}

}  // namespace game
