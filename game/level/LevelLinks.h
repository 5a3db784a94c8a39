#pragma once
// Where the level world reaches the rest of the game: the profile's level, or the day's level played instead,
// and character, the camera, the HUD caption with the game flow's map kind, and the pick-up sound. Those owners fill these in when they
// start; until they do, the level world plays on by itself (level 1, character 1, silence), which is also
// what its tests rely on.
#include <functional>
#include <string>

#include "engine/runtime/Math.h"
#include "game/level/MapType.h"

namespace engine {
class GameObject;
}

namespace game {

struct LevelLinks {
    // The profile's current level, 1…50 (ProfileManager.GetLevel).
    static inline std::function<int()> GetLevel;
    // Stores the profile's current level and saves (ProfileManager.SetLevel).
    static inline std::function<void(int)> SetLevel;
    // The selected character's identifier, 1…13.
    static inline std::function<int()> GetSelectedCharacter;
    // The hider now stands at spawn point 0: the camera takes it and glides out (CamController.m_Char,
    // ZoomOutChar).
    static inline std::function<void(engine::GameObject& hider)> OnCharSpawned;
    // The map is set up: the HUD's level caption ("LEVEL7", "BONUS") and GameManager.m_MapType.
    static inline std::function<void(const std::string& caption, MapType type)> OnMapCaption;
    // The pick-up sound of keys and gold at a world position (SoundManager.PlaySoundGetGold).
    static inline std::function<void(const engine::Vec3& position)> PlaySoundGetGold;
    // A map was loaded for `requested`: `shown` is the level actually set up, another one when the
    // requested map is missing or broken (0 when no map could be played at all). For the home screen.
    static inline std::function<void(int requested, int shown)> OnMapLoaded;

    // The day's level is played instead of the profile's: the level number whose rules it follows (its row's
    // level), 0 while it is not (ProfileManager.PlayingDaily). Its map is DailyMapResourcePath().
    static inline std::function<int()> GetDailyRules;
    // Back to the profile's level (ProfileManager.EndDaily), when the day's map cannot be played.
    static inline std::function<void()> StopDaily;

    static int Level() { return GetLevel ? GetLevel() : s_Level; }
    static int DailyRules() { return GetDailyRules ? GetDailyRules() : 0; }
    // The level number whose rules the level being played follows (where seekers start to wander).
    static int RulesLevel() {
        const int daily = DailyRules();
        return daily > 0 ? daily : Level();
    }
    static void EndDaily() {
        if (StopDaily) {
            StopDaily();
        }
    }
    static void StoreLevel(int level) {
        if (SetLevel) {
            SetLevel(level);
        } else {
            s_Level = level;
        }
    }
    static int SelectedCharacter() { return GetSelectedCharacter ? GetSelectedCharacter() : 1; }
    // Forgets every link (tests).
    static void Clear() {
        GetLevel = nullptr;
        SetLevel = nullptr;
        GetSelectedCharacter = nullptr;
        OnCharSpawned = nullptr;
        OnMapCaption = nullptr;
        PlaySoundGetGold = nullptr;
        OnMapLoaded = nullptr;
        GetDailyRules = nullptr;
        StopDaily = nullptr;
        s_Level = 1;
    }

  private:
    // The level played while no profile answers.
    static inline int s_Level = 1;
};

}  // namespace game
