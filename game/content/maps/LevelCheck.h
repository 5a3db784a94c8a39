#pragma once
// What every candidate level must pass before the generator keeps it: the map checker's rules
// (tools/mapgen/mapcheck.py) on a laid-out level. Objects clear of walls, deadly ground and obstacles;
// every key in order and then the door, and every gold pick-up, reachable on foot from the hider's spawn
// with obstacles in the way; no seeker within 6 units of the hider and each with somewhere to walk;
// sentries and guards from level 20 on, out of the hider's start and (guards) on open ground of one
// height; ramps that lead from floor up to raised floor; and on levels 1–4 the teaching rules, among them
// a way to every key and the door that stays out of the Enemy1 guards' sight. The file's format needs no
// check here: the writer makes it.
#include <string>
#include <vector>

#include "game/content/maps/LevelLayout.h"
#include "game/content/maps/LevelPlacer.h"

namespace game::content {

// The faults of a candidate level; empty when it passes.
std::vector<std::string> CheckLevel(const LevelLayout& layout, const LevelObjects& objects);

}  // namespace game::content
