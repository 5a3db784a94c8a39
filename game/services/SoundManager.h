#pragma once
// The game's one music loop and its short effects, obeying the sound and music toggles ("Sound" and
// "Music" in the settings store, 1 on and 0 off, on when absent; GameManager writes them and raises
// SOUND_CHANGE / MUSIC_CHANGE).
//
// Effects all play as one-shots on one effects source, at 0.3 (sound on) or 0 (off), each with its own
// scale relative to that volume; positions are accepted and not used. The music source plays at 0.6 or 0:
// switching music off only turns it down, so switching it back on carries on where it was. The music is
// silent until a level starts: created → paused; enabled → volumes applied, events subscribed and the
// music started, except before the first frame, where it would only blip; first frame → paused.
// PanelInGame.JumpToPlay and the lose popup's retry call PlayMusic; winning, losing and the pause popup's
// home action pause it.
//
// Sources and clips left unset are made when the manager wakes: two child objects, "IngameShootingFx" and
// "BGM", each with an AudioSource, and the clips under audio/ in the assets. Create the manager at boot
// (SoundManager::Instance() from the boot scene) so that it hears CHAR_WIN and CHAR_SPOTTED from the first
// level on.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "game/core/Singleton.h"

namespace game {

class SoundManager : public Singleton<SoundManager> {
  public:
    static constexpr float kEffectsVolume = 0.3f;
    static constexpr float kMusicVolume = 0.6f;

    // The sources.
    engine::Ref<engine::AudioSource> m_IngameShootingFx;  // every effect, as one-shots
    engine::Ref<engine::AudioSource> m_BGM;               // the music loop

    // The clips (loaded once for the process; nullptr: that sound is left out).
    const engine::AudioClip* m_ButtonClick = nullptr;           // any button press
    const engine::AudioClip* m_SoundGetGold = nullptr;          // key or gold picked up, a coin arriving
    const engine::AudioClip* m_SoundObstacleDynamic = nullptr;  // bumping a movable obstacle
    const engine::AudioClip* m_SoundBuySuccess = nullptr;       // a character bought or won
    const engine::AudioClip* m_SoundWin = nullptr;              // the level is won
    const engine::AudioClip* m_SoundWinLong = nullptr;          // the win popup opens
    const engine::AudioClip* m_SoundLose = nullptr;             // the level is lost
    const engine::AudioClip* m_Music = nullptr;                 // the music loop

    // The stored toggles ("Sound" / "Music" is 1; on when absent).
    static bool IsSoundOn();
    static bool IsMusicOn();

    // Each plays its clip once on the effects source, when sound is on; otherwise nothing (and nothing is
    // kept to play later).
    void PlayButtonClick(const engine::Vec3& position = {});
    void PlaySoundGetGold(const engine::Vec3& position = {});
    void PlaySoundObstacleDynamic(const engine::Vec3& position = {});
    void PlaySoundBuySuccess();
    void PlaySoundWin();
    // true stops the effects source, cutting whatever it plays; false plays the long win clip.
    void PlaySoundWinLong(bool _stop);
    void PlaySoundLose();

    // SOUND_CHANGE: the effects volume from the toggle (0.3 or 0).
    void OnSoundChange();
    // MUSIC_CHANGE: the music volume from the toggle (0.6 or 0); the music keeps playing.
    void OnMusicChange();
    // CHAR_WIN / CHAR_SPOTTED: pause the music, then the win or lose clip.
    void OnSoundWin();
    void OnSoundLose();

    // The music source: play (carrying on from where it was paused) and pause.
    void PlayMusic();
    void PauseMusic();

    // The sources' state, 0 / false when a source is missing.
    float EffectsVolume() const;
    float MusicVolume() const;
    bool IsMusicPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void StartListenToEvent();
    void StopListenToEvent();

  private:
    // Start has run (the first frame has begun).
    bool m_Started = false;

    void PlayOneShot(const engine::AudioClip* clip, float volumeScale);
};

}  // namespace game
