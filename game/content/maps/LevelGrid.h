#pragma once
// The tile grid as the walking hider sees it, for the level generator and its checks: which tiles block,
// which neighbours connect (floor and raised floor only along a ramp, in the ramp's direction), walking
// distances, lines of sight and the tiles a standing seeker watches. Tile coordinates throughout: x across,
// y down the map, a tile's centre at (x + 0.5, y + 0.5).
#include <vector>

#include "game/content/maps/LevelCells.h"

namespace game::content {

// Walking distances in steps from one tile, and the order the tiles were reached in (nearest first, each
// distance's tiles in the order the search met them).
struct Reach {
    int width = 0;
    std::vector<int> steps;  // per tile, −1 where it cannot be reached
    std::vector<Cell> order;
    bool Has(Cell c) const { return Inside(c) && steps[Index(c)] >= 0; }
    int operator[](Cell c) const { return steps[Index(c)]; }
    bool Empty() const { return order.empty(); }

  private:
    bool Inside(Cell c) const {
        return c.x >= 0 && c.y >= 0 && c.x < width && static_cast<std::size_t>(c.y * width + c.x) < steps.size();
    }
    std::size_t Index(Cell c) const { return static_cast<std::size_t>(c.y * width + c.x); }
};

class LevelGrid {
  public:
    // A w × h grid of the given kinds (row-major, row 0 at the top) with no obstacles; ramps measured.
    LevelGrid(int w, int h, std::vector<Tile> kinds);

    int width() const { return w_; }
    int height() const { return h_; }
    bool Inside(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < w_ && c.y < h_; }
    Tile At(Cell c) const { return kind_[Index(c)]; }
    void SetObstacle(Cell c) { obstacle_[Index(c)] = 1; }

    // Walls, deadly ground, outside the map and (when counted) obstacles stop the hider.
    bool Blocked(Cell c, bool obstacles = true) const;
    // What kills or stops the hider when stood on: everything blocking but obstacles.
    bool Hazard(Cell c) const { return Blocked(c, false); }
    // Ramp runs that do not lead from floor at their low end up to raised floor at their high end.
    int BrokenRamps() const { return brokenRamps_; }

    // Steps from start to every tile it reaches, never entering `avoid`; empty when start itself is
    // blocked or avoided.
    Reach Distances(Cell start, const CellSet* avoid = nullptr, bool obstacles = true) const;
    // Whether the hider could take any step from c.
    bool CanStep(Cell c) const;

    // A disc at tile coordinates (px, py) touches no wall or deadly tile.
    bool ClearOfHazards(double px, double py, double radius) const;
    // No wall on the segment between two points (sampled every 0.05 tiles).
    bool SightClear(double ax, double ay, double bx, double by) const;
    // Tiles a seeker standing at (sx, sy), looking any way, sees the hider's centre on: a point of the tile
    // within `reach` with a clear line to it. Tiles a floor above or below it are out of its sight.
    CellSet WatchedBy(double sx, double sy, double reach) const;

  private:
    // A height at a tile's edge as a fraction of the one-unit rise (ramp runs split it evenly).
    struct Height {
        int num = 0, den = 1;
        bool operator==(const Height& o) const { return num * o.den == o.num * den; }
    };
    struct Edge {
        bool open = false;
        Height height;
    };
    std::size_t Index(Cell c) const { return static_cast<std::size_t>(c.y * w_ + c.x); }
    void MeasureRamps();
    Edge EdgeHeight(Cell c, Cell d) const;
    bool Step(Cell from, Cell d, bool obstacles) const;
    // 0 floor, 1 raised floor, −1 neither (ramps belong to both).
    int Level(Cell c) const;

    int w_ = 0, h_ = 0;
    std::vector<Tile> kind_;
    std::vector<std::uint8_t> obstacle_;
    std::vector<int> rampStep_, rampRun_;  // a ramp tile's place in its run, and the run's length
    int brokenRamps_ = 0;
};

}  // namespace game::content
