/*
 * Turns the level table's JSON into LevelRow values, or into one error that names the file and,
 * for a bad row, its place. Load reads the text and hands it to Parse, which takes each row
 * through ReadRow for presence and type, then RowFault for limits, then a check of its number
 * against its place. Work stops at the first fault and the rows read so far are dropped, so a
 * result holds either the whole table or an error.
 */
#include "game/content/maps/LevelRows.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/runtime/Resources.h"

namespace game::content {
namespace {

using nlohmann::json;

constexpr std::string_view kFile = "data/levels.json";
// ReadHazards spells these names out again in its message, so a change here needs one there.
constexpr std::string_view kHazards[] = {"chasm", "lava", "lavariver", "pit", "rbridge", "river", "water"};
// The attempt is mixed into the seed as seed × 1000 + attempt; past this the product would leave 64 bits.
constexpr std::uint64_t kLargestSeed = std::numeric_limits<std::uint64_t>::max() / 1000 - 1;

bool KnownHazard(std::string_view name) {
    for (std::string_view h : kHazards) {
        if (h == name) {
            return true;
        }
    }
    return false;
}

// An empty string means the value is in range, both ends included; First relies on that.
std::string Range(std::string_view what, int value, int low, int high) {
    if (value >= low && value <= high) {
        return {};
    }
    return std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + "…" +
           std::to_string(high);
}

// The first fault of a list of checks, or empty.
std::string First(std::initializer_list<std::string> faults) {
    // The strings are all built before the call, so each check has already run; their order only
    // decides which fault is reported.
    for (const std::string& f : faults) {
        if (!f.empty()) {
            return f;
        }
    }
    return {};
}

// Reads one whole number member; false (with the fault) when it is missing or not one.
bool ReadInt(const json& row, const char* key, int& out, std::string& fault) {
    auto it = row.find(key);
    // The limits are compared on the JSON value before get<int>, which would narrow without a
    // word: 4294967297 would turn into 1. A value written 3.0 is refused too, since the parser
    // keeps it as a floating-point number.
    if (it == row.end() || !it->is_number_integer() || *it < std::numeric_limits<int>::min() ||
        *it > std::numeric_limits<int>::max()) {
        fault = std::string("needs a whole number '") + key + "'";
        return false;
    }
    out = it->get<int>();
    return true;
}

bool ReadSeekers(const json& row, LevelRow& r, std::string& fault) {
    auto it = row.find("seekers");
    if (it == row.end() || !it->is_array()) {
        fault = "needs 'seekers', a list of seeker kinds 1…6";
        return false;
    }
    // An empty list gets through here and is refused later by RowFault. Order and repeats are
    // kept, one entry for each seeker.
    for (const json& k : *it) {
        // The type is tested first because JSON values of different types still compare, by an
        // order of types, rather than failing.
        if (!k.is_number_integer() || k < 1 || k > 6) {
            fault = "seeker kinds are 1…6, has " + k.dump();
            return false;
        }
        r.seekers.push_back(k.get<int>());
    }
    return true;
}

bool ReadHazards(const json& row, LevelRow& r, std::string& fault) {
    auto it = row.find("hazards");
    if (it == row.end() || !it->is_object()) {
        fault = "needs 'hazards', an object of counts by name";
        return false;
    }
    // An empty object is accepted and means no hazards; only leaving the member out is a fault.
    for (const auto& [name, count] : it->items()) {
        if (!KnownHazard(name) || !count.is_number_integer() || count < 1 || count > 9) {
            fault = "hazard '" + name + "' " + count.dump() +
                    ": known are chasm, lava, lavariver, pit, rbridge, river, water, each 1…9";
            return false;
        }
        r.hazards[name] = count.get<int>();
    }
    return true;
}

// Gives no fault text of its own; ReadWords supplies it. An empty list is fine, and an entry that
// is not a string equals neither word and so is refused. The order is kept, and the placer works
// through the patrols in that order.
bool ReadPatrols(const json& list, LevelRow& r) {
    if (!list.is_array()) {
        return false;
    }
    for (const json& p : list) {
        if (p != "sentry" && p != "guard") {
            return false;
        }
        r.patrols.push_back(p == "sentry" ? Patrol::Sentry : Patrol::Guard);
    }
    return true;
}

bool ReadWords(const json& row, LevelRow& r, std::string& fault) {
    auto style = row.find("style");
    if (style == row.end() || !style->is_string() ||
        (*style != "rooms" && *style != "bands" && *style != "arena")) {
        fault = "needs 'style': rooms, bands or arena";
        return false;
    }
    r.style = *style == "rooms" ? LevelStyle::Rooms : *style == "bands" ? LevelStyle::Bands : LevelStyle::Arena;
    auto bonus = row.find("bonus");
    // The three members are looked up first and judged in the chain below, so one fault is
    // reported at a time: bonus, then patrols, then seed. ReadPatrols fills the row inside its
    // condition, so a bad seed leaves patrols already filled in a row that Parse then discards.
    auto patrols = row.find("patrols");
    auto seed = row.find("seed");
    if (bonus == row.end() || !bonus->is_boolean()) {
        fault = "needs 'bonus', true or false";
    } else if (patrols == row.end() || !ReadPatrols(*patrols, r)) {
        fault = "needs 'patrols', a list of \"sentry\" and \"guard\"";
    } else if (seed == row.end() || !seed->is_number_unsigned() || seed->get<std::uint64_t>() > kLargestSeed) {
        fault = "needs 'seed', a whole number from 0";
    } else {
        r.bonus = bonus->get<bool>();
        r.seed = seed->get<std::uint64_t>();
        return true;
    }
    return false;
}

bool ReadRow(const json& row, LevelRow& r, std::string& fault) {
    if (!row.is_object()) {
        fault = "is not an object";
        return false;
    }
    // The chain stops at the first reader that fails, so a later one cannot overwrite its fault.
    return ReadInt(row, "level", r.level, fault) && ReadInt(row, "width", r.width, fault) &&
           ReadInt(row, "height", r.height, fault) && ReadInt(row, "keys", r.keys, fault) &&
           ReadInt(row, "raised", r.raised, fault) && ReadInt(row, "obstacles", r.obstacles, fault) &&
           ReadInt(row, "gold", r.gold, fault) && ReadInt(row, "gap", r.gap, fault) &&
           ReadInt(row, "pickups", r.pickups, fault) && ReadSeekers(row, r, fault) &&
           ReadHazards(row, r, fault) && ReadWords(row, r, fault);
}

}  // namespace

// Returns an empty string for a row within the limits. It needs no JSON, so it repeats the checks
// on seeker kinds and hazards for rows filled in some other way.
std::string RowFault(const LevelRow& row) {
    if (row.seekers.empty()) {
        return "has no seekers";
    }
    for (int k : row.seekers) {
        if (k < 1 || k > 6) {
            return "seeker kinds are 1…6, has " + std::to_string(k);
        }
    }
    for (const auto& [name, count] : row.hazards) {
        if (!KnownHazard(name) || count < 1 || count > 9) {
            return "hazard '" + name + "' × " + std::to_string(count) + " is not one the generator lays";
        }
    }
    if (row.seed > kLargestSeed) {
        return "seed " + std::to_string(row.seed) + " is too large";
    }
    // At least one key is required because the placer draws Below(keys) on rows with raised floor,
    // and that draw needs 1 or more.
    return First({Range("level", row.level, 1, 9999), Range("width", row.width, 12, 20),
                  Range("height", row.height, 16, 32), Range("keys", row.keys, 1, 9),
                  Range("raised", row.raised, 0, 9), Range("obstacles", row.obstacles, 0, 20),
                  Range("gold", row.gold, 0, 1000000), Range("gap", row.gap, 1, 3),
                  Range("pickups", row.pickups, 0, 100)});
}

LevelRows LevelRows::Parse(std::string_view text, std::string_view file) {
    LevelRows out;
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends in the same error as a wrong shape.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto list = root.is_object() ? root.find("levels") : root.end();
    if (!root.is_object() || list == root.end() || !list->is_array() || list->empty()) {
        out.error = std::string(file) + ": needs {\"levels\": [row, ...]}";
        return out;
    }
    for (const json& row : *list) {
        // Counts from 1. A fault ends the loop, so the rows kept so far always match the place in
        // the list.
        const int n = static_cast<int>(out.rows.size()) + 1;
        LevelRow r;
        std::string fault;
        // The order matters: RowFault overwrites fault, so it runs only after ReadRow succeeds,
        // and the number is compared only when both found nothing. A third row with level 4 is
        // reported as "level 3: is numbered 4".
        if (ReadRow(row, r, fault) && (fault = RowFault(r)).empty() && r.level != n) {
            fault = "is numbered " + std::to_string(r.level) + "; rows are numbered 1, 2, ... in order";
        }
        if (!fault.empty()) {
            out.error = std::string(file) + ": level " + std::to_string(n) + ": " + fault;
            // Drops the good rows before the bad one, so a caller never gets part of a table.
            out.rows.clear();
            return out;
        }
        out.rows.push_back(std::move(r));
    }
    return out;
}

LevelRows LevelRows::Load() {
    const auto text = engine::Resources::ReadText(std::string(kFile));
    if (!text) {
        LevelRows out;
        out.error = std::string(kFile) + ": cannot be read";
        return out;
    }
    return Parse(*text, kFile);
}

}  // namespace game::content
