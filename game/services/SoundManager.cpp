/*
 * Plays the music loop and the short effects through two separate audio sources. Awake finds or
 * makes the sources and clips, OnEnable applies the stored toggles and subscribes to the game's
 * events, and OnDisable unsubscribes. The music toggle acts through volume alone, while the
 * effects toggle also keeps new clips from starting. Having two sources lets a win or a loss pause
 * the music and still be heard.
 */
#include "game/services/SoundManager.h"

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/GameObject.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"

namespace game {

namespace {

// One-shot scales relative to the effects volume.
constexpr float kClickScale = 1;
// Against the effects volume of 0.3 this comes to 1.5, the bump scale to 0.6 and the click scale
// to 0.3.
constexpr float kLoudScale = 5;
constexpr float kBumpScale = 2;

engine::AudioSource* MakeSource(engine::Transform& parent, const char* name) {
    return engine::GameObject::Create(name, &parent)->AddComponent<engine::AudioSource>();
}

// Takes the pointer by reference in order to fill the caller's member, and leaves a clip that was
// set beforehand. Should it remain null, PlayOneShot and PlayMusic simply play nothing.
void LoadIfUnset(const engine::AudioClip*& clip, const char* path) {
    if (clip == nullptr) {
        clip = engine::AudioClip::Load(path);
    }
}

}  // namespace

bool SoundManager::IsSoundOn() {
    // Any stored value other than 1 counts as off; only a missing key falls back to on.
    return engine::SettingsStore::Get().GetInt(ConfigKeys::Sound, 1) == 1;
}

bool SoundManager::IsMusicOn() {
    return engine::SettingsStore::Get().GetInt(ConfigKeys::Music, 1) == 1;
}

// ---- Lifecycle

void SoundManager::Awake() {
    if (!m_IngameShootingFx) {
        m_IngameShootingFx = MakeSource(transform(), "IngameShootingFx");
    }
    if (!m_BGM) {
        m_BGM = MakeSource(transform(), "BGM");
    }
    LoadIfUnset(m_ButtonClick, "audio/click.ogg");
    LoadIfUnset(m_SoundGetGold, "audio/gold.ogg");
    LoadIfUnset(m_SoundObstacleDynamic, "audio/bump.ogg");
    LoadIfUnset(m_SoundBuySuccess, "audio/buy.ogg");
    LoadIfUnset(m_SoundWin, "audio/win.ogg");
    LoadIfUnset(m_SoundWinLong, "audio/win_long.ogg");
    LoadIfUnset(m_SoundLose, "audio/lose.ogg");
    LoadIfUnset(m_Music, "audio/music.ogg");
    if (engine::AudioSource* music = m_BGM.Get()) {
        if (music->clip() == nullptr) {
            music->SetClip(m_Music);
        }
        // Set outside the check above, so a source that came with its own clip loops as well.
        music->SetLoop(true);
    }
    PauseMusic();
}

void SoundManager::OnEnable() {
    // Both volumes are set before PlayMusic below, so music switched off in the settings is not
    // heard when the manager is enabled again.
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
    // Repeats what OnDisable does, so these removals can be requested when the listeners are
    // already gone.
    StopListenToEvent();
}

void SoundManager::StartListenToEvent() {
    EventManager::AddListener(GameEvent::SOUND_CHANGE, Listener::Of<&SoundManager::OnSoundChange>(this));
    EventManager::AddListener(GameEvent::MUSIC_CHANGE, Listener::Of<&SoundManager::OnMusicChange>(this));
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&SoundManager::OnSoundWin>(this));
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&SoundManager::OnSoundLose>(this));
}

void SoundManager::StopListenToEvent() {
    // A listener is identified by method and object, so each line here has to mirror one in
    // StartListenToEvent. An event added there and forgotten here would go on calling a disabled
    // manager.
    EventManager::RemoveListener(GameEvent::SOUND_CHANGE, Listener::Of<&SoundManager::OnSoundChange>(this));
    EventManager::RemoveListener(GameEvent::MUSIC_CHANGE, Listener::Of<&SoundManager::OnMusicChange>(this));
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&SoundManager::OnSoundWin>(this));
    EventManager::RemoveListener(GameEvent::CHAR_SPOTTED, Listener::Of<&SoundManager::OnSoundLose>(this));
}

// ---- Toggles and moments

void SoundManager::OnSoundChange() {
    if (engine::AudioSource* fx = m_IngameShootingFx.Get()) {
        fx->SetVolume(IsSoundOn() ? kEffectsVolume : 0.0f);
    }
}

void SoundManager::OnMusicChange() {
    if (engine::AudioSource* music = m_BGM.Get()) {
        music->SetVolume(IsMusicOn() ? kMusicVolume : 0.0f);
    }
}

void SoundManager::OnSoundWin() {
    // Pauses only the music source; the clip that follows runs on the effects source and is not
    // cut off.
    PauseMusic();
    PlaySoundWin();
}

void SoundManager::OnSoundLose() {
    PauseMusic();
    PlaySoundLose();
}

void SoundManager::PlayMusic() {
    engine::AudioSource* music = m_BGM.Get();
    if (music == nullptr || music->clip() == nullptr) {
        return;
    }
    // A paused source carries on from its position, an idle one starts, and one already playing is
    // left alone, so repeated calls do not restart the loop.
    if (music->isPaused()) {
        music->UnPause();
    } else if (!music->isPlaying()) {
        music->Play();
    }
}

void SoundManager::PauseMusic() {
    if (engine::AudioSource* music = m_BGM.Get()) {
        music->Pause();
    }
}

float SoundManager::EffectsVolume() const {
    const engine::AudioSource* fx = m_IngameShootingFx.Get();
    // A result of 0 can mean either a missing source or sound switched off.
    return fx != nullptr ? fx->volume() : 0.0f;
}

float SoundManager::MusicVolume() const {
    const engine::AudioSource* music = m_BGM.Get();
    return music != nullptr ? music->volume() : 0.0f;
}

bool SoundManager::IsMusicPlaying() const {
    const engine::AudioSource* music = m_BGM.Get();
    return music != nullptr && music->isPlaying();
}

// ---- Effects

void SoundManager::PlayOneShot(const engine::AudioClip* clip, float volumeScale) {
    engine::AudioSource* fx = m_IngameShootingFx.Get();
    // Reads the toggle from the store on each call, so a clip asked for while sound is off is
    // dropped and not played at zero volume, where switching sound on midway could reveal its
    // tail.
    if (!IsSoundOn() || fx == nullptr || clip == nullptr) {
        return;
    }
    fx->PlayOneShot(clip, volumeScale);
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
    // Stopping goes straight to the source, past the toggle check in PlayOneShot, so it works with
    // sound off too. All effects share that source, so a click or coin sound still playing ends
    // with it.
    if (_stop) {
        if (engine::AudioSource* fx = m_IngameShootingFx.Get()) {
            fx->Stop();
        }
        return;
    }
    PlayOneShot(m_SoundWinLong, kLoudScale);
}

void SoundManager::PlaySoundLose() {
    PlayOneShot(m_SoundLose, kLoudScale);
}

}  // namespace game
