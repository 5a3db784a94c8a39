#pragma once
// The game's central controller, on the persistent manager root for the whole run. It changes scenes behind
// the loading bar and, once the play scene is active, has the level world load the current level's map; it
// holds the flags every gameplay object consults (a level running, paused, the kind of map); it adds up the
// gold picked up in a level and credits it on a win; it stores the sound and music toggles; and it owns the
// daily-reminder countdown.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"
#include "game/core/BigNumber.h"
#include "game/core/BusEvent.h"
#include "game/core/Singleton.h"
#include "game/level/MapType.h"
#include "game/profile/CoolDown.h"

namespace game {

class PanelInGame;

class GameManager : public Singleton<GameManager> {
  public:
    using Callback = std::function<void()>;

    static constexpr std::string_view kPlayScene = "PlayScene";
    // The engine is asked for this many frames per second.
    static constexpr int kTargetFrameRate = 90;
    // Settings-store integers, 1 on and 0 off, on when absent.
    static constexpr std::string_view kSoundKey = "Sound";
    static constexpr std::string_view kMusicKey = "Music";
    static constexpr std::string_view kVibrateKey = "Vibrate";

    // Kind of the loaded map (written by the level loader).
    MapType m_MapType = MapType::KEY;
    // A scene change is running: further requests are dropped.
    bool IsChanging = false;
    std::string m_NextScene;
    bool m_LevelPause = false;
    // Gold picked up in the current level.
    BigNumber m_GoldLevel;
    // The HUD of the loaded play scene.
    engine::Ref<PanelInGame> m_PanelInGame;
    // Losses since the last win (the result popups count them).
    std::int32_t m_LoseStreak = 0;
    // The next play scene opens at its home screen even on the first level, which otherwise starts by
    // itself: a player who chose "home" must land there, not in a level started under the home layout.
    bool m_HomeOnLoad = false;
    CoolDown m_DailyNoti;
    std::string m_DailyNotiContent = "Let's do KIVO escape together!!!";
    double m_DailyNotiTimeMax = 86400;

    // Changes to "PlayScene"; the callback (if any) runs once the new map is loaded.
    void ChangeToPlayScene(bool _loading, Callback callback = nullptr);
    // Dropped while another change runs. Otherwise remembers the scene, forgets the open popups and starts
    // the scene-change routine. `callback` is invoked without a check: pass one.
    void ChangeScene(bool _loading, std::string_view name, Callback callback);

    // The level the play scene loads starts without its home screen: the first level, and the day's level.
    static bool StartsByItself();

    // Whether a level runs: the hider may move, and a catch or a door touch ends the level. The flag is
    // m_LevelStart, and StartLevel, EndLevel and AbandonLevel are the only ways it changes.
    bool LevelRunning() const { return m_LevelStart; }
    // Play begins: LEVEL_START is raised, then the level runs.
    void StartLevel();
    // The level ends with `ending` (CHAR_SPOTTED, CHAR_WIN, or LEVEL_END for a player who leaves it): the
    // event is raised while the flag is still set, so every listener sees the level running, and cleared
    // after. Whoever may end a level that has already ended (a second catcher) asks LevelRunning first.
    void EndLevel(PlainEvent ending);
    // The cheat panel's jump, which takes the level away with its map: the flag clears and nobody is told.
    void AbandonLevel();

    // Time scale 0 and the pause flag, or back to 1.
    void PauseLevel(bool _pause);
    void ResetGoldLevel();
    // Adds to the level's gold and pulses the HUD's level-gold counter.
    void SetGoldLevel(const BigNumber& _value);
    // Adds the map's reward to the level's gold and credits the whole to the player.
    void SaveGoldLevel();

    void FindPanelInGame();
    PanelInGame* GetPanelInGame() const;

    // Writes the toggle and announces it (SOUND_CHANGE / MUSIC_CHANGE).
    void SetSoundState(int value);
    void SetMusicState(int value);
    static int GetSoundState();
    static int GetMusicState();
    // The vibration toggle: written as it is (VibrationManager reads it at each moment, nothing to announce).
    void SetVibrateState(int value);
    static int GetVibrateState();

    // The daily countdown ran out: start the next period (which schedules the next reminder).
    void SetNotiDailyTimeout();
    void SetNotiDailyRunning() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void StartListenToEvent();
    void StopListenToEvent();

    // Fill of the loading bar at each step of the scene change, for the tests of its steps.
    static constexpr float kBarStep = 0.1f;

  private:
    engine::Routine OnChangingScene(bool _loading, Callback callback);

    // The level is running (LevelRunning).
    bool m_LevelStart = false;

    // The countdown is restored at the first enabling, after the text-keyed names are listened to: a period
    // that ran out while the game was closed is announced by the restore itself, and must be heard.
    bool cooldownRestored_ = false;
};

}  // namespace game
