#include "game/content/maps/LevelPlacer.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace game::content {
namespace {

constexpr double kNearSpawn = 7.5;     // wandering seekers start at least this far from the hider
constexpr double kGuardClear = 4.8;    // a teaching guard stands at least this far from every key and the door
constexpr double kWatch = 3.5 + 0.5;   // a seeker's sight and the hider's radius
constexpr double kSentryWatch = 4.5;   // a sentry's fan (4) and the hider's radius: what its sweep may cover
constexpr double kSentryBerth = 2.0;   // the shortest way keeps this much farther from a sentry
constexpr double kGuardBand = 2.0;     // the strip along a guard's route its fan sweeps as it walks
constexpr double kGuardEnd = 4.0;      // how far past each end of its route a guard sees before it turns
constexpr char kCompass[4] = {'N', 'E', 'S', 'W'};
constexpr Cell kCompassStep[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// Degrees clockwise from north to look from tile a at tile b, rounded half to even, 0…359.
double HeadingTo(Cell a, Cell b) {
    const double degrees = std::atan2(b.x - a.x, -(b.y - a.y)) * (180.0 / 3.141592653589793);
    const long whole = std::lrint(degrees);
    return static_cast<double>(((whole % 360) + 360) % 360);
}

// Python's ordering of (score, cell, list of cells) tuples: the score, then the cell, then the list.
bool Before(double sa, Cell ca, const std::vector<Cell>& la, double sb, Cell cb, const std::vector<Cell>& lb) {
    if (sa != sb) {
        return sa < sb;
    }
    if (ca != cb) {
        return ca < cb;
    }
    return la < lb;
}

}  // namespace

LevelPlacer::LevelPlacer(const LevelLayout& layout)
    : layout_(layout),
      row_(layout.row()),
      rng_(layout.rng()),
      grid_(layout.Grid()),
      reach_(grid_.Distances(layout.spawn())),
      used_{layout.spawn()},
      watched_(layout.width(), layout.height()),
      nearUsed_(layout.width(), layout.height()),
      taken_(layout.width(), layout.height()) {}

bool LevelPlacer::Fail(std::string why) {
    failure_ = std::move(why);
    return false;
}

int LevelPlacer::WallsAround(Cell c) const {
    int n = 0;
    for (const Cell& d : kNeighbours) {
        n += layout_.At(c + d) == Tile::Wall ? 1 : 0;
    }
    return n;
}

bool LevelPlacer::HazardNear(Cell c) const {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (IsDeadlyTile(layout_.At(c + Cell{dx, dy}))) {
                return true;
            }
        }
    }
    return false;
}

