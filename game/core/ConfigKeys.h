#pragma once
// Names shared between parts of the game: settings-store keys, animation trigger names and the names the
// daily timer raises on the text-keyed bus. One table, so a key is spelled in one place only.
#include <string_view>

namespace game {

struct ConfigKeys {
    // ---- Animation names. Only the seekers' triggers are used (Enemy); the rest are kept for the
    // character and seeker art, which names its clips this way.
    static constexpr std::string_view p_Idle = "Idle";
    static constexpr std::string_view p_Run = "Run";
    static constexpr std::string_view p_Die = "Die";
    static constexpr std::string_view p_Win = "Win";
    static constexpr std::string_view e_Idle = "Idle";
    static constexpr std::string_view e_Run = "Run";
    static constexpr std::string_view e_Catch = "Catch";
    static constexpr std::string_view Char1 = "Char1 - Boy";
    static constexpr std::string_view Char2 = "Char2 - BadBoy";
    static constexpr std::string_view Enemy1 = "Enemy1 - Zombie";
    static constexpr std::string_view Enemy2 = "Enemy2 - Bat";
    static constexpr std::string_view Enemy3 = "Enemy3 - Robot";

    // ---- Settings-store keys.
    // Integer: 1 when a new profile is made, 0 once the rate-us popup has been answered; nothing reads it.
    static constexpr std::string_view rateUs = "rateUs";
    // String: the daily timer's remaining seconds, as decimal text.
    static constexpr std::string_view m_DailyNotiCdTime = "m_DailyNotiCdTime";
    // String: the moment the daily timer was last saved (UTC ticks, see CoolDown).
    static constexpr std::string_view m_DailyNotiCdTimeMax = "m_DailyNotiCdTimeMax";
    // String: the player profile as one compact JSON text (PlayerProfile).
    static constexpr std::string_view SuperFetch = "SuperFetch";
    // Strings: stored profiles that could not be read, each kept under this prefix and the UTC moment it
    // was found ("SuperFetch.corrupt.20260301-093000", "-2" and on within one second) instead of being
    // overwritten by the new player that replaces it, so the progress can still be recovered by hand. The
    // newest few are kept (ProfileManager).
    static constexpr std::string_view SuperFetchCorrupt = "SuperFetch.corrupt";
    // String: character records taken out of the profile because a whole catalogue no longer has their
    // characters, in the profile's own format; they go back into the profile once the catalogue knows
    // them again.
    static constexpr std::string_view SuperFetchDropped = "SuperFetch.dropped";
    // Integers, 1 on and 0 off, on when absent: the sound-effects and music toggles (GameManager writes
    // them, SoundManager obeys them).
    static constexpr std::string_view Sound = "Sound";
    static constexpr std::string_view Music = "Music";
    // Integer, 1 on and 0 off, on when absent: the vibration toggle (GameManager writes it, VibrationManager
    // obeys it).
    static constexpr std::string_view Vibrate = "Vibrate";
    // String: the days the day's level was won, as one compact JSON text: the last day won and the days won
    // in a row up to it (DailyProgress).
    static constexpr std::string_view Daily = "Daily";
    // Strings: stored "Daily" values that could not be read, kept as the unreadable profiles are.
    static constexpr std::string_view DailyCorrupt = "Daily.corrupt";
    // Integers: how far the shop tutorial has got (buying with gold, unlocking by videos).
    static constexpr std::string_view SHOP_BUYBYGOLD = "SHOP_BUYBYGOLD";
    static constexpr std::string_view SHOP_BUYBYADS = "SHOP_BUYBYADS";

    // ---- Names on the text-keyed bus (EventManager2).
    // Raised when the daily timer runs out.
    static constexpr std::string_view m_DailyNotiTimeout = "m_DailyNotiTimeout";
    // Raised when the daily timer is found still running at start-up.
    static constexpr std::string_view m_DailyNotiRunning = "m_DailyNotiRunning";
};

}  // namespace game
