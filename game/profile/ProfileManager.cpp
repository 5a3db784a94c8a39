/*
 * Keeps the one live ProfileManager and, through it, the player's profile and the days won. Waking
 * leads to CreateOrLoad, which either starts a new player or hands the stored text to Load. Load
 * parses the text, repairs the records, the selection and the level in a fixed order, takes the
 * gold from its text form and saves at once if records moved. The static operations at the end
 * reach the same profile through MyProfile, and so through Instance. The day's level in play is
 * static state beside the profile, and it decides what a win counts for.
 */
#include "game/profile/ProfileManager.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/profile/GameData.h"
#include "game/profile/KeptAside.h"

namespace game {

namespace {

// PassLevel is static, so this listener holds no manager. Adding and removing both build it here,
// so the removal names exactly what was added.
Listener CharWinListener() {
    return Listener::Of<&ProfileManager::PassLevel>();
}

}  // namespace

// ---- Instance

ProfileManager* ProfileManager::Instance() {
    if (ProfileManager* live = m_Instance.Get()) {
        return live;
    }
    // A manager found this way is returned without being recorded: only Awake sets m_Instance.
    if (ProfileManager* found = engine::FindObjectOfType<ProfileManager>()) {
        return found;
    }
    // Adding the component runs Awake, which sets m_Instance and loads the profile, so the next
    // line can read the new manager from there.
    engine::GameObject::Create("ProfileManager")->AddComponent<ProfileManager>();
    return m_Instance.Get();
}

PlayerProfile& ProfileManager::MyProfile() {
    if (ProfileManager* manager = Instance()) {
        return manager->m_LocalProfile;
    }
    static PlayerProfile fallback;
    return fallback;
}

// ---- Lifecycle

void ProfileManager::Awake() {
    if (ProfileManager* live = m_Instance.Get(); live != nullptr && live != this) {
        // Nothing of this object may be touched after DestroyImmediate, hence the return at once.
        // A duplicate never loads, so it cannot replace or save over the live manager's profile.
        engine::DestroyImmediate(&gameObject());
        return;
    }
    // Set before loading, so that anything reached during the load that asks for Instance() gets
    // this manager instead of searching for one or creating a second.
    m_Instance = this;
    engine::Log("Create Or Load Data");
    engine::Log("Load Data");
    CreateOrLoad();
    engine::DontDestroyOnLoad(&gameObject());
}

void ProfileManager::OnEnable() {
    StartListenToEvent();
}

void ProfileManager::OnDisable() {
    StopListenToEvent();
}

// s_PlayingDaily is static and would outlive the manager, so the manager has to clear it. The
// comparison with m_Instance keeps a duplicate that is being removed from ending a day the live
// manager is still playing.
void ProfileManager::OnDestroy() {
    StopListenToEvent();
    // The game goes with its manager (a test's engine reset): the next one starts on the profile's level.
    if (m_Instance.Get() == this) {
        EndDaily();
    }
}

void ProfileManager::OnApplicationPause(bool paused) {
    // This also stores changes that do not save by themselves, such as an unlocked character or a
    // selection made by CharacterType.
    if (paused) {
        SaveData();
    }
}

void ProfileManager::OnApplicationQuit() {
    SaveData();
}

void ProfileManager::StartListenToEvent() {
    EventManager::AddListener(GameEvent::CHAR_WIN, CharWinListener());
    // Unlike the CHAR_WIN listener, this one is bound to this manager, so it has to be removed
    // with the same `this` before the manager goes.
    EventManagerWithParam<int>::AddListener(GameEvent::EQUIP_CHAR,
                                            ListenerWith<int>::Of<&ProfileManager::EquipChar>(this));
}

void ProfileManager::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::CHAR_WIN, CharWinListener());
    EventManagerWithParam<int>::RemoveListener(GameEvent::EQUIP_CHAR,
                                               ListenerWith<int>::Of<&ProfileManager::EquipChar>(this));
}

// ---- Create or load

void ProfileManager::InitProfile() {
    CreateOrLoad();
}

void ProfileManager::CreateOrLoad() {
    // The days won are read before the profile and apart from it, so starting a new player, even
    // after an unreadable profile, leaves them as they were stored.
    m_Daily.Load();
    const std::string text = engine::SettingsStore::Get().GetString(ConfigKeys::SuperFetch);
    if (text.empty()) {
        CreateNewPlayer();
    } else {
        Load(text);
    }
}

void ProfileManager::CreateNewPlayer() {
    // Starts from an empty profile because UnlockCharacter adds a record without looking for an
    // existing one; records left from an earlier profile would otherwise stay in the list.
    m_LocalProfile = PlayerProfile();
    m_LocalProfile.CreateNewPlayer();
}

