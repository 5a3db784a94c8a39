#pragma once
// A countdown that keeps running while the game is closed. The owner restores it once (Awake), counts it
// every frame (CountingCdTime) and saves it on pause, focus changes and quit; a countdown saves as it
// starts and as its end is reported, never while it counts (the stored pair already tells a restart what is
// left). The
// remaining seconds and the moment of the last save live in the settings store as two strings:
//
//   remaining-seconds key  decimal text, up to 15 significant digits ("86399.9888", "-100")
//   save-moment key        decimal text of a signed 64-bit integer: UTC moment in 100-nanosecond ticks
//                          since 0001-01-01 in the low 62 bits, top bit set (so the number is negative)
//
// On restore the time since the saved moment is taken off. That time is measured between two UTC
// moments, so a change of time zone or daylight-saving time while the game was closed does not move the
// countdown, and a clock that went backwards counts as no time at all. Stored values that cannot be read
// count as no stored state. When the count reaches zero the time-out name is raised on the text-keyed bus
// once (EventManager2); the owner then starts the next countdown with BeginCoolDown, which schedules the
// reminder when `noti` is set.
//
// The daily reminder, as GameManager owns it:
//   m_DailyNoti = CoolDown(ConfigKeys::m_DailyNotiTimeout, ConfigKeys::m_DailyNotiRunning,
//                          ConfigKeys::m_DailyNotiCdTime, ConfigKeys::m_DailyNotiCdTimeMax,
//                          86400, CdType::NOTI_DAILY, true);
//   m_DailyNoti.Awake();                 // once, when GameManager is created
//   m_DailyNoti.CountingCdTime();        // every frame
//   m_DailyNoti.Awake();                 // focus gained
//   m_DailyNoti.Save();                  // focus lost, paused or resumed, quit
//   m_DailyNoti.BeginCoolDown();         // on "m_DailyNotiTimeout"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/profile/CdType.h"

namespace game {

class CoolDown {
  public:
    // Every field empty or zero.
    CoolDown() = default;
    CoolDown(std::string_view timeOutEvent, std::string_view runningEvent, std::string_view textEvent,
             std::string_view cdTimeKey, std::string_view dateKey, double maxTime, CdType type,
             bool notify = true);
    // No per-frame text event.
    CoolDown(std::string_view timeOutEvent, std::string_view runningEvent, std::string_view cdTimeKey,
             std::string_view dateKey, double maxTime, CdType type, bool notify = false);
    // No per-frame text event, kind 0.
    CoolDown(std::string_view timeOutEvent, std::string_view runningEvent, std::string_view cdTimeKey,
             std::string_view dateKey, double maxTime, bool notify = false);
    virtual ~CoolDown() = default;

    // Restores from the settings store: without a stored state the timer is idle and nothing is raised;
    // otherwise the time since the last save is taken off and the running or the time-out name is raised.
    void Awake();
    // One frame of counting on scaled time (so nothing is counted while the game is paused): raises the
    // text name while running, the time-out name once at the first call after the end; saves only then.
    void CountingCdTime();
    void OnUpdate() { CountingCdTime(); }
    // Writes the remaining seconds and the current moment.
    void Save();
    // Starts a full countdown; with `noti`, schedules the reminder of `cdType` for its end.
    virtual void BeginCoolDown();
    // Where a countdown's reminder goes out: whole seconds from now and the kind of countdown. The
    // notification service fills it in when it starts; until then no reminder is scheduled.
    static inline std::function<void(int seconds, CdType type)> ScheduleReminder;
    void StopCoolDown() { cdTime = 0; }
    bool IsCooldown() const { return cdTime > 0; }
    double GetCdTimeByDigits() const { return cdTime; }
    // Remaining time as "HH:MM:SS", or in the format of Helper's type.
    std::string GetCdTimeRemaining() const;
    std::optional<std::string> GetCdTimeRemaining(int type) const;

    // The stored forms (exposed for tests and tools). Readers give nothing for a text that is not one.
    static std::string SecondsText(double seconds);
    static std::optional<double> ReadSeconds(std::string_view text);
    static std::string MomentText(std::int64_t utcTicks);
    static std::optional<std::int64_t> ReadMoment(std::string_view text);

  protected:
    CdType cdType{};
    bool noti = false;
    // Remaining seconds; above 0 means running.
    double cdTime = 0;
    // Seconds of a full countdown.
    double maxCdTime = 0;
    // Settings-store keys: remaining seconds, moment of the last save.
    std::string cdTimeData;
    std::string oldDate;
    // Names on the text-keyed bus; an empty name is never raised.
    std::string cdTimeOutEventStr;
    std::string cdRunningEventStr;
    std::string cdTimeTextEventStr;
    // 1 once the time-out has been raised for the current countdown.
    std::int32_t canClaim = 0;
};

}  // namespace game
