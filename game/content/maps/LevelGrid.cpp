/*
 * Answers where a walker can stand and step on a tile map, how far each cell is on foot and which
 * cells a watcher sees. The constructor measures the ramps once; Step then compares the heights of
 * two tiles at their shared edge, so a ramp of any length joins floor to raised ground. The
 * searches rest on Step, the watching on SightClear. Obstacles are stored apart from the tile
 * kinds, so a question can be asked with or without them.
 */
#include "game/content/maps/LevelGrid.h"

#include <cmath>
#include <algorithm>
#include <utility>

namespace game::content {

LevelGrid::LevelGrid(int w, int h, std::vector<Tile> kinds)
    : w_(w),
      h_(h),
      kind_(std::move(kinds)),
      obstacle_(kind_.size(), 0),
      rampStep_(kind_.size(), 0),
      rampRun_(kind_.size(), 1) {
    MeasureRamps();
}

bool LevelGrid::Blocked(Cell c, bool obstacles) const {
    // Outside the map counts as blocked, so callers can probe past the border, and the lookups
    // below run only for cells inside.
    if (!Inside(c)) {
        return true;
    }
    const Tile k = At(c);
    return k == Tile::Wall || IsDeadlyTile(k) || (obstacles && obstacle_[Index(c)] != 0);
}

void LevelGrid::MeasureRamps() {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const Cell c{x, y};
            const Tile k = At(c);
            const Cell up = Uphill(k);
            if (!IsRampTile(k) || (Inside({x - up.x, y - up.y}) && At({x - up.x, y - up.y}) == k)) {
                continue;  // not a ramp, or not the low end of its run
            }
            // Collected from the low end upward. Three RampE tiles at x = 3, 4 and 5 get steps 0,
            // 1 and 2 and a run of 3; x = 2 must then be floor and x = 6 raised.
            std::vector<Cell> run{c};
            while (Inside(run.back() + up) && At(run.back() + up) == k) {
                run.push_back(run.back() + up);
            }
            for (std::size_t i = 0; i < run.size(); ++i) {
                rampStep_[Index(run[i])] = static_cast<int>(i);
                rampRun_[Index(run[i])] = static_cast<int>(run.size());
            }
            const Cell low{x - up.x, y - up.y}, high = run.back() + up;
            const bool lowOk = Inside(low) && At(low) == Tile::Floor;
            const bool highOk = Inside(high) && At(high) == Tile::Raised;
            // Counted once a run, however many of its ends are wrong.
            brokenRamps_ += lowOk && highOk ? 0 : 1;
        }
    }
}

// The height of the side of c that faces d, as a fraction from 0 (floor) to 1 (raised). The middle
// tile of a three-tile ramp has step 1, so its low side is at 1/3 and its high side at 2/3. The
// low side of the first tile is 0/3 and has to equal the floor's 0/1.
LevelGrid::Edge LevelGrid::EdgeHeight(Cell c, Cell d) const {
    const Tile k = At(c);
    if (k == Tile::Floor) {
        return {true, {0, 1}};
    }
    if (k == Tile::Raised) {
        return {true, {1, 1}};
    }
    if (!IsRampTile(k)) {
        return {};
    }
    const Cell up = Uphill(k);
    const int step = rampStep_[Index(c)], run = rampRun_[Index(c)];
    if (d == up) {
        return {true, {step + 1, run}};
    }
    if (d.x == -up.x && d.y == -up.y) {
        return {true, {step, run}};
    }
    return {};  // a ramp's sides are edges
}

bool LevelGrid::Step(Cell from, Cell d, bool obstacles) const {
    const Cell to = from + d;
    // Only the target is tested for being inside and free; the caller must start from a cell of
    // the grid.
    if (Blocked(to, obstacles)) {
        return false;
    }
    const Tile here = At(from), there = At(to);
    if (here == there && (here == Tile::Floor || here == Tile::Raised)) {
        return true;
    }
    // The second tile is asked about the same edge from its own side, hence the reversed
    // direction. Floor next to raised ground gives 0 against 1 and is refused.
    const Edge a = EdgeHeight(from, d), b = EdgeHeight(to, {-d.x, -d.y});
    return a.open && b.open && a.height == b.height;
}