void ProfileManager::Load(const std::string& text) {
    std::string reason;
    std::optional<PlayerProfile> read = PlayerProfile::FromJsonString(text, &reason);
    if (!read) {
        // Writing a new player over the text would lose the progress in it for good: keep it aside first.
        engine::LogWarning("Profile: the stored profile cannot be read (" + reason + ")");
        KeepCorrupt(text);
        // Nothing sets this back to false, so it holds for the life of this manager, even if
        // InitProfile later reads a good profile.
        m_KeptUnreadable = true;
        CreateNewPlayer();
        return;
    }
    m_LocalProfile = std::move(*read);
    // The order matters. Merging first leaves one record a character for the catalogue check. The
    // starter comes after that check because moving records out can empty the list.
    // LoadLocalProfile follows the repairs so that records brought back or added are refreshed
    // too. No step before it may save, because the working gold has not yet been taken from
    // ic_Gold.
    MergeDuplicateRecords();
    const bool movedRecords = DropUnknownCharacters();
    const bool gaveStarter = GiveStarterIfNone();
    ClampLevel();
    m_LocalProfile.LoadLocalProfile();
    m_Gold = m_LocalProfile.GetGold();
    // Merged duplicates, a corrected selection and a clamped level do not save by themselves. They
    // reach the store with the next save, and until then a new load of the same text repeats the
    // same repair.
    if (movedRecords || gaveStarter) {
        // Where the records went and the profile without them reach the disk in one store write, so a
        // record is never only in memory.
        SaveData();
    }
}

bool ProfileManager::GiveStarterIfNone() {
    if (!m_LocalProfile.m_CharacterData.empty()) {
        return false;
    }
    // A player always has a character to play: with none, the one a new player starts with, in use.
    constexpr CharacterType kStarter = CharacterType::BLUEBOY;
    m_LocalProfile.UnlockCharacter(kStarter);
    // Written straight to the field: SetSelectedCharacter(id) would save before the gold has been
    // read from its text.
    m_LocalProfile.m_SelectedCharacter = static_cast<std::int32_t>(kStarter);
    engine::LogWarning("Profile: the stored profile owns no character; gave it character " +
                       std::to_string(static_cast<std::int32_t>(kStarter)) + ", as a new player has");
    return true;
}

void ProfileManager::KeepCorrupt(const std::string& text) {
    const KeptAside kept = KeepAside(ConfigKeys::SuperFetchCorrupt, text, kKeptCorrupt);
    engine::LogWarning(
        "Profile: kept the unreadable profile under \"" + kept.key + "\" and started a new player" +
        (kept.forgotten.empty() ? std::string() : "; forgot the oldest kept ones (" + kept.forgotten + ")"));
}

// Keeps the order in which characters first appear. For example, character 1 with 0 videos, 2 with
// 1 and 2 with 3 become character 1 with 0 and character 2 with 3, and one duplicate is counted.
void ProfileManager::MergeDuplicateRecords() {
    std::vector<CharacterProfileData>& records = m_LocalProfile.m_CharacterData;
    std::map<std::int32_t, std::size_t> first;
    std::vector<CharacterProfileData> merged;
    merged.reserve(records.size());
    std::size_t duplicates = 0;
    for (CharacterProfileData& record : records) {
        const auto id = static_cast<std::int32_t>(record.m_Cid);
        // merged.size() is the index the record takes if it is pushed next. emplace leaves an
        // existing entry alone, so for a repeat `it` still gives the place of the first record.
        const auto [it, isNew] = first.emplace(id, merged.size());
        if (isNew) {
            merged.push_back(std::move(record));
            continue;
        }
        // The videos watched toward a character are never taken back: the largest count stands.
        CharacterProfileData& kept = merged[it->second];
        kept.m_AdsNumber = std::max(kept.m_AdsNumber, record.m_AdsNumber);
        ++duplicates;
    }
    if (duplicates > 0) {
        records = std::move(merged);
        engine::LogWarning("Profile: merged " + std::to_string(duplicates) +
                           " repeated character records into the first of each character");
    }
}