// Reachable floor (and raised floor) off the doorways and the kept-clear tiles, nearest first.
std::vector<Cell> LevelPlacer::OpenCells(bool raisedToo) const {
    std::vector<Cell> out;
    for (const Cell& c : reach_.order) {
        const Tile k = layout_.At(c);
        if ((k == Tile::Floor || (raisedToo && k == Tile::Raised)) && !layout_.InGap(c) && !layout_.Reserved(c)) {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<LevelObjects> LevelPlacer::Place() {
    LevelObjects out;
    if (!PlaceDoor(out) || !PlaceKeys(out) || !PlaceSeekers(out) || !PlaceGold(out) || !PlaceObstacles(out)) {
        return std::nullopt;
    }
    PlacePatrols(out);
    return out;
}

// ---- Door and keys

// Far from the hider, with a wall at its back.
bool LevelPlacer::PlaceDoor(LevelObjects& out) {
    int far = 0;
    for (const Cell& c : reach_.order) {
        far = std::max(far, reach_[c]);
    }
    bool found = false;
    double bestScore = 0;
    Cell best;
    std::vector<Cell> bestBacks;
    for (const Cell& c : OpenCells(false)) {
        if (reach_[c] < 0.75 * far || HazardNear(c)) {
            continue;
        }
        std::vector<Cell> backs;
        for (const Cell& d : kNeighbours) {
            if (layout_.At(c + d) == Tile::Wall) {
                backs.push_back(d);
            }
        }
        if (backs.empty()) {
            continue;
        }
        const double score = reach_[c] + rng_.Random() * 4;
        if (!found || Before(bestScore, best, bestBacks, score, c, backs)) {
            found = true;
            bestScore = score;
            best = c;
            bestBacks = backs;
        }
    }
    if (!found) {
        return Fail("no place for the door");
    }
    const Cell north{0, -1};
    const bool northWall = std::find(bestBacks.begin(), bestBacks.end(), north) != bestBacks.end();
    const Cell back = northWall ? north : rng_.Choice(bestBacks);
    out.door = best;
    out.doorFacing = back.y < 0 ? "BackWard" : back.y > 0 ? "Forward" : back.x < 0 ? "Right" : "Left";
    used_.push_back(best);
    return true;
}

// Spread along the way to the door, one on a platform where there are platforms; now and then on later
// levels two swapped, so that one sends the player back across the map.
bool LevelPlacer::PlaceKeys(LevelObjects& out) {
    const int k = row_.keys;
    const int onRaised = row_.raised > 0 ? static_cast<int>(rng_.Below(static_cast<std::size_t>(k))) : -1;
    const int doorSteps = reach_[out.door];
    for (int i = 0; i < k; ++i) {
        const double target = static_cast<double>(doorSteps * (i + 1)) / (k + 1);
        bool found = false;
        double bestScore = 0;
        Cell best;
        for (const Cell& c : OpenCells()) {
            if ((layout_.At(c) == Tile::Raised) != (i == onRaised)) {
                continue;
            }
            if (std::any_of(used_.begin(), used_.end(), [&](Cell u) { return Cheb(c, u) < 3; }) ||
                std::any_of(out.keys.begin(), out.keys.end(), [&](Cell q) { return Dist(c, q) < 4; })) {
                continue;
            }
            double score = -std::abs(reach_[c] - target) / std::max(1, doorSteps) * 10 + 0.7 * WallsAround(c);
            if (!out.keys.empty() && (out.keys.back().x < row_.width / 2.0) == (c.x >= row_.width / 2.0)) {
                score += 1.5;
            }
            score += rng_.Random() * 2;
            if (!found || score > bestScore) {
                found = true;
                bestScore = score;
                best = c;
            }
        }
        if (!found) {
            return Fail("no place for key " + std::to_string(i));
        }
        out.keys.push_back(best);
        used_.push_back(best);
    }
    std::stable_sort(out.keys.begin(), out.keys.end(), [&](Cell a, Cell b) { return reach_[a] < reach_[b]; });
    if (row_.level >= 15 && k >= 4 && rng_.Random() < 0.35) {
        const std::size_t i = 1 + rng_.Below(static_cast<std::size_t>(k - 2));
        std::swap(out.keys[i], out.keys[i + 1]);
    }
    return true;
}

// ---- Seekers

bool LevelPlacer::PlaceSeekers(LevelObjects& out) {
    std::vector<Cell> targets = out.keys;
    targets.push_back(out.door);
    std::size_t guards = 0;
    for (int kind : row_.seekers) {
        std::optional<LevelObjects::Seeker> spot;
        if (kind == 1 && row_.level <= 4) {
            spot = PlaceGuard(targets[guards++ % targets.size()], out);
            if (!spot) {
                return Fail("no fair place for a guard");
            }
        } else {
            spot = PlaceWanderer(kind, out);
            if (!spot) {
                return Fail("no place for Enemy" + std::to_string(kind));
            }
        }
        out.seekers.push_back(*spot);
        used_.push_back(spot->at);
    }
    return true;
}

// A teaching level's Enemy1 stands and turns, watching a key, where the way to every key and the door
// still keeps out of its sight (and of the other guards').
std::optional<LevelObjects::Seeker> LevelPlacer::PlaceGuard(Cell target, const LevelObjects& out) {
    std::vector<Cell> targets = out.keys;
    targets.push_back(out.door);
    std::vector<Cell> cands;
    for (const Cell& c : OpenCells(false)) {
        if (Dist(c, layout_.spawn()) < kNearSpawn || !(kGuardClear <= Dist(c, target) && Dist(c, target) <= 7.5)) {
            continue;
        }
        if (std::any_of(targets.begin(), targets.end(), [&](Cell q) { return Dist(c, q) < kGuardClear; }) ||
            std::any_of(out.seekers.begin(), out.seekers.end(),
                        [&](const LevelObjects::Seeker& q) { return Cheb(c, q.at) < 3; })) {
            continue;
        }
        if (!grid_.SightClear(c.x + 0.5, c.y + 0.5, target.x + 0.5, target.y + 0.5)) {
            continue;
        }
        cands.push_back(c);
    }
    rng_.Shuffle(cands);
    for (std::size_t i = 0; i < cands.size() && i < 40; ++i) {
        CellSet seen = grid_.WatchedBy(cands[i].x + 0.5, cands[i].y + 0.5, kWatch);
        if (FairGuard(out, seen)) {
            watched_.Merge(seen);
            return LevelObjects::Seeker{1, cands[i], HeadingTo(cands[i], target)};
        }
    }
    return std::nullopt;
}

bool LevelPlacer::FairGuard(const LevelObjects& out, const CellSet& seen) const {
    CellSet avoid = watched_;
    avoid.Merge(seen);
    Cell here = layout_.spawn();
    std::vector<Cell> targets = out.keys;
    targets.push_back(out.door);
    for (const Cell& t : targets) {
        if (!grid_.Distances(here, &avoid).Has(t)) {
            return false;
        }
        here = t;
    }
    return true;
}

// A seeker that walks: far from the hider, off the keys and the door, spread from the others, rather near
// a key than not.
std::optional<LevelObjects::Seeker> LevelPlacer::PlaceWanderer(int kind, const LevelObjects& out) {
    const double near = kNearSpawn + (kind == 1 ? 1.5 : 0);
    std::vector<Cell> keysAndDoor = out.keys;
    keysAndDoor.push_back(out.door);
    bool found = false;
    double bestScore = 0;
    Cell best;
    for (const Cell& c : OpenCells(false)) {
        if (Dist(c, layout_.spawn()) < near || reach_[c] < 9) {
            continue;
        }
        if (std::any_of(keysAndDoor.begin(), keysAndDoor.end(), [&](Cell q) { return Cheb(c, q) < 2; })) {
            continue;
        }
        double spread = 9.0;
        for (const auto& s : out.seekers) {
            spread = std::min(spread, Dist(c, s.at));
        }
        if (spread < 4) {
            continue;
        }
        const bool nearKey =
            std::any_of(out.keys.begin(), out.keys.end(), [&](Cell q) { return Dist(c, q) < 6; });
        const double score = spread + rng_.Random() * 3 + (nearKey ? 1.5 : 0);
        if (!found || score > bestScore) {
            found = true;
            bestScore = score;
            best = c;
        }
    }
    if (!found) {
        return std::nullopt;
    }
    return LevelObjects::Seeker{kind, best, static_cast<double>(rng_.Below(8) * 45)};
}

// ---- Gold

bool LevelPlacer::FreeForGold(Cell c) const {
    if (row_.level <= 4 && watched_.Has(c)) {
        return false;
    }
    return !nearUsed_.Has(c) && !taken_.Has(c);
}

void LevelPlacer::TakeForGold(Cell c) {
    const int r = row_.bonus ? 0 : 1;
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            taken_.Add(c + Cell{dx, dy});
        }
    }
}

// Mostly ones, fewer fives and tens; one better on a platform or beside a hazard.
int LevelPlacer::GoldKind(Cell c) {
    double r = rng_.Random();
    int k = 0;
    if (row_.bonus) {
        r *= 0.8;
        k = r < 0.35 ? 0 : r < 0.65 ? 1 : 2;
    } else {
        k = r < 0.72 ? 0 : r < 0.95 ? 1 : 2;
    }
    if (layout_.At(c) == Tile::Raised || HazardNear(c)) {
        k = std::min(2, k + 1);
    }
    return k;
}

// Trails of coins along open runs, the bonus maps' way.
void LevelPlacer::GoldTrails(LevelObjects& out, const std::vector<Cell>& cells) {
    const std::size_t count = static_cast<std::size_t>(row_.pickups);
    for (int tries = 0; out.gold.size() < count * 0.6 && tries < 200; ++tries) {
        Cell c = rng_.Choice(cells);
        const Cell d = kNeighbours[rng_.Below(kNeighbours.size())];
        std::vector<Cell> run;
        auto open = [&](Cell q) {
            const Tile k = layout_.At(q);
            return (k == Tile::Floor || k == Tile::Raised) && FreeForGold(q) && !layout_.InGap(q) &&
                   !layout_.Reserved(q);
        };
        while (static_cast<int>(run.size()) < rng_.RandInt(3, 5) && reach_.Has(c) && open(c)) {
            run.push_back(c);
            c = {c.x + d.x * 2, c.y + d.y * 2};
        }
        if (run.size() < 3) {
            continue;
        }
        for (const Cell& q : run) {
            if (out.gold.size() < count) {
                out.gold.push_back({q, GoldKind(q)});
                TakeForGold(q);
            }
        }
    }
}

// In corners, on platforms and beside hazards.
bool LevelPlacer::PlaceGold(LevelObjects& out) {
    for (const Cell& u : used_) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                nearUsed_.Add(u + Cell{dx, dy});
            }
        }
    }
    const std::vector<Cell> cells = OpenCells();
    if (row_.bonus && !cells.empty()) {
        GoldTrails(out, cells);
    }
    while (out.gold.size() < static_cast<std::size_t>(row_.pickups)) {
        bool found = false;
        double bestScore = 0;
        Cell best;
        for (const Cell& c : cells) {
            if (!FreeForGold(c)) {
                continue;
            }
            const double score = 0.8 * WallsAround(c) + (layout_.At(c) == Tile::Raised ? 2 : 0) +
                                 (HazardNear(c) ? 1.5 : 0) + rng_.Random() * 2.5;
            if (!found || score > bestScore) {
                found = true;
                bestScore = score;
                best = c;
            }
        }
        if (!found) {
            return Fail("no room for gold");
        }
        out.gold.push_back({best, GoldKind(best)});
        TakeForGold(best);
    }
    for (const auto& g : out.gold) {
        used_.push_back(g.at);
    }
    return true;
}

