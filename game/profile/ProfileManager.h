#pragma once
// Owner of the player profile for the whole process. Created with the first scene on an object of its own
// (ProfileBoot.h), it loads the profile when it wakes, keeps itself across scene changes and writes the
// profile back to "SuperFetch" after every change that saves, when the application is paused and when it
// quits. Everything else reads and changes the profile through the static operations here.
//
// Event order. ProfileManager subscribes to EQUIP_CHAR when it is enabled, which is at boot, before any play
// scene exists; InGameObjectsManager (in the play scene) subscribes later, so on every EQUIP_CHAR the new
// selection is stored before the hider is re-created from it. The manager is never disabled while the game
// runs, so that order holds for the whole process. Creating the manager lazily, after the play scene, would
// break it: create it at boot.
//
// A stored profile that cannot be read (not JSON or nested too deep, wrong shape, gold that is not an
// amount or is negative, a number out of its range) is kept under
// "SuperFetch.corrupt.<UTC moment>" (the newest kKeptCorrupt of them) and a new player starts. Records of
// one character stored more than once are merged into the first (the most videos counted). Records naming
// characters a whole catalogue does not know are moved to "SuperFetch.dropped", and come back once the
// catalogue knows them again; a catalogue that was refused checks nothing. A selection naming no character
// of the catalogue falls back to character 1, a profile that owns no character gets character 1 in use (as a
// new player has), and a level outside 1…50 is brought into range. Each of these
// writes one log line; a repair that moved records saves the profile at once, together with where they
// went, so no record is ever only in memory.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "game/core/BigNumber.h"
#include "game/core/CalendarDate.h"
#include "game/profile/CharacterType.h"
#include "game/profile/DailyProgress.h"
#include "game/profile/PlayerProfile.h"

namespace game {

class ProfileManager : public engine::Component {
  public:
    // Copy of the gold taken when a stored profile is loaded; for inspection only, not kept in step.
    BigNumber m_Gold;
    // Zero; never used.
    BigNumber m_Gold2;

    // The live manager. If none has woken yet, the first active one in the loaded scenes, else a new one on
    // a new object named "ProfileManager" (which wakes, loads and keeps itself). nullptr only in the
    // moment a duplicate removes itself.
    static ProfileManager* Instance();
    // The live manager's profile (a fallback empty profile only if there can be no manager).
    static PlayerProfile& MyProfile();

    // Creates or loads the profile again from the store. Not called by the game; anyone who kept a
    // reference to MyProfile() must take it again.
    void InitProfile();
    // Saves the profile.
    void SaveData();
    // Writes `text` under "SuperFetch", unless it is empty.
    static void SaveDataText(std::string_view text);
    // The EQUIP_CHAR handler: selects the character and saves.
    void EquipChar(std::int32_t id);
    // The live manager found the stored profile unreadable when it loaded, and kept it aside (the player
    // starts anew and is told so). False while no manager is live.
    static bool KeptUnreadableProfile();
    void TestDisplayGold() {}

    // ---- The day's level, played instead of the profile's level: the day its win counts for, and the level
    // number whose rules it is played by (its row's). The level to play next stays as it is.
    struct DailyPlay {
        CalendarDate day;
        int rulesLevel = 0;
    };
    static void BeginDaily(CalendarDate day, int rulesLevel);
    static void EndDaily();
    // The day's level being played, or nullptr while the profile's level is.
    static const DailyPlay* PlayingDaily();
    // The days won (stored under "Daily", read with the profile).
    static DailyProgress& Daily();

    // ---- Static operations on MyProfile().
    // The CHAR_WIN handler: one level further (up to 50), saved; while the day's level is played, that day
    // is won instead and the level stays.
    static void PassLevel();
    static std::int32_t GetLevel();
    // The level as decimal text.
    static std::string GetLevel2();
    // Sets the level and saves (the cheat panel).
    static void SetLevel(std::int32_t level);
    // The gold's text form, for labels.
    static std::string GetGold();
    static BigNumber GetGold2();
    static void AddGold(const BigNumber& x);
    static void ConsumeGold(const BigNumber& x);
    static void SetGold(const BigNumber& x);
    static bool IsEnoughGold(const BigNumber& x);
    static std::int32_t GetSelectedCharacter();
    static std::int32_t GetSelectedChar();
    // Selects and saves.
    static void SetSelectedCharacter(std::int32_t id);
    static bool CheckSelectedChar(std::int32_t id);
    // The character's record, or nullptr; valid until the next unlock.
    static CharacterProfileData* GetCharacterProfileData(std::int32_t id);
    static CharacterProfileData* GetCharacterProfileData(CharacterType type);
    static bool IsOwned(std::int32_t id);
    // Adds the character's record; does not save.
    static void UnlockNewCharacter(std::int32_t id);
    static void UnlockNewCharacter(CharacterType type);
    static std::int32_t GetTotalGoldChar();
    static std::int32_t GetTotaOwnedlGoldChar();

    // ---- Lifecycle
    // Create or load, unless another manager already lives (then this one's object goes at once).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Saves when pausing (not when resuming).
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void StartListenToEvent();
    void StopListenToEvent();

  private:
    void CreateOrLoad();
    void CreateNewPlayer();
    void Load(const std::string& text);
    // The load-time repairs described at the top; one log line each.
    // True when records moved between the profile and "SuperFetch.dropped".
    bool DropUnknownCharacters();
    // True when a profile with no character at all was given the starting one.
    bool GiveStarterIfNone();
    void MergeDuplicateRecords();
    void ClampLevel();
    // Keeps an unreadable stored text under a key of its own, dropping the oldest beyond kKeptCorrupt.
    static void KeepCorrupt(const std::string& text);

  public:
    // How many unreadable profiles are kept.
    static constexpr std::size_t kKeptCorrupt = 5;

  private:

    PlayerProfile m_LocalProfile;
    bool m_KeptUnreadable = false;
    DailyProgress m_Daily;
    static inline std::optional<DailyPlay> s_PlayingDaily;

    static inline engine::Ref<ProfileManager> m_Instance;
};

}  // namespace game