// Works in three steps: sort the records set aside earlier into restored and still aside, sort the
// profile's own records into known and aside, then rewrite the aside text if either step moved
// something. A changed selection alone returns false.
bool ProfileManager::DropUnknownCharacters() {
    const GameData* data = GameData::Instance();
    if (data == nullptr || !data->IsWhole()) {
        // Without a whole catalogue a missing character says nothing: dropping its record, or the
        // selection, would lose what the player owns at the next save.
        engine::LogWarning(
            "Profile: the character catalogue did not load whole; the profile's characters are kept "
            "unchecked");
        return false;
    }
    engine::SettingsStore& store = engine::SettingsStore::Get();
    std::vector<CharacterProfileData>& records = m_LocalProfile.m_CharacterData;

    // Records set aside by an earlier catalogue come back when this one knows their characters again.
    std::vector<CharacterProfileData> aside;
    if (const std::string text = store.GetString(ConfigKeys::SuperFetchDropped); !text.empty()) {
        if (std::optional<PlayerProfile> kept = PlayerProfile::FromJsonString(text)) {
            aside = std::move(kept->m_CharacterData);
        }
    }
    std::string restored;
    std::vector<CharacterProfileData> stillAside;
    // One record a character aside too: the largest video count stands.
    const auto setAside = [&stillAside](CharacterProfileData&& record) {
        for (CharacterProfileData& other : stillAside) {
            if (other.m_Cid == record.m_Cid) {
                other.m_AdsNumber = std::max(other.m_AdsNumber, record.m_AdsNumber);
                return;
            }
        }
        stillAside.push_back(std::move(record));
    };
    for (CharacterProfileData& record : aside) {
        const auto id = static_cast<std::int32_t>(record.m_Cid);
        if (data->GetCharacterDataConfig(id) == nullptr) {
            setAside(std::move(record));
            continue;
        }
        restored += (restored.empty() ? "" : ", ") + std::to_string(id);
        // GetCharacterProfile searches the same list that `records` refers to, so it also finds a
        // record restored earlier in this loop, and a character is not added twice. The pointer is
        // good for this pass only, since push_back may move the list.
        if (CharacterProfileData* existing = m_LocalProfile.GetCharacterProfile(id)) {
            existing->m_AdsNumber = std::max(existing->m_AdsNumber, record.m_AdsNumber);
        } else {
            records.push_back(std::move(record));
        }
    }

    std::string dropped;
    std::vector<CharacterProfileData> known;
    known.reserve(records.size());
    for (CharacterProfileData& record : records) {
        if (data->GetCharacterDataConfig(record.m_Cid) != nullptr) {
            known.push_back(std::move(record));
            continue;
        }
        dropped += (dropped.empty() ? "" : ", ") + std::to_string(static_cast<std::int32_t>(record.m_Cid));
        // The character may already be aside from an earlier load. With 2 videos there and 1 here,
        // a single record with 2 remains.
        setAside(std::move(record));
    }
    records = std::move(known);

    std::string line;
    if (!restored.empty()) {
        line = "brought back the records of characters the catalogue knows again (" + restored + ")";
    }
    if (!dropped.empty()) {
        line += (line.empty() ? "" : "; ") +
                std::string("moved the records of characters not in the catalogue (") + dropped + ") to \"" +
                std::string(ConfigKeys::SuperFetchDropped) + "\"";
    }
    // Asks only whether the catalogue knows the character, not whether it is owned. The field is
    // written directly, since the setter by id would save before the gold is read.
    if (data->GetCharacterDataConfig(m_LocalProfile.m_SelectedCharacter) == nullptr) {
        line += (line.empty() ? "" : "; ") + std::string("the selected character ") +
                std::to_string(m_LocalProfile.m_SelectedCharacter) + " is not in the catalogue, selected " +
                std::to_string(static_cast<std::int32_t>(CharacterType::BLUEBOY)) + " instead";
        m_LocalProfile.m_SelectedCharacter = static_cast<std::int32_t>(CharacterType::BLUEBOY);
    }
    if (!line.empty()) {
        engine::LogWarning("Profile: " + line);
    }
    if (restored.empty() && dropped.empty()) {
        return false;
    }
    if (stillAside.empty()) {
        // With the key left in place, the same records would be brought back at every load.
        store.DeleteKey(ConfigKeys::SuperFetchDropped);
    } else {
        // The aside text is a whole profile in which only the records matter, so the
        // FromJsonString call above can read it back.
        PlayerProfile holder;
        holder.m_CharacterData = std::move(stillAside);
        store.SetString(ConfigKeys::SuperFetchDropped, holder.ObjectToJsonString());
    }
    return true;
}

void ProfileManager::ClampLevel() {
    const std::int32_t level = m_LocalProfile.m_Level;
    // A stored 73 becomes 50 and a 0 becomes 1. A text without "m_Level" keeps the default 0 and
    // so starts at level 1 as well.
    const std::int32_t clamped = std::clamp(level, 1, PlayerProfile::kMaxLevel);
    if (clamped != level) {
        engine::LogWarning("Profile: stored level " + std::to_string(level) + " is outside 1-" +
                           std::to_string(PlayerProfile::kMaxLevel) + "; playing level " +
                           std::to_string(clamped));
        m_LocalProfile.m_Level = clamped;
    }
}