// ---- Obstacles

bool LevelPlacer::PlaceObstacles(LevelObjects& out) {
    static const std::vector<double> kBoxMasses{2.0, 2.5, 3.0, 4.0, 5.0}, kBallMasses{1.0, 1.5, 2.0};
    std::vector<Cell> cells = OpenCells(false);
    rng_.Shuffle(cells);
    for (const Cell& c : cells) {
        if (static_cast<int>(out.obstacles.size()) >= row_.obstacles) {
            break;
        }
        bool open = true;
        for (int dx = -1; dx <= 1 && open; ++dx) {
            for (int dy = -1; dy <= 1 && open; ++dy) {
                const Cell n = c + Cell{dx, dy};
                open = layout_.Inside(n) && layout_.At(n) == Tile::Floor && !layout_.InGap(n);
            }
        }
        if (!open || std::any_of(used_.begin(), used_.end(), [&](Cell u) { return Cheb(c, u) < 2; }) ||
            std::any_of(out.obstacles.begin(), out.obstacles.end(),
                        [&](const LevelObjects::Obstacle& q) { return Cheb(c, q.at) < 3; })) {
            continue;
        }
        if (rng_.Random() < 0.7) {
            out.obstacles.push_back({c, false, rng_.Choice(kBoxMasses)});
        } else {
            out.obstacles.push_back({c, true, rng_.Choice(kBallMasses)});
        }
    }
    if (static_cast<int>(out.obstacles.size()) < row_.obstacles) {
        return Fail("no room for obstacles");
    }
    return true;
}

