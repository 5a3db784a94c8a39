/*
 * Tests a candidate level against the rules and gathers a line of text for each breach. Obstacles
 * has to run first, because it marks the obstacles on the checker's own grid and the later walking
 * tests read them there. Walk has to come before Teaching, which relies on the routeOk_ it sets. A
 * fault does not end the run, so one candidate can report several, and the same text can appear
 * more than once.
 */
#include "game/content/maps/LevelCheck.h"

#include <algorithm>
#include <cmath>

namespace game::content {
namespace {

constexpr double kMinSeekerDistance = 6.0;  // world units from the hider's spawn
constexpr double kClearance = 0.35;         // points keep this far from walls and deadly ground
// Makes 4 units in all, measured from the centre of a guard's tile.
constexpr double kGuardSight = 3.5 + 0.5;   // a seeker's sight and the hider's radius
constexpr int kFirstPatrolLevel = 20;

// A position in fractions of a tile, where Cell holds whole tiles; the centre of cell (2, 3) is
// (2.5, 3.5).
struct Point {
    double x, y;  // tile coordinates
};

Point Centre(Cell c) {
    return {c.x + 0.5, c.y + 0.5};
}

double Distance(Point a, Point b) {
    return Hypot(a.x - b.x, a.y - b.y);
}

// The tiles a route's segments pass through, sampled every 0.05 tiles, each once in a row.
std::vector<Cell> RouteCells(const std::vector<Point>& points) {
    std::vector<Cell> cells;
    // Written as k + 1 < size because size - 1 would wrap on an empty route. A route of a single
    // point has no segment and gives no cells.
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const Point a = points[k], b = points[k + 1];
        // At least one step, so two equal points do not divide by zero. From (2.5, 3.5) to (4.5,
        // 3.5) the length 2 gives 40 steps and the cells (2, 3), (3, 3) and (4, 3).
        const int n = std::max(1, static_cast<int>(Hypot(b.x - a.x, b.y - a.y) / 0.05));
        for (int i = 0; i <= n; ++i) {
            // Floor, not a plain cast, so that a point just left of or above the map falls in cell
            // -1 and not in cell 0.
            const Cell c{static_cast<int>(std::floor(a.x + (b.x - a.x) * i / n)),
                         static_cast<int>(std::floor(a.y + (b.y - a.y) * i / n))};
            // Compares with the last cell only, so a route that turns back lists its cells again.
            if (cells.empty() || cells.back() != c) {
                cells.push_back(c);
            }
        }
    }
    return cells;
}

// Holds references to the layout and the objects, which must outlive it, but a grid of its own
// that it may mark.
class Checker {
  public:
    Checker(const LevelLayout& layout, const LevelObjects& objects)
        : layout_(layout), o_(objects), grid_(layout.Grid()), level_(layout.row().level) {}

    std::vector<std::string> Run() {
        Obstacles();
        Patrols();
        Points();
        Walk();
        Teaching();
        return faults_;
    }

  private:
    void Fault(std::string text) { faults_.push_back(std::move(text)); }

    std::vector<Cell> Targets() const {
        std::vector<Cell> t = o_.keys;
        // The door goes last, so a route counts only if it passes the keys in their listed order
        // first.
        t.push_back(o_.door);
        return t;
    }

    // Steps from the hider's spawn through every key and the door, or false.
    bool Route(const CellSet* avoid) const {
        Cell here = layout_.spawn();
        for (const Cell& t : Targets()) {
            // Each leg is a new search from the target before it. Cells in avoid are never
            // entered, so the route also fails when the spawn, a key or the door itself lies in
            // that set.
            if (!grid_.Distances(here, avoid).Has(t)) {
                return false;
            }
            here = t;
        }
        return true;
    }

    void Obstacles() {
        for (const auto& ob : o_.obstacles) {
            if (grid_.Hazard(ob.at)) {
                Fault("an obstacle stands on a wall, hole or deadly ground");
            }
            // Marked even after a fault, so the later tests see every obstacle the level has.
            grid_.SetObstacle(ob.at);
        }
    }

    // Whether any of the points comes within the seekers' distance of the hider's spawn.
    bool NearSpawn(const std::vector<Point>& points) const {
        const Point spawn = Centre(layout_.spawn());
        // The comparison is strict: a point exactly 6 units away passes, and an empty list is
        // never near.
        return std::any_of(points.begin(), points.end(),
                           [&](Point p) { return Distance(p, spawn) < kMinSeekerDistance; });
    }

