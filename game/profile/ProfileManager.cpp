#include "game/profile/ProfileManager.h"

#include <algorithm>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/profile/GameData.h"

namespace game {

namespace {

Listener CharWinListener() {
    return Listener::Of<&ProfileManager::PassLevel>();
}

}  // namespace

// ---- Instance

ProfileManager* ProfileManager::Instance() {
    if (ProfileManager* live = m_Instance.Get()) {
        return live;
    }
    if (ProfileManager* found = engine::FindObjectOfType<ProfileManager>()) {
        return found;
    }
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
        engine::DestroyImmediate(&gameObject());
        return;
    }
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

void ProfileManager::OnDestroy() {
    StopListenToEvent();
}

void ProfileManager::OnApplicationPause(bool paused) {
    if (paused) {
        SaveData();
    }
}

void ProfileManager::OnApplicationQuit() {
    SaveData();
}

void ProfileManager::StartListenToEvent() {
    EventManager::AddListener(GameEvent::CHAR_WIN, CharWinListener());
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
    const std::string text = engine::SettingsStore::Get().GetString(ConfigKeys::SuperFetch);
    if (text.empty()) {
        CreateNewPlayer();
    } else {
        Load(text);
    }
}

void ProfileManager::CreateNewPlayer() {
    m_LocalProfile = PlayerProfile();
    m_LocalProfile.CreateNewPlayer();
}

void ProfileManager::Load(const std::string& text) {
    std::string reason;
    std::optional<PlayerProfile> read = PlayerProfile::FromJsonString(text, &reason);
    if (!read) {
        // Writing a new player over the text would lose the progress in it for good: keep it aside first.
        engine::SettingsStore::Get().SetString(ConfigKeys::SuperFetchCorrupt, text);
        engine::Log("Profile: the stored profile cannot be read (" + reason + "); kept it under \"" +
                    std::string(ConfigKeys::SuperFetchCorrupt) + "\" and started a new player");
        CreateNewPlayer();
        return;
    }
    m_LocalProfile = std::move(*read);
    DropUnknownCharacters();
    ClampLevel();
    m_LocalProfile.LoadLocalProfile();
    m_Gold = m_LocalProfile.GetGold();
}

void ProfileManager::DropUnknownCharacters() {
    const GameData* data = GameData::Instance();
    if (data == nullptr || data->GetCharacterDataConfig().empty()) {
        // Without a catalogue every record would look unknown; dropping them all would lose every character
        // owned at the next save.
        engine::Log("Profile: no character catalogue; the profile's characters are kept unchecked");
        return;
    }
    std::string dropped;
    auto unknown = [&](const CharacterProfileData& record) {
        if (data->GetCharacterDataConfig(record.m_Cid) != nullptr) {
            return false;
        }
        dropped += (dropped.empty() ? "" : ", ") + std::to_string(static_cast<std::int32_t>(record.m_Cid));
        return true;
    };
    std::vector<CharacterProfileData>& records = m_LocalProfile.m_CharacterData;
    records.erase(std::remove_if(records.begin(), records.end(), unknown), records.end());

    std::string line;
    if (!dropped.empty()) {
        line = "dropped the records of characters not in the catalogue (" + dropped + ")";
    }
    if (data->GetCharacterDataConfig(m_LocalProfile.m_SelectedCharacter) == nullptr) {
        line += (line.empty() ? "" : "; ") + std::string("the selected character ") +
                std::to_string(m_LocalProfile.m_SelectedCharacter) + " is not in the catalogue, selected " +
                std::to_string(static_cast<std::int32_t>(CharacterType::BLUEBOY)) + " instead";
        m_LocalProfile.m_SelectedCharacter = static_cast<std::int32_t>(CharacterType::BLUEBOY);
    }
    if (!line.empty()) {
        engine::Log("Profile: " + line);
    }
}

void ProfileManager::ClampLevel() {
    const std::int32_t level = m_LocalProfile.m_Level;
    const std::int32_t clamped = std::clamp(level, 1, PlayerProfile::kMaxLevel);
    if (clamped != level) {
        engine::Log("Profile: stored level " + std::to_string(level) + " is outside 1-" +
                    std::to_string(PlayerProfile::kMaxLevel) + "; playing level " + std::to_string(clamped));
        m_LocalProfile.m_Level = clamped;
    }
}

// ---- Saving

void ProfileManager::SaveData() {
    m_LocalProfile.SaveDataToLocal();
}

void ProfileManager::SaveDataText(std::string_view text) {
    if (text.empty()) {
        return;
    }
    engine::SettingsStore::Get().SetString(ConfigKeys::SuperFetch, text);
}

void ProfileManager::EquipChar(std::int32_t id) {
    m_LocalProfile.SetSelectedCharacter(id);
}

// ---- Static operations

void ProfileManager::PassLevel() {
    MyProfile().PassLevel();
}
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