// ---- Sentries and guards

// Placed last, so that the rest of a level comes out the same with or without them; one that finds no fair
// place is left out.
void LevelPlacer::PlacePatrols(LevelObjects& out) {
    for (Patrol kind : row_.patrols) {
        if (kind == Patrol::Sentry) {
            if (auto s = PlaceSentry(out)) {
                out.sentries.push_back(std::move(*s));
            }
        } else if (auto g = PlaceGuardRoute(out)) {
            out.guards.push_back(std::move(*g));
        }
    }
}

std::optional<int> LevelPlacer::Way(const LevelObjects& out, const CellSet* avoid) const {
    std::vector<Cell> targets = out.keys;
    targets.push_back(out.door);
    Cell here = layout_.spawn();
    int total = 0;
    for (const Cell& t : targets) {
        if (avoid != nullptr && avoid->Has(t)) {
            return std::nullopt;
        }
        const Reach reach = grid_.Distances(here, avoid);
        if (!reach.Has(t)) {
            return std::nullopt;
        }
        total += reach[t];
        here = t;
    }
    return total;
}

// Open floor a patrol may take: away from the hider, hazards, everything placed, obstacles and doorways.
std::vector<Cell> LevelPlacer::PatrolCells(const LevelObjects& out) const {
    std::vector<Cell> taken = used_;
    for (const auto& o : out.obstacles) {
        taken.push_back(o.at);
    }
    std::vector<Cell> cells;
    for (const Cell& c : OpenCells(false)) {
        if (Dist(c, layout_.spawn()) < kNearSpawn || HazardNear(c) ||
            std::any_of(taken.begin(), taken.end(), [&](Cell u) { return Cheb(c, u) < 2; })) {
            continue;
        }
        cells.push_back(c);
    }
    return cells;
}