    void Patrols() {
        for (const auto& s : o_.sentries) {
            if (NearSpawn({Centre(s.at)})) {
                Fault("a sentry comes within 6 units of the hider's spawn");
            }
        }
        for (const auto& g : o_.guards) {
            std::vector<Point> points;
            for (const Cell& c : g.route) {
                points.push_back(Centre(c));
            }
            const std::vector<Cell> cells = RouteCells(points);
            bool raised = false, floor = false;
            for (const Cell& c : cells) {
                // Blocked comes first because it is true outside the grid, where the tile must not
                // be looked up. Ramps are not blocked, so the kind test is what refuses them.
                if (grid_.Blocked(c) || (grid_.At(c) != Tile::Floor && grid_.At(c) != Tile::Raised)) {
                    Fault("a guard's route crosses more than open ground");
                    // One bad cell settles the route, so a long stretch of bad ground gives one
                    // fault and not one a cell.
                    break;
                }
                (grid_.At(c) == Tile::Raised ? raised : floor) = true;
            }
            // Ramps are refused above, so this catches floor and raised tiles that the route
            // crosses directly.
            if (raised && floor) {
                Fault("a guard's route changes height");
            }
            for (const Point& p : points) {
                if (!grid_.ClearOfHazards(p.x, p.y, kClearance)) {
                    Fault("a guard's route point is too close to a wall or deadly ground");
                    break;
                }
            }
            // The route's points alone would miss a guard who passes the spawn between two distant
            // ends, so the cells on the way are added. The points stay in because a route of one
            // point has no cells.
            std::vector<Point> swept = points;
            for (const Cell& c : cells) {
                swept.push_back(Centre(c));
            }
            if (NearSpawn(swept)) {
                Fault("a guard comes within 6 units of the hider's spawn");
            }
        }
        if (level_ < kFirstPatrolLevel && (!o_.sentries.empty() || !o_.guards.empty())) {
            Fault("sentries and guards come at level 20 at the earliest");
        }
    }

    void Placed(Cell c, const char* what) {
        const std::string where = what;
        // The tests form one chain, so an object gets at most one fault from here, named by the
        // first test that hits.
        if (grid_.At(c) == Tile::Wall) {
            Fault(where + " is inside a wall");
        } else if (grid_.Hazard(c)) {
            Fault(where + " is on deadly ground");
        } else if (!grid_.ClearOfHazards(c.x + 0.5, c.y + 0.5, kClearance)) {
            Fault(where + " is too close to a wall or deadly ground");
        } else if (grid_.Blocked(c)) {
            Fault(where + " is under an obstacle");
        }
    }

    void Points() {
        Placed(layout_.spawn(), "the hider's spawn");
        Placed(o_.door, "the door");
        for (const Cell& k : o_.keys) {
            Placed(k, "a key");
        }
        for (const auto& s : o_.seekers) {
            Placed(s.at, "a seeker");
        }
        for (const auto& g : o_.gold) {
            Placed(g.at, "gold");
        }
        for (const auto& s : o_.sentries) {
            Placed(s.at, "a sentry");
        }
    }

    void Walk() {
        if (grid_.BrokenRamps() > 0) {
            Fault("a ramp does not lead from floor up to raised floor");
        }
        // Kept for Teaching, which has no use for a second search when even the plain route fails.
        routeOk_ = Route(nullptr);
        if (!routeOk_) {
            Fault("a key or the door cannot be reached on foot");
        }
        // Gold may be picked up in any order, so one search from the spawn answers for all of it.
        const Reach reach = grid_.Distances(layout_.spawn());
        for (const auto& g : o_.gold) {
            if (!reach.Has(g.at)) {
                Fault("gold cannot be reached on foot");
            }
        }
        for (const auto& s : o_.seekers) {
            if (Distance(Centre(s.at), Centre(layout_.spawn())) < kMinSeekerDistance) {
                Fault("a seeker starts within 6 units of the hider's spawn");
            }
            // A seeker on blocked ground has its fault from Placed already; this one is for
            // seekers on good ground that is shut in.
            if (!grid_.Blocked(s.at) && !grid_.CanStep(s.at)) {
                Fault("a seeker has nowhere to walk");
            }
        }
    }

    // Levels 1–4: one or two keys and exactly one Enemy1 on level 1; two or three keys, Enemy1 guards and at
    // most one other seeker on 2–4; no deadly ground before level 4; a way past every guard out of its sight.
    void Teaching() {
        if (level_ > 4) {
            return;
        }
        const int keys = static_cast<int>(o_.keys.size());
        const auto guards = std::count_if(o_.seekers.begin(), o_.seekers.end(), [](const auto& s) { return s.kind == 1; });
        const auto others = static_cast<long>(o_.seekers.size()) - guards;
        // Level 1 has its own limits, the others share theirs. On level 3, two keys, one Enemy1
        // and two other seekers fail, because others is 2.
        if (level_ == 1 ? (keys < 1 || keys > 2 || guards != 1 || others != 0)
                        : (keys < 2 || keys > 3 || guards < 1 || others > 1)) {
            Fault("the teaching level's keys or seekers are not the teaching ramp's");
        }
        if (level_ < 4 && std::any_of(layout_.tiles().begin(), layout_.tiles().end(), IsDeadlyTile)) {
            Fault("deadly ground comes at level 4 at the earliest");
        }
        // A level with no route at all would fail the hidden route too and report the same trouble
        // twice.
        if (!routeOk_) {
            return;
        }
        // The sight of all Enemy1 seekers is merged into one set, so the route must stay hidden
        // from all of them at once. Other kinds do not count here.
        CellSet watched(layout_.width(), layout_.height());
        for (const auto& s : o_.seekers) {
            if (s.kind == 1) {
                watched.Merge(grid_.WatchedBy(s.at.x + 0.5, s.at.y + 0.5, kGuardSight));
            }
        }
        if (!Route(&watched)) {
            Fault("no way to every key and the door stays out of sight of the Enemy1 guards");
        }
    }

    const LevelLayout& layout_;
    const LevelObjects& o_;
    LevelGrid grid_;
    int level_;
    bool routeOk_ = false;
    std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> CheckLevel(const LevelLayout& layout, const LevelObjects& objects) {
    return Checker(layout, objects).Run();
}

}  // namespace game::content