// ---- Saving

void ProfileManager::SaveData() {
    m_LocalProfile.SaveDataToLocal();
}

void ProfileManager::SaveDataText(std::string_view text) {
    // CreateOrLoad takes an empty text to mean that no profile is stored, so writing one would
    // turn the next start into a new player.
    if (text.empty()) {
        return;
    }
    engine::SettingsStore::Get().SetString(ConfigKeys::SuperFetch, text);
}

bool ProfileManager::KeptUnreadableProfile() {
    // Reads m_Instance rather than calling Instance(), so that asking never creates a manager.
    const ProfileManager* live = m_Instance.Get();
    return live != nullptr && live->m_KeptUnreadable;
}

void ProfileManager::EquipChar(std::int32_t id) {
    m_LocalProfile.SetSelectedCharacter(id);
}

// ---- Static operations

void ProfileManager::PassLevel() {
    if (const DailyPlay* daily = PlayingDaily()) {
        // The day is the one given to BeginDaily, not today's date, so a level begun before
        // midnight and won after it counts for the day it was begun. The day stays in play until
        // EndDaily.
        Daily().Won(daily->day);
        return;
    }
    MyProfile().PassLevel();
}

void ProfileManager::BeginDaily(CalendarDate day, int rulesLevel) {
    // Replaces a day already in play. It is held in memory only, so a restart returns to the
    // profile's level.
    s_PlayingDaily = DailyPlay{day, rulesLevel};
}

void ProfileManager::EndDaily() {
    s_PlayingDaily.reset();
}

const ProfileManager::DailyPlay* ProfileManager::PlayingDaily() {
    // Points into the static optional: EndDaily makes the pointer invalid, and another BeginDaily
    // changes the values behind it.
    return s_PlayingDaily ? &*s_PlayingDaily : nullptr;
}

DailyProgress& ProfileManager::Daily() {
    if (ProfileManager* manager = Instance()) {
        return manager->m_Daily;
    }
    static DailyProgress fallback;
    return fallback;
}
// From here on, each operation finds the live manager anew through MyProfile, so the first call
// may create one and load the profile.
std::int32_t ProfileManager::GetLevel() {
    return MyProfile().GetLevel();
}
std::string ProfileManager::GetLevel2() {
    return std::to_string(MyProfile().GetLevel());
}
void ProfileManager::SetLevel(std::int32_t level) {
    MyProfile().SetLevel(level);
}
std::string ProfileManager::GetGold() {
    return MyProfile().GetGold().ToString();
}
BigNumber ProfileManager::GetGold2() {
    return MyProfile().GetGold();
}
void ProfileManager::AddGold(const BigNumber& x) {
    MyProfile().AddGold(x);
}
void ProfileManager::ConsumeGold(const BigNumber& x) {
    MyProfile().ConsumeGold(x);
}
void ProfileManager::SetGold(const BigNumber& x) {
    MyProfile().SetGold(x);
}
bool ProfileManager::IsEnoughGold(const BigNumber& x) {
    return MyProfile().IsEnoughGold(x);
}
std::int32_t ProfileManager::GetSelectedCharacter() {
    return MyProfile().GetSelectedCharacter();
}
std::int32_t ProfileManager::GetSelectedChar() {
    return MyProfile().GetSelectedCharacter();
}
void ProfileManager::SetSelectedCharacter(std::int32_t id) {
    MyProfile().SetSelectedCharacter(id);
}
bool ProfileManager::CheckSelectedChar(std::int32_t id) {
    return MyProfile().CheckSelectedChar(id);
}
CharacterProfileData* ProfileManager::GetCharacterProfileData(std::int32_t id) {
    return MyProfile().GetCharacterProfile(id);
}
CharacterProfileData* ProfileManager::GetCharacterProfileData(CharacterType type) {
    return MyProfile().GetCharacterProfile(type);
}
bool ProfileManager::IsOwned(std::int32_t id) {
    return MyProfile().IsOwned(id);
}
void ProfileManager::UnlockNewCharacter(std::int32_t id) {
    // The cast accepts any number. A saved record whose id the catalogue does not know is moved
    // aside by DropUnknownCharacters at the next load with a whole catalogue.
    MyProfile().UnlockCharacter(static_cast<CharacterType>(id));
}
void ProfileManager::UnlockNewCharacter(CharacterType type) {
    MyProfile().UnlockCharacter(type);
}
std::int32_t ProfileManager::GetTotalGoldChar() {
    return MyProfile().GetTotalGoldChar();
}
std::int32_t ProfileManager::GetTotaOwnedlGoldChar() {
    return MyProfile().GetTotalOwnedGoldChar();
}

}  // namespace game
