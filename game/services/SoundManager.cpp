#include "game/services/SoundManager.h"

#include "engine/platform/SettingsStore.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"

namespace game {

namespace {

// One-shot scales relative to the effects volume.
constexpr float kClickScale = 1;
constexpr float kLoudScale = 5;
constexpr float kBumpScale = 2;

}  // namespace

bool SoundManager::IsSoundOn() {
    return engine::SettingsStore::Get().GetInt(ConfigKeys::Sound, 1) == 1;
}

bool SoundManager::IsMusicOn() {
    return engine::SettingsStore::Get().GetInt(ConfigKeys::Music, 1) == 1;
}

// ---- Lifecycle

void SoundManager::Awake() {
    m_BGM.clip = m_Music;
    m_BGM.loop = true;
    PauseMusic();
}

void SoundManager::OnEnable() {
    OnSoundChange();
    OnMusicChange();
    // Enabling starts the music, and the first frame pauses it again. Before that first frame the start
    // would only be an audible blip at boot, so the music waits for the level there.
    if (m_Started) {
        PlayMusic();
    }
    StartListenToEvent();
}

void SoundManager::Start() {
    m_Started = true;
    // Silent until a level starts.
    PauseMusic();
}

void SoundManager::OnDisable() {
    StopListenToEvent();
}

void SoundManager::OnDestroy() {
    StopListenToEvent();
}

void SoundManager::StartListenToEvent() {
    EventManager::AddListener(GameEvent::SOUND_CHANGE, Listener::Of<&SoundManager::OnSoundChange>(this));
    EventManager::AddListener(GameEvent::MUSIC_CHANGE, Listener::Of<&SoundManager::OnMusicChange>(this));
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&SoundManager::OnSoundWin>(this));
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&SoundManager::OnSoundLose>(this));
}

void SoundManager::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::SOUND_CHANGE, Listener::Of<&SoundManager::OnSoundChange>(this));
    EventManager::RemoveListener(GameEvent::MUSIC_CHANGE, Listener::Of<&SoundManager::OnMusicChange>(this));
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&SoundManager::OnSoundWin>(this));
    EventManager::RemoveListener(GameEvent::CHAR_SPOTTED, Listener::Of<&SoundManager::OnSoundLose>(this));
}

// ---- Toggles and moments

void SoundManager::OnSoundChange() {
    m_IngameShootingFx.volume = IsSoundOn() ? kEffectsVolume : 0.0f;
}

void SoundManager::OnMusicChange() {
    m_BGM.volume = IsMusicOn() ? kMusicVolume : 0.0f;
}

void SoundManager::OnSoundWin() {
    PauseMusic();
    PlaySoundWin();
}

void SoundManager::OnSoundLose() {
    PauseMusic();
    PlaySoundLose();
}

void SoundManager::PlayMusic() {
    m_BGM.playing = true;
}

void SoundManager::PauseMusic() {
    m_BGM.playing = false;
}

// ---- Effects

void SoundManager::PlayOneShot(const std::string& clip, float volumeScale) {
    if (!IsSoundOn()) {
        return;
    }
    m_IngameShootingFx.shots.push_back({clip, volumeScale});
}

void SoundManager::PlayButtonClick(const engine::Vec3& /*position*/) {
    PlayOneShot(m_ButtonClick, kClickScale);
}

void SoundManager::PlaySoundGetGold(const engine::Vec3& /*position*/) {
    PlayOneShot(m_SoundGetGold, kLoudScale);
}

void SoundManager::PlaySoundObstacleDynamic(const engine::Vec3& /*position*/) {
    PlayOneShot(m_SoundObstacleDynamic, kBumpScale);
}

void SoundManager::PlaySoundBuySuccess() {
    PlayOneShot(m_SoundBuySuccess, kLoudScale);
}

void SoundManager::PlaySoundWin() {
    PlayOneShot(m_SoundWin, kLoudScale);
}

void SoundManager::PlaySoundWinLong(bool _stop) {
    if (_stop) {
        m_IngameShootingFx.playing = false;
        return;
    }
    PlayOneShot(m_SoundWinLong, kLoudScale);
}

void SoundManager::PlaySoundLose() {
    PlayOneShot(m_SoundLose, kLoudScale);
}

}  // namespace game
