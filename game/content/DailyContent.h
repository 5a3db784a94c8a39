#pragma once
// The day's level in the game: made by the level generator for a date (DailyLevel), registered under
// DailyMapResourcePath() and played through the normal play loop with the profile told which day it counts
// for. Offered to the player only when the list of proven days has it as won and the generator still makes
// exactly the level that was proven.
#include <memory>
#include <optional>

#include "game/content/maps/MapData.h"
#include "game/core/CalendarDate.h"

namespace game::content {

// Makes `date`'s level from the seed the list of proven days gives the date (its first seed when it is not
// listed), or from its `reroll`th seed when one is given; registers it under DailyMapResourcePath() and has
// the profile play it, its win counted for `playedAs`. One log line says which level it is:
//   Daily: 2027-01-04 (Monday), tier 12, rooms, seed 2027010400, map 0123456789abcdef; proven: won at attempt 1
// False, logged as an error, when the level cannot be made.
bool BeginDaily(CalendarDate date, CalendarDate playedAs, std::optional<int> reroll = std::nullopt);

// The listed day whose level the game offers on `today` (DailyList::Offered), once the generator has made
// its level again and found it to be the one the bot proved; nothing otherwise. Worked out once a day.
std::optional<CalendarDate> OfferedDay(CalendarDate today);
// The tier (the level whose row it is built on) of the level OfferedDay offers on `today`; nothing when none is.
std::optional<int> OfferedTier(CalendarDate today);
// The device's local date.
CalendarDate Today();

// Today's offered level, played at once: begun for today and the play scene reloaded, where it starts by
// itself. False, and nothing changed, when nothing is offered today.
bool PlayTodaysDaily();

// The map registered last under DailyMapResourcePath(), or nullptr before any.
std::shared_ptr<const MapData> DailyMap();

// Loads the map preview of `date`'s level (made as BeginDaily makes it).
void ShowDailyPreview(CalendarDate date, std::optional<int> reroll = std::nullopt);

// Forgets the rows, the list and the offers read so far (tests that change the assets).
void ForgetDailyData();

}  // namespace game::content