// The compass directions with at least two open tiles ahead, in N, E, S, W order.
std::string LevelPlacer::SentryLooks(Cell c) const {
    std::string looks;
    for (int i = 0; i < 4; ++i) {
        int run = 0;
        while (run < 4) {
            const Cell n{c.x + kCompassStep[i].x * (run + 1), c.y + kCompassStep[i].y * (run + 1)};
            if (!layout_.Inside(n) || (layout_.At(n) != Tile::Floor && layout_.At(n) != Tile::Raised)) {
                break;
            }
            ++run;
        }
        if (run >= 2) {
            looks += kCompass[i];
        }
    }
    return looks;
}

// A searchlight by walls, so that their corners cut its fan, sweeping two or three open directions; kept
// only off the shortest way by a margin, so it guards a part of the level rather than the road through it.
std::optional<LevelObjects::Sentry> LevelPlacer::PlaceSentry(const LevelObjects& out) {
    struct Candidate {
        double score;
        Cell at;
        std::string looks;
    };
    std::vector<Candidate> cands;
    for (const Cell& c : PatrolCells(out)) {
        std::string looks = SentryLooks(c);
        if (looks.size() < 2) {
            continue;
        }
        int walls = 0;
        for (int dx = -3; dx <= 3; ++dx) {
            for (int dy = -3; dy <= 3; ++dy) {
                const Cell n = c + Cell{dx, dy};
                walls += grid_.Inside(n) && layout_.At(n) == Tile::Wall ? 1 : 0;
            }
        }
        cands.push_back({walls + rng_.Random() * 6, c, std::move(looks)});
    }
    std::stable_sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(b.score, b.at, b.looks) < std::tie(a.score, a.at, a.looks);
    });
    const std::optional<int> shortest = Way(out);
    for (std::size_t i = 0; i < cands.size() && i < 30; ++i) {
        const Candidate& c = cands[i];
        const CellSet watched = grid_.WatchedBy(c.at.x + 0.5, c.at.y + 0.5, kSentryWatch + kSentryBerth);
        const std::optional<int> way = Way(out, &watched);
        if (!way || !shortest || *way > *shortest) {
            continue;
        }
        const std::size_t start = rng_.Below(c.looks.size());
        std::string order = c.looks.substr(start) + c.looks.substr(0, start);
        const std::size_t keep = c.looks.size() > 2 ? rng_.Choice(std::vector<std::size_t>{2, 3}) : 2;
        order = order.substr(0, keep);
        LevelObjects::Sentry sentry{c.at, order, {}};
        for (std::size_t k = 0; k < order.size(); ++k) {
            sentry.waits.push_back(rng_.Choice(std::vector<double>{1.5, 2.0, 2.5}));
        }
        used_.push_back(c.at);
        return sentry;
    }
    return std::nullopt;
}

// A straight beat of four to seven open floor tiles, walked back and forth; kept only where the level
// keeps a way round the strip it sweeps and the ground it sees past each end.
std::optional<LevelObjects::Guard> LevelPlacer::PlaceGuardRoute(const LevelObjects& out) {
    std::vector<Cell> open = PatrolCells(out);
    CellSet isOpen(layout_.width(), layout_.height());
    for (const Cell& c : open) {
        isOpen.Add(c);
    }
    std::sort(open.begin(), open.end());
    std::vector<std::pair<double, std::vector<Cell>>> beats;
    for (const Cell& c : open) {
        for (const Cell d : {Cell{1, 0}, Cell{0, 1}}) {
            std::vector<Cell> run{c};
            while (run.size() < 7 && isOpen.Has(run.back() + d)) {
                run.push_back(run.back() + d);
            }
            if (run.size() >= 4) {
                beats.emplace_back(rng_.Random(), std::move(run));
            }
        }
    }
    std::stable_sort(beats.begin(), beats.end());
    for (std::size_t i = 0; i < beats.size() && i < 40; ++i) {
        const std::vector<Cell>& run = beats[i].second;
        const Cell a = run.front(), b = run.back();
        CellSet watched(layout_.width(), layout_.height());
        for (const Cell& q : run) {
            watched.Merge(grid_.WatchedBy(q.x + 0.5, q.y + 0.5, kGuardBand));
        }
        watched.Merge(grid_.WatchedBy(a.x + 0.5, a.y + 0.5, kGuardEnd));
        watched.Merge(grid_.WatchedBy(b.x + 0.5, b.y + 0.5, kGuardEnd));
        if (!Way(out, &watched)) {
            continue;
        }
        used_.push_back(a);
        used_.push_back(b);
        return LevelObjects::Guard{{a, b}, {1.0, 1.0}};
    }
    return std::nullopt;
}

}  // namespace game::content
