/*
 * Walks a JSON tree depth first and holds each number against the first table row whose dotted
 * pattern fits the names leading to it. The walk shares one path vector, which grows by a name on
 * the way down and shrinks on the way back, and it ends at the first fault, returned as a line of
 * text; an empty string means that no fault was found. Numbers without a row either end the walk
 * or, when the caller passes a list, are collected there while the walk goes on.
 */
#include "game/content/TuningRanges.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/runtime/FloatText.h"
#include "engine/runtime/Log.h"
#include "game/core/Tuning.h"

namespace game::content {
namespace {

struct Range {
    // Path of dot-separated names; "*" matches any one name (a character, a seeker kind, an element).
    std::string_view key;
    // Both bounds are inclusive: a range from 0 to 1 accepts 0 and 1 themselves.
    double lo;
    double hi;
    // Tested on the value, not on how it is written: 20.0 passes, 20.5 does not.
    bool whole = false;
};

// Units as the game reads them: world units, seconds, degrees, world units per second.
constexpr Range kRanges[] = {
    {"camera.offset.*", -100, 100},
    {"camera.smoothSpeed", 0.001, 1},
    {"camera.rotation.*", -360, 360},
    {"camera.fieldOfView", 10, 120},
    {"characters.*.moveSpeed", 0.1, 10},
    {"characters.*.turnSpeed", 0.1, 100},
    {"characters.*.radius", 0.05, 1},
    {"characters.*.height", 0.2, 3},
    {"characters.*.rayStart", 0, 3},
    {"seekers.moveSpeed", 0.1, 10},
    {"seekers.turnSpeed", 0.01, 100},
    {"seekers.catchTimeMax", 0.05, 30},
    {"seekers.idleTimeMax", 0, 60},
    {"seekers.idleTimeMaxEnemy1", 0, 60},
    {"seekers.patrolTimeMax", 0, 60},
    {"seekers.rangeCatch", 0.1, 50},
    {"seekers.rangeAngle", 1, 180},
    {"seekers.rangeChase", 0.1, 50},
    {"seekers.patrolRadius", 0.5, 100},
    {"seekers.stoppingDistance", 0, 10},
    {"seekers.lungeSeconds", 0, 10},
    {"seekers.eyeHeight", 0, 5},
    {"seekers.coneStartDistance", 0, 10},
    {"seekers.rayStartHeight", 0, 5},
    {"seekers.coneOpacity", 0, 1},
    {"seekers.kinds.*.agentRadius", 0.05, 2},
    {"seekers.kinds.*.agentHeight", 0.1, 5},
    {"seekers.kinds.*.acceleration", 0.1, 100},
    {"seekers.kinds.*.angularSpeed", 1, 1000},
    {"seekers.kinds.*.shadowRadius", 0, 3},
    {"seekers.kinds.*.conePrecision", 2, 200, true},
    {"seekers.coneEdgeWidth", 0, 1},
    {"seekers.coneEdgeShade", 0, 1},
    {"pickups.*", 0, 1'000'000, true},
    // Patrols: a view fan each (reach, full opening, rays per degree, corner halvings and jump, opacity).
    {"sentries.viewRadius", 0.1, 50},
    {"sentries.viewAngle", 1, 360},
    {"sentries.meshResolution", 0.01, 10},
    {"sentries.edgeResolveIterations", 0, 32, true},
    {"sentries.edgeDstThreshold", 0.001, 10},
    {"sentries.opacity", 0, 1},
    {"sentries.edgeWidth", 0, 1},
    {"sentries.edgeShade", 0, 1},
    {"sentries.turnSpeed", 1, 720},
    {"sentries.blendRate", 0.01, 100},
    {"guards.viewRadius", 0.1, 50},
    {"guards.viewAngle", 1, 360},
    {"guards.meshResolution", 0.01, 10},
    {"guards.edgeResolveIterations", 0, 32, true},
    {"guards.edgeDstThreshold", 0.001, 10},
    {"guards.opacity", 0, 1},
    {"guards.edgeWidth", 0, 1},
    {"guards.edgeShade", 0, 1},
    {"guards.speed", 0.1, 10},
};

// Takes one name off the pattern per turn and compares it with the path entry at the same depth,
// so "seekers.kinds.*.agentRadius" fits seekers, kinds, Enemy1, agentRadius.
bool Matches(std::string_view pattern, const std::vector<std::string>& path) {
    std::size_t i = 0;
    while (!pattern.empty()) {
        const std::size_t dot = pattern.find('.');
        const std::string_view name = pattern.substr(0, dot);
        // The size test comes first because it guards path[i]; a path shorter than the pattern is
        // no match.
        if (i >= path.size() || (name != "*" && name != path[i])) {
            return false;
        }
        ++i;
        // The last name has no dot after it. Without this case npos + 1 would wrap to 0 and the
        // same name would be read again instead of ending the loop.
        pattern = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
    }
    // A path with names left over fails too, so "*" stands for exactly one level: "pickups.*" does
    // not cover a number nested deeper.
    return i == path.size();
}

std::string Number(double value) {
    char buffer[32];
    // Whole values go through an integer so that 1000000 is written out in digits. The 1e15 limit
    // keeps the cast within long long and sends infinity to the other branch.
    const auto end = std::trunc(value) == value && std::abs(value) < 1e15
                         ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr
                         : engine::FloatToChars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, end);
}

std::string Joined(const std::vector<std::string>& path) {
    std::string out;
    for (const std::string& name : path) {
        out += (out.empty() ? "" : ".") + name;
    }
    return out;
}

// The first fault at or below `value`, or empty.
std::string CheckValue(const nlohmann::json& value, std::vector<std::string>& path,
                       std::vector<std::string>* unranged) {
    if (value.is_object() || value.is_array()) {
        std::size_t index = 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++index) {
            // Array elements take their index as name, so "*" matches them as it does object keys.
            // key() may be called on object iterators only.
            path.push_back(value.is_object() ? it.key() : std::to_string(index));
            std::string fault = CheckValue(*it, path, unranged);
            // Popped before the fault is returned, so the path is balanced on every exit; the
            // fault text already holds the full path.
            path.pop_back();
            if (!fault.empty()) {
                return fault;
            }
        }
        return {};
    }
    const Range* range = nullptr;
    for (const Range& r : kRanges) {
        if (Matches(r.key, path)) {
            range = &r;
            break;
        }
    }
    if (!value.is_number()) {
        // Texts (the ad unit ids, the application's names) are checked where they are read.
        if (range == nullptr) {
            // A text, boolean or null without a row passes and is not listed as unranged.
            return {};
        }
        return "tuning " + Joined(path) + " is " + value.dump() + ", not a number from " + Number(range->lo) +
               " to " + Number(range->hi);
    }
    if (range == nullptr) {
        // With a list the walk continues past this number; without one, the first such number is
        // itself the fault.
        if (unranged != nullptr) {
            unranged->push_back(Joined(path));
            return {};
        }
        return "tuning " + Joined(path) + " is " + value.dump() + " and has no range: give it one";
    }
    const double number = value.get<double>();
    const bool inside = std::isfinite(number) && number >= range->lo && number <= range->hi &&
                        (!range->whole || std::trunc(number) == number);
    if (inside) {
        return {};
    }
    // For example, 20.5 at seekers.kinds.Enemy2.conePrecision ends in "is 20.5, outside 2 to 200
    // (a whole number)".
    return "tuning " + Joined(path) + " is " + value.dump() + ", outside " + Number(range->lo) + " to " +
           Number(range->hi) + (range->whole ? " (a whole number)" : "");
}

}  // namespace

std::string TuningRanges::Check(const nlohmann::json& root, std::vector<std::string>* unranged) {
    std::vector<std::string> path;
    return CheckValue(root, path, unranged);
}

std::string TuningRanges::CheckLoaded() {
    std::vector<std::string> unranged;
    std::string fault = Check(Tuning::Root(), &unranged);
    // Logged even when a fault is returned as well; the list then holds just the keys met before
    // that fault.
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
