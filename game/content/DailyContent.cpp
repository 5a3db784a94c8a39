/*
 * Turns a date into a playable map: a seed is picked, DailyLevel makes the level's text from it,
 * MapLoader parses the text, and a template that builds the map is registered with Resources. The
 * same generation serves to check a listed day before it is offered, by comparing hashes. The
 * functions share g_data, which Data() fills on first use and ForgetDailyData empties.
 * PlayTodaysDaily runs the whole path, from the offer through BeginDaily to the reload of the play
 * scene.
 */
#include "game/content/DailyContent.h"

#include <map>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Resources.h"
#include "game/content/LevelContent.h"
#include "game/content/maps/DailyLevel.h"
#include "game/content/maps/MapLoader.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/MapKeys.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/WallClock.h"

namespace game::content {
namespace {

// Passed to the parser beside text made in memory; nothing here opens a file at this path.
constexpr std::string_view kDailyFile = "maps/Daily.tmj";

struct DailyData {
    bool read = false;
    LevelRows rows;
    DailyList list;
    // What each day of the device offered, worked out once.
    std::map<CalendarDate, std::optional<CalendarDate>> offers;
    // Null until a BeginDaily succeeds. The registered template holds its own shared pointer to
    // the same map.
    std::shared_ptr<const MapData> registered;
};

DailyData g_data;

DailyData& Data() {
    DailyData& data = g_data;
    if (!data.read) {
        // Set before loading, so a failed load is warned about once and not tried again until
        // ForgetDailyData.
        data.read = true;
        data.rows = LevelRows::Load();
        if (!data.rows) {
            engine::LogWarning("Daily: " + data.rows.error + "; no day's level can be made");
        }
        data.list = DailyList::Load();
        if (!data.list) {
            engine::LogWarning("Daily: " + data.list.error + "; no day's level is offered");
        }
    }
    return data;
}

// Weekday() must count from Monday as 0: 2027-01-04 gives index 0, "Monday".
std::string_view WeekdayName(CalendarDate d) {
    static constexpr std::string_view kNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                   "Friday", "Saturday", "Sunday"};
    return kNames[d.Weekday()];
}

std::string_view StyleName(LevelStyle style) {
    return style == LevelStyle::Rooms ? "rooms" : style == LevelStyle::Bands ? "bands" : "arena";
}

// The seed is compared before the hash because a reroll may play a listed date from another seed,
// and the list's result says nothing about that level.
std::string Proof(const DailyEntry* e, const DailyLevel& level) {
    if (e == nullptr || e->seed != level.seed) {
        return "not proven";
    }
    if (e->mapHash != level.hash) {
        return "proven for another map (" + e->mapHash + ")";
    }
    return e->won ? "proven: won at attempt " + std::to_string(e->attempts)
                  : "proven: lost at each of " + std::to_string(e->attempts) + " attempts";
}

}  // namespace

// The steps that can fail come before the first change, so a false return leaves the earlier map,
// its registration and the profile's daily state as they were.
bool BeginDaily(CalendarDate date, CalendarDate playedAs, std::optional<int> reroll) {
    DailyData& data = Data();
    const DailyEntry* listed = data.list.Find(date);
    // The test is whether a reroll was given, not its value: reroll 0 takes DailySeed(date, 0)
    // even when the list names another seed.
    const std::uint64_t seed = reroll ? DailySeed(date, *reroll) : listed != nullptr ? listed->seed : DailySeed(date, 0);
    const DailyLevel level = DailyLevel::Make(data.rows.rows, date, seed);
    if (!level) {
        engine::LogError("Daily: " + date.ToString() + ": no level can be made (" + level.level.error + ")");
        return false;
    }
    MapResult map = MapLoader::Parse(level.level.text, kDailyFile);
    if (!map) {
        engine::LogError("Daily: " + date.ToString() + ": the level made cannot be read (" + map.error + ")");
        return false;
    }
    data.registered = map.map;
    engine::Resources::Register(DailyMapResourcePath(),
                                engine::Template{"Daily", [m = map.map](engine::GameObject& root) {
                                                     MapLoader::Build(root, m);
                                                 }});
    ProfileManager::BeginDaily(playedAs, level.row.level);
    engine::Log("Daily: " + date.ToString() + " (" + std::string(WeekdayName(date)) + "), tier " +
                std::to_string(level.row.level) + ", " + std::string(StyleName(level.row.style)) + ", seed " +
                std::to_string(seed) + ", map " + level.hash + "; " + Proof(listed, level) +
                (playedAs == date ? std::string() : "; played for " + playedAs.ToString()));
    return true;
}

std::optional<CalendarDate> OfferedDay(CalendarDate today) {
    DailyData& data = Data();
    // A day found to offer nothing is stored too, so the level is not made again and the warning
    // is not repeated.
    if (auto it = data.offers.find(today); it != data.offers.end()) {
        return it->second;
    }
    std::optional<CalendarDate> offered;
    if (const DailyEntry* e = data.list.Offered(today)) {
        const DailyLevel level = DailyLevel::Make(data.rows.rows, e->date, e->seed);
        if (level && level.hash == e->mapHash) {
            offered = e->date;
        } else {
            // Proven is what the bot played: a generator that now makes something else offers nothing.
            engine::LogWarning("Daily: the level of " + e->date.ToString() + " is not the one proven (map " +
                               (level ? level.hash : level.level.error) + ", proven " + e->mapHash +
                               "); no day's level today");
        }
    }
    data.offers[today] = offered;
    return offered;
}

std::optional<int> OfferedTier(CalendarDate today) {
    const std::optional<CalendarDate> day = OfferedDay(today);
    // Looked up by the offered day, which need not be `today`.
    const DailyEntry* entry = day ? Data().list.Find(*day) : nullptr;
    return entry != nullptr ? std::optional<int>(entry->tier) : std::nullopt;
}

CalendarDate Today() {
    return CalendarDate::Local(WallClock::Now());
}

bool PlayTodaysDaily() {
    // Read once, so the offer and the day the win counts for agree even if midnight passes in
    // between.
    const CalendarDate today = Today();
    const std::optional<CalendarDate> day = OfferedDay(today);
    if (!day || !BeginDaily(*day, today)) {
        return false;
    }
    // Reached only once the new map is registered; a refusal above leaves the running scene's
    // objects alone.
    InGameObjectsManager::Instance()->DestroyAllInGameObjects();
    FlowLinks::ReloadPlayScene(true);
    return true;
}

std::shared_ptr<const MapData> DailyMap() {
    return Data().registered;
}

// Goes through the whole of BeginDaily, so the profile is set to play `date` as well, counted for
// that same date.
void ShowDailyPreview(CalendarDate date, std::optional<int> reroll) {
    if (BeginDaily(date, date, reroll)) {
        ShowLevelPreview(kDailyPreview);
    }
}

void ForgetDailyData() {
    // Replacing the struct clears `read`, so the next Data() call loads afresh. DailyMap() then
    // gives nullptr until another BeginDaily succeeds.
    g_data = DailyData{};
}

}  // namespace game::content
