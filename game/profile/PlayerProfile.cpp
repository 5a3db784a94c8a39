/*
 * Holds the player's gold, level, selection and character records and carries them to and from
 * JSON text. Loading takes two steps: FromJsonString checks the text and fills the fields, then
 * LoadLocalProfile derives m_Gold from ic_Gold and loads the records. Gold is calculated in m_Gold
 * but stored from ic_Gold, so each change has to renew the text before it saves. Ownership is not
 * stored as such: it is worked out from a record here and the matching entry of GameData's
 * catalogue.
 */
#include "game/profile/PlayerProfile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Contract.h"
#include "engine/runtime/FloatText.h"
#include "engine/runtime/JsonText.h"
#include "game/core/ConfigKeys.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"

namespace game {

namespace {

using Json = nlohmann::json;

// ---- Writing. The stored text is compared byte for byte across versions, so it is written here rather
// than left to a library's idea of spacing and number format.

void AppendString(std::string& out, std::string_view text) {
    engine::AppendJsonString(out, text);
}

void AppendInt(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so the buffer cannot run out and
    // ec needs no check.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// General format, at most 7 significant digits, "." as decimal point and nothing added to whole numbers
// (3, 2.5, 1e+07). JSON has no infinities: a speed that is not finite is written as 0.
void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    char buffer[32];
    const auto [end, ec] =
        engine::FloatToChars(buffer, buffer + sizeof buffer, value, 7);
    out.append(buffer, end);
}

// ---- Reading.

bool ReadInt32(const Json& value, std::int32_t& out) {
    // On failure `out` keeps the value it had.
    if (const std::optional<std::int32_t> read = engine::JsonWholeNumber<std::int32_t>(value)) {
        out = *read;
        return true;
    }
    return false;
}

bool ReadRecord(const Json& object, CharacterProfileData& record, std::string& error) {
    if (!object.is_object()) {
        error = "a character record is not an object";
        return false;
    }
    // Unknown names are skipped and absent ones leave the record's defaults. A failure returns at
    // once with the record partly filled, so the caller has to drop it.
    for (const auto& [name, value] : object.items()) {
        if (name == "m_Cid") {
            std::int32_t id = 0;
            if (!ReadInt32(value, id)) {
                error = "\"m_Cid\" is not a whole number";
                return false;
            }
            record.m_Cid = static_cast<CharacterType>(id);
        } else if (name == "m_Name") {
            if (value.is_null()) {
                record.m_Name.reset();
            } else if (value.is_string()) {
                record.m_Name = value.get<std::string>();
            } else {
                error = "\"m_Name\" is neither text nor null";
                return false;
            }
        } else if (name == "m_RunSpeed") {
            // Checked before it is narrowed: a double past a float's range has no float to become.
            const double speed = value.is_number() ? value.get<double>() : 0.0;
            // The type is tested again because a value that is no number became 0.0 above and
            // would pass the other two tests.
            if (!value.is_number() || !std::isfinite(speed) ||
                std::abs(speed) > static_cast<double>(std::numeric_limits<float>::max())) {
                error = "\"m_RunSpeed\" is not a number a run speed can be";
                return false;
            }
            record.m_RunSpeed = static_cast<float>(speed);
        } else if (name == "m_AdsNumber") {
            if (!ReadInt32(value, record.m_AdsNumber)) {
                error = "\"m_AdsNumber\" is not a whole number";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// ---- Whole profile

void PlayerProfile::CreateNewPlayer() {
    engine::SettingsStore::Get().SetInt(ConfigKeys::rateUs, 1);
    // Both forms of the amount are set by hand, since the save at the end writes ic_Gold and does
    // not look at m_Gold.
    m_Gold = BigNumber("600");
    ic_Gold = "600";
    m_Level = 1;
    // Has to come before the save so that the first stored text holds the starting character. It
    // appends and nothing here clears the list, so this method expects a profile without records.
    UnlockCharacter(CharacterType::BLUEBOY);
    m_SelectedCharacter = static_cast<std::int32_t>(CharacterType::BLUEBOY);
    LoadCharacterData();
    SaveDataToLocal();
}

void PlayerProfile::LoadLocalProfile() {
    // FromJsonString has already refused a gold text that is not an amount; a profile filled by hand falls
    // back to no gold rather than stopping the game.
    m_Gold = BigNumber::TryParse(ic_Gold).value_or(BigNumber());
    LoadCharacterData();
}

void PlayerProfile::LoadCharacterData() {
    // Taken by reference, so Load works on the stored records and not on copies.
    for (CharacterProfileData& record : m_CharacterData) {
        record.Load();
    }
}

void PlayerProfile::SaveDataToLocal() const {
    ProfileManager::SaveDataText(ObjectToJsonString());
}

std::string PlayerProfile::ObjectToJsonString() const {
    std::string out;
    // An estimate that saves regrowth, 176 bytes for one record; longer names still fit because
    // the string grows.
    out.reserve(96 + 80 * m_CharacterData.size());
    out += "{\"ic_Gold\":";
    AppendString(out, ic_Gold);
    out += ",\"m_Level\":";
    AppendInt(out, m_Level);
    out += ",\"m_SelectedCharacter\":";
    AppendInt(out, m_SelectedCharacter);
    out += ",\"m_CharacterData\":[";
    // The comma goes before each record but the first, so no records give "[]" and there is no
    // trailing comma.
    for (std::size_t i = 0; i < m_CharacterData.size(); ++i) {
        const CharacterProfileData& record = m_CharacterData[i];
        if (i > 0) {
            out += ',';
        }
        out += "{\"m_Cid\":";
        AppendInt(out, static_cast<std::int32_t>(record.m_Cid));
        out += ",\"m_Name\":";
        // A missing name is written as null, not as "", so that ReadRecord gives back a missing
        // name and not an empty one.
        if (record.m_Name) {
            AppendString(out, *record.m_Name);
        } else {
            out += "null";
        }
        out += ",\"m_RunSpeed\":";
        AppendFloat(out, record.m_RunSpeed);
        out += ",\"m_AdsNumber\":";
        AppendInt(out, record.m_AdsNumber);
        out += '}';
    }
    out += "]}";
    return out;
}

nlohmann::json PlayerProfile::StringToJsonObject(std::string_view text) {
    Json root;
    // The fault is dropped here; a caller that must tell bad text from good needs FromJsonString.
    engine::ParseJson(text, root);
    return root;
}

// Fills a local profile and returns it only when each known field has passed, so a refusal never
// yields half a profile. Absent fields keep their defaults: "{}" reads as a default profile.
// `error` is written only on refusal.
std::optional<PlayerProfile> PlayerProfile::FromJsonString(std::string_view text, std::string* error) {
    std::string reason;
    auto fail = [&](std::string why) -> std::optional<PlayerProfile> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };

    Json root;
    if (const std::optional<engine::JsonFault> fault = engine::ParseJson(text, root)) {
        return fail(fault->Text());
    }
    if (!root.is_object()) {
        return fail("not a JSON object");
    }
    PlayerProfile profile;
    for (const auto& [name, value] : root.items()) {
        if (name == "ic_Gold") {
            if (!value.is_string()) {
                return fail("\"ic_Gold\" is not text");
            }
            profile.ic_Gold = value.get<std::string>();
            // Parsed only to check it; the result is not kept, and m_Gold stays at its default
            // until LoadLocalProfile runs.
            const std::optional<BigNumber> gold = BigNumber::TryParse(profile.ic_Gold);
            if (!gold) {
                return fail("\"ic_Gold\" is not an amount of gold");
            }
            // No play takes gold below nothing (a price is paid only when it is owned): a negative amount
            // was written by hand or by a fault, and playing on from it would hide either.
            if (gold->v < 0) {
                return fail("\"ic_Gold\" is negative (" + profile.ic_Gold + ")");
            }
        } else if (name == "m_Level") {
            if (!ReadInt32(value, profile.m_Level)) {
                return fail("\"m_Level\" is not a whole number");
            }
        } else if (name == "m_SelectedCharacter") {
            if (!ReadInt32(value, profile.m_SelectedCharacter)) {
                return fail("\"m_SelectedCharacter\" is not a whole number");
            }
        } else if (name == "m_CharacterData") {
            if (!value.is_array()) {
                return fail("\"m_CharacterData\" is not a list");
            }
            // The stored list replaces the default one instead of adding to it.
            profile.m_CharacterData.clear();
            for (const Json& element : value) {
                CharacterProfileData record;
                // One bad record refuses the whole profile, even after three good ones; skipping
                // it would lose that character at the next save.
                if (!ReadRecord(element, record, reason)) {
                    return fail(reason);
                }
                profile.m_CharacterData.push_back(std::move(record));
            }
        }
    }
    return profile;
}

// ---- Gold

bool PlayerProfile::IsEnoughGold(const BigNumber& price) const {
    return m_Gold >= price;
}

// The order matters: ic_Gold is renewed from m_Gold before the save, which would otherwise store
// the old amount. ConsumeGold and SetGold follow the same steps.
void PlayerProfile::AddGold(const BigNumber& x) {
    m_Gold = m_Gold + x;
    ic_Gold = m_Gold.ToString();
    SaveDataToLocal();
}

void PlayerProfile::ConsumeGold(const BigNumber& x) {
    // Compared aligned, so an amount not in normal form is not refused for its form.
    LURK_EXPECT(!(x > m_Gold), "gold spent that the player does not have");
    // Spending everything is allowed: 600 out of 600 leaves 0. A result below zero would be saved
    // and then refused by FromJsonString at the next read, which is why the amount is checked
    // first.
    m_Gold = m_Gold - x;
    ic_Gold = m_Gold.ToString();
    SaveDataToLocal();
}

// Takes the amount as given, so x must not be negative: FromJsonString would refuse the saved
// text.
void PlayerProfile::SetGold(const BigNumber& x) {
    m_Gold = x;
    ic_Gold = m_Gold.ToString();
    SaveDataToLocal();
}

// ---- Level and selection

void PlayerProfile::PassLevel() {
    // At kMaxLevel the number stays, but the profile is still saved.
    if (m_Level < kMaxLevel) {
        ++m_Level;
    }
    SaveDataToLocal();
}

// Stores the level as given; the cap in PassLevel is not applied here.
void PlayerProfile::SetLevel(std::int32_t level) {
    m_Level = level;
    SaveDataToLocal();
}

void PlayerProfile::SetSelectedCharacter(std::int32_t id) {
    m_SelectedCharacter = id;
    SaveDataToLocal();
}

// Unlike the overload that takes a number, this one does not save: the choice reaches the store
// with the next SaveDataToLocal.
void PlayerProfile::SetSelectedCharacter(CharacterType type) {
    m_SelectedCharacter = static_cast<std::int32_t>(type);
}

// ---- Characters

void PlayerProfile::UnlockCharacter(CharacterType type) {
    // Neither saves nor looks for an existing record. A second record of the same type would stay
    // hidden behind the first, because GetCharacterProfile returns the first match, so check for
    // one before calling.
    CharacterProfileData record;
    record.Init(type);
    record.Load();
    m_CharacterData.push_back(std::move(record));
}

CharacterProfileData* PlayerProfile::GetCharacterProfile(std::int32_t id) {
    // The pointer leads into the list itself, so changes made through it are part of the next
    // save. nullptr means there is no record for the id.
    for (CharacterProfileData& record : m_CharacterData) {
        if (static_cast<std::int32_t>(record.m_Cid) == id) {
            return &record;
        }
    }
    return nullptr;
}

CharacterProfileData* PlayerProfile::GetCharacterProfile(CharacterType type) {
    return GetCharacterProfile(static_cast<std::int32_t>(type));
}

const CharacterProfileData* PlayerProfile::GetCharacterProfile(std::int32_t id) const {
    // Reuses the search above; dropping const does no harm, as the search changes nothing and the
    // result is const again.
    return const_cast<PlayerProfile*>(this)->GetCharacterProfile(id);
}

bool PlayerProfile::IsOwned(std::int32_t id) const {
    const GameData* data = GameData::Instance();
    const CharacterDataConfig* entry = data != nullptr ? data->GetCharacterDataConfig(id) : nullptr;
    const CharacterProfileData* record = GetCharacterProfile(id);
    // Both halves are needed: without a GameData object, or with an empty catalogue, no character
    // counts as owned even if its record exists.
    if (record == nullptr || entry == nullptr) {
        return false;
    }
    if (!entry->CheckAds()) {
        return true;
    }
    // A record alone is not enough for these characters: with m_AdsNumber 3 in the catalogue, a
    // record at 2 is not owned and one at 3 is.
    return record->m_AdsNumber >= entry->m_AdsNumber;
}

std::int32_t PlayerProfile::GetTotalGoldChar() const {
    const GameData* data = GameData::Instance();
    if (data == nullptr) {
        return 0;
    }
    const auto count = static_cast<std::int32_t>(data->GetCharacterDataConfig().size());
    std::int32_t total = 0;
    // Relies on ids running from 1 to N without gaps: a catalogue with ids 1, 2 and 5 has size 3,
    // so 5 is never looked at, and 3 gives no entry and is skipped.
    for (std::int32_t id = 1; id <= count; ++id) {
        const CharacterDataConfig* entry = data->GetCharacterDataConfig(id);
        if (entry != nullptr && entry->m_AdsCheck == 0) {
            ++total;
        }
    }
    return total;
}

std::int32_t PlayerProfile::GetTotalOwnedGoldChar() const {
    const GameData* data = GameData::Instance();
    if (data == nullptr) {
        return 0;
    }
    const auto count = static_cast<std::int32_t>(data->GetCharacterDataConfig().size());
    std::int32_t total = 0;
    for (std::int32_t id = 1; id <= count; ++id) {
        const CharacterDataConfig* entry = data->GetCharacterDataConfig(id);
        // Uses the same ids and the same m_AdsCheck test as GetTotalGoldChar, so this count cannot
        // exceed that total; the two conditions have to change together.
        if (entry != nullptr && entry->m_AdsCheck == 0 && IsOwned(id)) {
            ++total;
        }
    }
    return total;
}

}  // namespace game
