/*
 * Keeps a win streak as one text in the settings store. Load reads and checks that text, Won moves
 * the record forward and saves it, and StreakOn judges it against a given day without changing it.
 * Load has to run before the first Won, because Won writes over whatever the key holds.
 */
#include "game/profile/DailyProgress.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Log.h"
#include "game/core/ConfigKeys.h"
#include "game/profile/KeptAside.h"

namespace game {

using Json = nlohmann::json;

std::optional<DailyProgress> DailyProgress::FromJsonString(std::string_view text, std::string* error) {
    const auto fail = [error](const char* why) -> std::optional<DailyProgress> {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    // With exceptions off, broken JSON yields a discarded value, which is no object either, so the
    // next check catches both.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) {
        return fail("not a JSON object");
    }
    const auto last = root.find("last");
    const auto streak = root.find("streak");
    if (last == root.end() || !last->is_string()) {
        return fail("no \"last\" day");
    }
    const std::optional<CalendarDate> day = CalendarDate::Parse(last->get<std::string>());
    if (!day) {
        return fail("\"last\" is not a date YYYY-MM-DD");
    }
    // Checked in 64 bits before the cast to int: 2147483648 is refused instead of wrapping.
    if (streak == root.end() || !streak->is_number_integer() || streak->get<std::int64_t>() < 1 ||
        streak->get<std::int64_t>() > std::numeric_limits<int>::max()) {
        return fail("\"streak\" is not a whole number from 1");
    }
    DailyProgress record;
    record.last_ = day;
    record.streak_ = static_cast<int>(streak->get<std::int64_t>());
    return record;
}

std::string DailyProgress::ToJsonString() const {
    if (!last_) {
        return {};
    }
    return "{\"last\":\"" + last_->ToString() + "\",\"streak\":" + std::to_string(streak_) + "}";
}

void DailyProgress::Load() {
    *this = DailyProgress();
    engine::SettingsStore& store = engine::SettingsStore::Get();
    if (!store.HasKey(ConfigKeys::Daily)) {
        return;
    }
    // An integer under the key reads as an empty text: unreadable too.
    const std::string text = store.GetString(ConfigKeys::Daily);
    std::string reason;
    if (std::optional<DailyProgress> read = FromJsonString(text, &reason)) {
        *this = *read;
        return;
    }
    // Copied aside before the key is deleted, so a stop between the two steps cannot lose the
    // text.
    const KeptAside kept = KeepAside(ConfigKeys::DailyCorrupt, text, kKeptCorrupt);
    store.DeleteKey(ConfigKeys::Daily);
    engine::LogWarning("Daily: the stored days won cannot be read (" + reason + "); kept them under \"" +
                       kept.key + "\" and started again with none" +
                       (kept.forgotten.empty() ? std::string() : "; forgot the oldest kept ones (" + kept.forgotten + ")"));
}

void DailyProgress::Won(CalendarDate day) {
    if (last_ && day <= *last_) {
        return;
    }
    // Needs the old last_, so it comes before the assignment below: after 2027-01-04 with streak
    // 3, a win on 01-05 gives 4 and one on 01-07 gives 1.
    streak_ = last_ && last_->Plus(1) == day ? streak_ + 1 : 1;
    last_ = day;
    engine::SettingsStore::Get().SetString(ConfigKeys::Daily, ToJsonString());
    engine::Log("Daily: won " + day.ToString() + ", " + std::to_string(streak_) + " day" +
                (streak_ == 1 ? "" : "s") + " in a row");
}

int DailyProgress::StreakOn(CalendarDate today) const {
    // With last_ at 01-04, the streak shows on 01-04 and 01-05 and is 0 on 01-06. A `today` before
    // last_ gives 0 too.
    if (!last_ || (*last_ != today && last_->Plus(1) != today)) {
        return 0;
    }
    return streak_;
}

}  // namespace game
