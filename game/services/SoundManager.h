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
// Create it at boot (SoundManager::Instance() from the boot scene) so that it hears CHAR_WIN and
// CHAR_SPOTTED from the first level on.
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Math.h"
#include "game/core/Singleton.h"

namespace game {

class SoundManager : public Singleton<SoundManager> {
  public:
    static constexpr float kEffectsVolume = 0.3f;
    static constexpr float kMusicVolume = 0.6f;

    // A source: volume, what it plays and whether it is playing. Stands in for the engine's audio source
    // until that lands; the game only goes through the operations below.
    struct Source {
        float volume = 1;
        bool loop = false;
        bool playing = false;
        std::string clip;
        // One-shots played on this source, oldest first: clip and volume scale.
        struct Shot {
            std::string clip;
            float volumeScale = 1;
        };
        std::vector<Shot> shots;
    };

    // The sources.
    Source m_IngameShootingFx;  // every effect, as one-shots
    Source m_BGM;               // the music loop

    // Clips, by asset path under the asset root.
    std::string m_ButtonClick = "audio/click.wav";          // any button press
    std::string m_SoundGetGold = "audio/gold.wav";          // key or gold picked up, a coin arriving
    std::string m_SoundObstacleDynamic = "audio/bump.wav";  // bumping a movable obstacle
    std::string m_SoundBuySuccess = "audio/buy.wav";        // a character bought or won
    std::string m_SoundWin = "audio/win.wav";               // the level is won
    std::string m_SoundWinLong = "audio/win_long.wav";      // the win popup opens
    std::string m_SoundLose = "audio/lose.wav";             // the level is lost
    std::string m_Music = "audio/music.wav";                // the music loop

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

    // The music source: play (from where it was paused) and pause.
    void PlayMusic();
    void PauseMusic();

    float EffectsVolume() const { return m_IngameShootingFx.volume; }
    float MusicVolume() const { return m_BGM.volume; }
    bool IsMusicPlaying() const { return m_BGM.playing; }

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

    void PlayOneShot(const std::string& clip, float volumeScale);
};

}  // namespace game
