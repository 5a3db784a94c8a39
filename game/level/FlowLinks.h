#pragma once
// Where the hider, the seekers and the screens reach the game flow: whether a level runs or is paused,
// starting or ending it, the play scene's reload, and the sound, music and vibration toggles. The game flow
// manager fills these in when it wakes; until it does, no level runs, nothing reloads and the toggles read
// on, which is what the tests of a single object rely on.
#include <cstdint>
#include <functional>

#include "game/core/BigNumber.h"
#include "game/core/BusEvent.h"

namespace game {

struct FlowLinks {
    // GameManager.LevelRunning and m_LevelPause.
    static inline std::function<bool()> IsLevelRunning;
    static inline std::function<bool()> IsLevelPaused;
    // GameManager.StartLevel and EndLevel, the ways the level-running flag changes.
    static inline std::function<void()> StartLevelInFlow;
    static inline std::function<void(PlainEvent ending)> EndLevelInFlow;
    // GameManager.ChangeToPlayScene: the play scene again, `then` once its map is loaded.
    static inline std::function<void(bool loading, std::function<void()> then)> ChangeToPlayScene;
    // GameManager.m_GoldLevel, the gold of the level being played, and m_LoseStreak: the result popups show
    // and change them.
    static inline std::function<BigNumber&()> GoldLevel;
    static inline std::function<std::int32_t&()> LoseStreak;
    // GameManager.m_HomeOnLoad := true: the next reload stays at the home screen even on the first level.
    static inline std::function<void()> StayHomeOnNextLoad;
    // GameManager.GetSoundState / SetSoundState and the music's: 1 on, 0 off.
    static inline std::function<int()> GetSoundState;
    static inline std::function<int()> GetMusicState;
    static inline std::function<void(int state)> SetSoundState;
    static inline std::function<void(int state)> SetMusicState;
    // GameManager.GetVibrateState / SetVibrateState: 1 on, 0 off.
    static inline std::function<int()> GetVibrateState;
    static inline std::function<void(int state)> SetVibrateState;

    static bool LevelRunning() { return IsLevelRunning && IsLevelRunning(); }
    static bool LevelPaused() { return IsLevelPaused && IsLevelPaused(); }
    // Without a game flow no level runs, so none starts or ends either.
    static void StartLevel() {
        if (StartLevelInFlow) {
            StartLevelInFlow();
        }
    }
    static void EndLevel(PlainEvent ending) {
        if (EndLevelInFlow) {
            EndLevelInFlow(ending);
        }
    }
    static void ReloadPlayScene(bool loading, std::function<void()> then = nullptr) {
        if (ChangeToPlayScene) {
            ChangeToPlayScene(loading, std::move(then));
        }
    }
    // The level's gold and the lose streak; without a game flow, values of their own.
    static BigNumber& LevelGold() {
        static BigNumber alone;
        return GoldLevel ? GoldLevel() : alone;
    }
    static std::int32_t& Losses() {
        static std::int32_t alone = 0;
        return LoseStreak ? LoseStreak() : alone;
    }
    static int SoundState() { return GetSoundState ? GetSoundState() : 1; }
    static int MusicState() { return GetMusicState ? GetMusicState() : 1; }
    static int VibrateState() { return GetVibrateState ? GetVibrateState() : 1; }
    static void StoreSoundState(int state) {
        if (SetSoundState) {
            SetSoundState(state);
        }
    }
    static void StoreMusicState(int state) {
        if (SetMusicState) {
            SetMusicState(state);
        }
    }
    static void StoreVibrateState(int state) {
        if (SetVibrateState) {
            SetVibrateState(state);
        }
    }
};

}  // namespace game
