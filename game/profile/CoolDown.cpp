#include "game/profile/CoolDown.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/FloatText.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/core/EventManager2.h"
#include "game/profile/Helper.h"
#include "game/profile/WallClock.h"

namespace game {

namespace {

// Top bit: the moment was taken as a local time (it is stored in UTC all the same). The low 62 bits hold
// the ticks.
constexpr std::uint64_t kLocalKindBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
constexpr double kTicksPerSecond = 10'000'000.0;

// Room for any double in general format with 15 digits, and for any 64-bit integer.
constexpr std::size_t kTextSize = 32;

std::string_view FormatSeconds(double seconds, char (&buffer)[kTextSize]) {
    const auto [end, ec] = engine::FloatToChars(buffer, buffer + kTextSize, seconds, 15);
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

std::string_view FormatMoment(std::int64_t utcTicks, char (&buffer)[kTextSize]) {
    const auto bits = (static_cast<std::uint64_t>(utcTicks) & kTicksMask) | kLocalKindBit;
    const auto [end, ec] = std::to_chars(buffer, buffer + kTextSize, static_cast<std::int64_t>(bits));
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

std::string_view Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void Raise(const std::string& name) {
    if (!name.empty()) {
        EventManager2::TriggerEvent(name);
    }
}

}  // namespace

CoolDown::CoolDown(std::string_view timeOutEvent, std::string_view runningEvent, std::string_view textEvent,
                   std::string_view cdTimeKey, std::string_view dateKey, double maxTime, CdType type,
                   bool notify)
    : cdType(type),
      noti(notify),
      maxCdTime(maxTime),
      cdTimeData(cdTimeKey),
      oldDate(dateKey),
      cdTimeOutEventStr(timeOutEvent),
      cdRunningEventStr(runningEvent),
      cdTimeTextEventStr(textEvent) {}

CoolDown::CoolDown(std::string_view timeOutEvent, std::string_view runningEvent, std::string_view cdTimeKey,
                   std::string_view dateKey, double maxTime, CdType type, bool notify)
    : CoolDown(timeOutEvent, runningEvent, {}, cdTimeKey, dateKey, maxTime, type, notify) {}

CoolDown::CoolDown(std::string_view timeOutEvent, std::string_view runningEvent, std::string_view cdTimeKey,
                   std::string_view dateKey, double maxTime, bool notify)
    : CoolDown(timeOutEvent, runningEvent, {}, cdTimeKey, dateKey, maxTime, CdType{}, notify) {}

void CoolDown::Awake() {
    engine::SettingsStore& store = engine::SettingsStore::Get();
    if (cdTimeData.empty() || !store.HasKey(cdTimeData)) {
        cdTime = 0;
        canClaim = 0;
        return;
    }
    const std::optional<double> remaining = ReadSeconds(store.GetString(cdTimeData));
    const std::optional<std::int64_t> saved = ReadMoment(store.GetString(oldDate));
    if (!remaining || !saved) {
        // As on a first start: the next counted frame reports the end and a fresh countdown begins.
        engine::LogWarning("Cooldown: the stored state under \"" + cdTimeData + "\" / \"" + oldDate +
                    "\" cannot be read; starting as if nothing was stored");
        cdTime = 0;
        canClaim = 0;
        return;
    }
    cdTime = *remaining;
    if (maxCdTime > 0 && cdTime > maxCdTime) {
        // A countdown cannot have more left than its full length; a larger value would silence the timer
        // for as long as it says.
        engine::LogWarning("Cooldown: the stored time under \"" + cdTimeData + "\" is longer than a full countdown");
        cdTime = maxCdTime;
    }
    // UTC on both sides; a clock set back while the game was closed counts as no time passing.
    const std::int64_t now = WallClock::ToTicks(WallClock::Now());
    const double elapsed = std::max(0.0, static_cast<double>(now - *saved) / kTicksPerSecond);
    if (cdTime > 0) {
        cdTime -= elapsed;
    }
    if (cdTime > 0) {
        canClaim = 0;
        Raise(cdRunningEventStr);
    } else {
        canClaim = 1;
        Raise(cdTimeOutEventStr);
    }
}

void CoolDown::CountingCdTime() {
    if (cdTime > 0) {
        cdTime -= engine::Time::deltaTime();
        Raise(cdTimeTextEventStr);
    } else if (canClaim == 0) {
        // Reported before raising: the owner's handler starts the next countdown from inside the raise,
        // and marking it reported afterwards would leave that new countdown unable to report its own end.
        canClaim = 1;
        Raise(cdTimeOutEventStr);
        Save();
    }
    // Counting itself saves nothing: the stored pair (time left, moment saved) already tells a restart how
    // much is left, so rewriting it every frame would only wear the phone's storage. The owner saves on
    // pause, focus loss and quit; a countdown saves as it starts and as its end is reported.
}

void CoolDown::Save() {
    if (cdTimeData.empty()) {
        return;
    }
    // Formatted on the stack, and the store assigns in place, so nothing is allocated.
    engine::SettingsStore& store = engine::SettingsStore::Get();
    char buffer[kTextSize];
    store.SetString(cdTimeData, FormatSeconds(cdTime, buffer));
    if (!oldDate.empty()) {
        store.SetString(oldDate, FormatMoment(WallClock::ToTicks(WallClock::Now()), buffer));
    }
}

void CoolDown::BeginCoolDown() {
    canClaim = 0;
    cdTime = maxCdTime;
    Save();
    if (noti && ScheduleReminder) {
        const double whole =
            std::clamp(std::trunc(cdTime), 0.0, static_cast<double>(std::numeric_limits<int>::max()));
        ScheduleReminder(static_cast<int>(whole), cdType);
    }
}

std::string CoolDown::GetCdTimeRemaining() const {
    return Helper::ConvertSecondsToDateTimeFormat(3, cdTime).value_or(std::string());
}

std::optional<std::string> CoolDown::GetCdTimeRemaining(int type) const {
    return Helper::ConvertSecondsToDateTimeFormat(type, cdTime);
}

std::string CoolDown::SecondsText(double seconds) {
    char buffer[kTextSize];
    return std::string(FormatSeconds(seconds, buffer));
}

std::optional<double> CoolDown::ReadSeconds(std::string_view text) {
    text = Trimmed(text);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = engine::FloatFromChars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string CoolDown::MomentText(std::int64_t utcTicks) {
    char buffer[kTextSize];
    return std::string(FormatMoment(utcTicks, buffer));
}

std::optional<std::int64_t> CoolDown::ReadMoment(std::string_view text) {
    text = Trimmed(text);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) & kTicksMask);
    if (ticks > WallClock::kMaxTicks) {
        return std::nullopt;
    }
    return ticks;
}

}  // namespace game
