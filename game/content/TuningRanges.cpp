/*
 * Walks parsed tuning JSON depth first and holds its numbers to the rows of the tuning tables. The
 * rows are gathered once into one list whose paths are patterns; the walk keeps the names from the
 * root down to the current value and looks up the first row that fits them. The first fault ends
 * the walk and comes back as one line of text, while an empty string means none was found.
 */
#include "game/content/TuningRanges.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/runtime/FloatText.h"
#include "engine/runtime/Log.h"
#include "game/content/HiderContent.h"
#include "game/content/LevelContent.h"
#include "game/content/PlayContent.h"
#include "game/content/SeekerContent.h"
#include "game/core/Tuning.h"
#include "game/core/TuningTable.h"
#include "game/enemy/PatrolTuning.h"
#include "game/enemy/SeekerTuning.h"
#include "game/services/VibrationManager.h"

namespace game::content {
namespace {

// Every row of every tuning table, each section where the file keeps it. A vector's row also stands for each
// of its three numbers ("camera.offset.0" …).
const std::vector<TuningKey>& Keys() {
    // Built on the first call and not changed afterwards, so the row pointers KeyAt() hands out
    // stay valid.
    static const std::vector<TuningKey> keys = [] {
        std::vector<TuningKey> all;
        for (std::vector<TuningKey> table :
             {kCameraTuning.Keys(), kHiderTuning.Keys(), kSeekerTuning.Keys(), kSeekerKindTuning.Keys(),
              kPickupTuning.Keys(), kSentryTuning.Keys(), kGuardTuning.Keys(), kHapticsTuning.Keys()}) {
            for (TuningKey& key : table) {
                if (key.kind == TuningKey::Kind::Vector) {
                    // Pushed before the move below, which empties key.path.
                    all.push_back({key.path + ".*", TuningKey::Kind::Number, key.lo, key.hi});
                }
                all.push_back(std::move(key));
            }
        }
        return all;
    }();
    return keys;
}

// "*" stands for exactly one name: "camera.offset.*" fits camera, offset, 1 but neither camera,
// offset alone nor a path with a fourth name.
bool Matches(std::string_view pattern, const std::vector<std::string>& path) {
    std::size_t i = 0;
    while (!pattern.empty()) {
        const std::size_t dot = pattern.find('.');
        const std::string_view name = pattern.substr(0, dot);
        if (i >= path.size() || (name != "*" && name != path[i])) {
            return false;
        }
        ++i;
        // After the last name npos + 1 would wrap to 0 and give the same text again, so the
        // pattern is emptied by hand to end the loop.
        pattern = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
    }
    return i == path.size();
}

std::string Number(double value) {
    char buffer[32];
    // Whole values print without a fraction (360.0 as "360"); the 1e15 limit keeps the cast within
    // long long.
    const auto end = std::trunc(value) == value && std::abs(value) < 1e15
                         ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr
                         : engine::FloatToChars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string Joined(const std::vector<std::string>& path) {
    std::string out;
    for (const std::string& name : path) {
        out += (out.empty() ? "" : ".") + name;
    }
    return out;
}

// The row for the value at `path`, or none.
const TuningKey* KeyAt(const std::vector<std::string>& path) {
    // The first fitting row wins, so the order of the tables in Keys() decides between overlapping
    // patterns.
    for (const TuningKey& key : Keys()) {
        if (Matches(key.path, path)) {
            return &key;
        }
    }
    return nullptr;
}

std::string RangeText(const TuningKey& key) {
    return Number(key.lo) + " to " + Number(key.hi);
}

// The first fault at or below `value`, or empty.
std::string CheckValue(const nlohmann::json& value, std::vector<std::string>& path,
                       std::vector<std::string>* unranged) {
    // `path` is one buffer shared by the whole recursion: a name is pushed before its child is
    // checked and popped right after, fault or not, so the caller gets it back unchanged.
    const TuningKey* key = KeyAt(path);
    // Only the shape is settled here; the three numbers are checked by the loop below, against the
    // ".*" row Keys() added.
    if (key != nullptr && key->kind == TuningKey::Kind::Vector) {
        if (!value.is_array() || value.size() != 3) {
            return "tuning " + Joined(path) + " is " + value.dump() + ", not three numbers from " + RangeText(*key);
        }
    } else if (key != nullptr && !value.is_number()) {
        return "tuning " + Joined(path) + " is " + value.dump() + ", not a number from " + RangeText(*key);
    }
    if (value.is_object() || value.is_array()) {
        std::size_t index = 0;
        // nlohmann's default objects iterate in key order, so the "first" fault is the first by
        // sorted name, not by place in the file.
        for (auto it = value.begin(); it != value.end(); ++it, ++index) {
            path.push_back(value.is_object() ? it.key() : std::to_string(index));
            std::string fault = CheckValue(*it, path, unranged);
            path.pop_back();
            if (!fault.empty()) {
                return fault;
            }
        }
        return {};
    }
    if (!value.is_number()) {
        // Texts (the ad unit ids, the application's names) are checked where they are read.
        return {};
    }
    if (key == nullptr) {
        // No table has a row for it, so nothing reads it either.
        if (unranged != nullptr) {
            unranged->push_back(Joined(path));
            return {};
        }
        return "tuning " + Joined(path) + " is " + value.dump() + " and has no range: give it one";
    }
    // Both ends of the range are allowed: with 1 to 1000, 1000 passes and 1000.5 does not. A whole
    // row takes 20.0 but refuses 20.5.
    const bool whole = key->kind == TuningKey::Kind::Whole;
    const double number = value.get<double>();
    const bool inside = std::isfinite(number) && number >= key->lo && number <= key->hi &&
                        (!whole || std::trunc(number) == number);
    if (inside) {
        return {};
    }
    return "tuning " + Joined(path) + " is " + value.dump() + ", outside " + RangeText(*key) +
           (whole ? " (a whole number)" : "");
}

}  // namespace

std::string TuningRanges::Check(const nlohmann::json& root, std::vector<std::string>* unranged) {
    std::vector<std::string> path;
    return CheckValue(root, path, unranged);
}

std::string TuningRanges::CheckLoaded() {
    std::vector<std::string> unranged;
    // The walk stops at a fault, so the list holds just the numbers without a row met before it;
    // they are logged even when a fault is returned.
    std::string fault = Check(Tuning::Root(), &unranged);
    if (!unranged.empty()) {
        std::string keys;
        for (const std::string& key : unranged) {
            keys += (keys.empty() ? "" : ", ") + key;
        }
        engine::LogWarning("Tuning: no range is known for " + keys + "; their values are not checked");
    }
    return fault;
}

}  // namespace game::content