Reach LevelGrid::Distances(Cell start, const CellSet* avoid, bool obstacles) const {
    Reach reach;
    reach.width = w_;
    reach.steps.assign(kind_.size(), -1);
    // A start that is blocked or to be avoided reaches nothing, not even itself.
    if (Blocked(start, obstacles) || (avoid != nullptr && avoid->Has(start))) {
        return reach;
    }
    reach.steps[Index(start)] = 0;
    reach.order.push_back(start);
    // A breadth-first search in which reach.order is both the queue and the result. Cells enter it
    // by rising step count, so the first visit to a cell is by a shortest way.
    for (std::size_t next = 0; next < reach.order.size(); ++next) {
        const Cell c = reach.order[next];
        for (const Cell& d : kNeighbours) {
            const Cell n = c + d;
            // Step has to come first: it refuses cells outside the map, for which the index would
            // be wrong.
            if (!Step(c, d, obstacles) || reach.steps[Index(n)] >= 0 || (avoid != nullptr && avoid->Has(n))) {
                continue;
            }
            reach.steps[Index(n)] = reach.steps[Index(c)] + 1;
            reach.order.push_back(n);
        }
    }
    return reach;
}

bool LevelGrid::CanStep(Cell c) const {
    for (const Cell& d : kNeighbours) {
        if (Step(c, d, true)) {
            return true;
        }
    }
    return false;
}

bool LevelGrid::ClearOfHazards(double px, double py, double radius) const {
    const int y0 = static_cast<int>(std::floor(py - radius)), y1 = static_cast<int>(std::floor(py + radius));
    const int x0 = static_cast<int>(std::floor(px - radius)), x1 = static_cast<int>(std::floor(px + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!Hazard({x, y})) {
                continue;
            }
            // The tile's nearest point to the given one. From (2.5, 2.5) to the tile at (3, 2) it
            // is (3, 2.5), 0.5 away, so a radius of 0.6 fails and 0.5 just passes.
            const double nx = std::fmin(std::fmax(px, x), x + 1), ny = std::fmin(std::fmax(py, y), y + 1);
            if ((nx - px) * (nx - px) + (ny - py) * (ny - py) < radius * radius) {
                return false;
            }
        }
    }
    return true;
}

bool LevelGrid::SightClear(double ax, double ay, double bx, double by) const {
    const int n = std::max(1, static_cast<int>(Hypot(bx - ax, by - ay) / 0.05));
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const Cell c{static_cast<int>(std::floor(ax + (bx - ax) * t)),
                     static_cast<int>(std::floor(ay + (by - ay) * t))};
        // Only walls stop sight; holes, liquids, raised ground and obstacles do not, and neither
        // do samples outside the map.
        if (Inside(c) && At(c) == Tile::Wall) {
            return false;
        }
    }
    return true;
}

int LevelGrid::Level(Cell c) const {
    const Tile k = At(c);
    // Ramps get -1 because they belong to neither height.
    return k == Tile::Floor ? 0 : k == Tile::Raised ? 1 : -1;
}

CellSet LevelGrid::WatchedBy(double sx, double sy, double reach) const {
    // The tile's centre and four points near its corners; one of them in sight is enough for the
    // whole tile.
    static constexpr double kProbes[5][2] = {{0.5, 0.5}, {0.15, 0.15}, {0.15, 0.85}, {0.85, 0.15}, {0.85, 0.85}};
    const int own = Level({static_cast<int>(sx), static_cast<int>(sy)});
    CellSet seen(w_, h_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const Cell c{x, y};
            // Blocked ground gets -2 to tell it from a ramp's -1. Obstacles are left out, so a
            // tile under one can still be watched.
            const int level = Blocked(c, false) ? -2 : Level(c);
            // A watcher on the floor does not see raised tiles, nor the other way round. Ramps are
            // seen from both heights, and a watcher on a ramp sees both.
            if (level == -2 || (own >= 0 && level >= 0 && level != own)) {
                continue;
            }
            for (const auto& probe : kProbes) {
                const double px = x + probe[0], py = y + probe[1];
                // The distance is tested first, which spares the sampling along the line for tiles
                // out of reach.
                if (Hypot(px - sx, py - sy) <= reach && SightClear(sx, sy, px, py)) {
                    seen.Add(c);
                    break;
                }
            }
        }
    }
    return seen;
}

}  // namespace game::content
