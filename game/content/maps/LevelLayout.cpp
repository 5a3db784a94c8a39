/*
 * Fills a walled rectangle with a level's tiles in fixed stages: walls and doorways, then the
 * spawn, then deadly ground, platforms and cover. The stages share the tile array, the room list
 * and two tile sets, doorways and reserved tiles, which the first two stages fill and the later
 * ones steer round. Features go through Apply, which paints, tests and rolls back; it needs the
 * spawn placed, because reachability is measured from there. Feature placement draws a candidate,
 * tests it and tries again up to a set number of times; running out fails the layout for hazards
 * and platforms, not for fins and cover.
 */
#include "game/content/maps/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game::content {

// Every draw from the random stream below is made in the order, and under the conditions, of the
// generator that made the shipped maps: one draw more or less, and every level after it changes.

LevelLayout::LevelLayout(const LevelRow& row, LevelRandom& rng)
    : row_(row),
      rng_(rng),
      w_(row.width),
      h_(row.height),
      kind_(static_cast<std::size_t>(w_ * h_), Tile::Floor),
      gapCells_(w_, h_),
      reserved_(w_, h_) {
    // The outer ring stays wall: partition rooms run from 1 to w_ - 2 and h_ - 2, and Inside
    // leaves the ring out, so Fits turns down a footprint touching it.
    for (int x = 0; x < w_; ++x) {
        Set({x, 0}, Tile::Wall);
        Set({x, h_ - 1}, Tile::Wall);
    }
    for (int y = 0; y < h_; ++y) {
        Set({0, y}, Tile::Wall);
        Set({w_ - 1, y}, Tile::Wall);
    }
}

// Returns false so a caller can record the reason and give up in one statement; a later call
// replaces the reason.
bool LevelLayout::Fail(std::string why) {
    failure_ = std::move(why);
    return false;
}

bool LevelLayout::Build() {
    if (!Partition() || !PlaceSpawn() || !AddHazards()) {
        return false;
    }
    for (int i = 0; i < row_.raised; ++i) {
        if (!AddPlatform()) {
            return Fail("no room for a platform");
        }
    }
    // Cover gets a number of attempts, not of pieces. A 20 × 14 map has 18 × 12 = 216 inner tiles,
    // so an arena makes 43 attempts and the other styles 24.
    const int area = (w_ - 2) * (h_ - 2);
    if (row_.style == LevelStyle::Arena) {
        // The count is drawn once, in the initialiser. A fin that finds no place is skipped
        // without failing the layout.
        for (int fins = rng_.RandInt(1, 3); fins > 0; --fins) {
            AddFin();
        }
        AddCover(area / 5);
    } else {
        AddCover(area / 9);
    }
    // The partition paints its walls directly, without Apply, so this catches narrow floor they
    // left when no hazard or platform had to pass Apply's test.
    if (HasNarrowCells()) {
        return Fail("passage narrower than " + std::to_string(row_.gap));
    }
    return true;
}

// ---- Cells

std::vector<Cell> LevelLayout::Interior() const {
    std::vector<Cell> out;
    for (int y = 1; y < h_ - 1; ++y) {
        for (int x = 1; x < w_ - 1; ++x) {
            out.push_back({x, y});
        }
    }
    return out;
}

// All plain floor inside the outer wall, clear of doorways and the spawn.
bool LevelLayout::Fits(const std::vector<Cell>& footprint) const {
    // Inside must come first: At does no range check, and callers pass footprints that can run off
    // the map. Asking for plain floor also keeps pieces from overlapping each other or straddling
    // a wall.
    return std::all_of(footprint.begin(), footprint.end(), [&](Cell c) {
        return Inside(c) && At(c) == Tile::Floor && !reserved_.Has(c) && !gapCells_.Has(c);
    });
}

// One cell nearer than d rejects the whole piece; a cell at exactly d passes.
bool LevelLayout::FarFromSpawn(const std::vector<Cell>& cells, int d) const {
    return std::all_of(cells.begin(), cells.end(), [&](Cell c) { return Cheb(c, spawn_) >= d; });
}

// Paints the changes; undoes them and says false when they cut any walkable tile off or leave a passage
// narrower than the gap.
bool LevelLayout::Apply(const Changes& changes) {
    // The whole tile array is saved, not just the changed tiles, so a list that names one tile
    // twice is still undone correctly. The doorway and reserved sets are untouched.
    const std::vector<Tile> before = kind_;
    for (const auto& [c, k] : changes) {
        Set(c, k);
    }
    if (!HasNarrowCells() && Connected()) {
        return true;
    }
    kind_ = before;
    return false;
}

bool LevelLayout::Connected() const {
    // The grid is built anew from the tiles with the trial paint on them, so its ramp check covers
    // the piece being tried. A ramp whose low end meets a wall instead of floor is refused here.
    const LevelGrid g = Grid();
    if (g.BrokenRamps() > 0) {
        return false;
    }
    // Raised tiles count as walkable too, so a platform the hider cannot climb fails just like a
    // floor pocket that has been walled off.
    const Reach reach = g.Distances(spawn_);
    for (const Cell& c : Interior()) {
        if (!g.Blocked(c) && !reach.Has(c)) {
            return false;
        }
    }
    return true;
}

// Floor tiles that no gap × gap square of floor and ramps covers: passages narrower than the row asks.
bool LevelLayout::HasNarrowCells() const {
    // With a gap of 1 a floor tile is its own square, so nothing can be too narrow.
    const int g = row_.gap;
    if (g <= 1) {
        return false;
    }
    CellSet ok(w_, h_);
    // The bounds keep the square off the outer wall: with h_ = 12 and g = 2 the last y is 9,
    // covering rows 9 and 10, and row 11 is wall.
    for (int y = 1; y < h_ - g; ++y) {
        for (int x = 1; x < w_ - g; ++x) {
            bool open = true;
            for (int j = 0; j < g && open; ++j) {
                for (int i = 0; i < g && open; ++i) {
                    const Tile k = At({x + i, y + j});
                    // Raised tiles close a square, so floor beside a platform needs its full width
                    // without counting the platform's top.
                    open = k == Tile::Floor || IsRampTile(k);
                }
            }
            for (int j = 0; j < g && open; ++j) {
                for (int i = 0; i < g; ++i) {
                    ok.Add({x + i, y + j});
                }
            }
        }
    }
    for (const Cell& c : Interior()) {
        if (At(c) == Tile::Floor && !ok.Has(c)) {
            return true;
        }
    }
    return false;
}

// ---- Partition

bool LevelLayout::WallOkAcross(int y, int x0, int x1) const {
    // Looks at the tiles just past both ends of the planned wall, one row up and down as well. A
    // doorway there belongs to a wall this one would run into, and would end up blocked or pinched
    // against the new wall.
    for (int x : {x0 - 1, x1 + 1}) {
        for (int yy : {y - 1, y, y + 1}) {
            if (gapCells_.Has({x, yy})) {
                return false;
            }
        }
    }
    return true;
}

bool LevelLayout::WallOkDown(int x, int y0, int y1) const {
    // The same test turned on its side: the rows just above and below the wall's ends, one column
    // to either side.
    for (int y : {y0 - 1, y1 + 1}) {
        for (int xx : {x - 1, x, x + 1}) {
            if (gapCells_.Has({xx, y})) {
                return false;
            }
        }
    }
    return true;
}

// Opens doorways of the gap's width in a wall; now and then a second one far from the first.
bool LevelLayout::CutGaps(const std::vector<Cell>& line, double extraChance, GapAt at) {
    const int length = static_cast<int>(line.size());
    // At least two tiles of the line stay wall. Partition's minimum room side is gap + 2, so the
    // doorway is cut short only where the map itself is narrower than that.
    const int g = std::min(row_.gap, length - 2);
    if (g < 1) {
        return Fail("wall too short for a doorway");
    }
    const int starts = length - g + 1;
    // The random start is drawn only for GapAt::Random; Low and High use no draw. A line of 12
    // with g = 2 has 11 starts, 0 to 10, and High takes 10.
    int first = at == GapAt::Low ? 0 : at == GapAt::High ? length - g : static_cast<int>(rng_.Below(starts));
    std::vector<int> chosen{first};
    // The length test comes first, so short walls use no draw here, while a long wall uses one
    // even when extraChance is 0. Starts g + 3 apart leave at least three wall tiles between the
    // doorways: with g = 2, a doorway on 4 and 5 allows the next from 9.
    if (length >= 2 * g + 6 && rng_.Random() < extraChance) {
        std::vector<int> far;
        for (int s = 0; s < starts; ++s) {
            if (std::abs(s - first) >= g + 3) {
                far.push_back(s);
            }
        }
        if (!far.empty()) {
            chosen.push_back(rng_.Choice(far));
        }
    }
    for (int s : chosen) {
        for (int i = s; i < s + g; ++i) {
            Set(line[static_cast<std::size_t>(i)], Tile::Floor);
            gapCells_.Add(line[static_cast<std::size_t>(i)]);
        }
    }
    return true;
}

void LevelLayout::ReserveGapFronts() {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            // Runs after all walls are up, so a neighbour that is floor now is one the hider steps
            // on to use the doorway. Reserving it keeps features off, since Fits and TryRiver both
            // refuse reserved tiles.
            if (!gapCells_.Has({x, y})) {
                continue;
            }
            for (const Cell& d : kNeighbours) {
                const Cell n = Cell{x, y} + d;
                if (Inside(n) && At(n) == Tile::Floor) {
                    reserved_.Add(n);
                }
            }
        }
    }
}

bool LevelLayout::Partition() {
    const LevelRoom inner{1, 1, w_ - 2, h_ - 2};
    const int minSide = std::max(4, row_.gap + 2);
    // The chance of a second doorway grows with the level, from 0.35 towards a cap of 0.75 at
    // level 40; level 20 gives 0.55.
    const double loopChance = 0.35 + 0.4 * std::min(1.0, row_.level / 40.0);
    bool ok = true;
    if (row_.style == LevelStyle::Arena) {
        rooms_ = {inner};
    } else if (row_.style == LevelStyle::Bands) {
        ok = Bands(inner, minSide, loopChance);
    } else {
        // One for each platform and hazard, and each adds 3 tiles to the size at which rooms stop
        // being split. One platform and two hazards turn the 30 to 44 range into 39 to 53. Up to
        // level 3 the count is not used.
        int busy = row_.raised;  // rooms big enough for what goes in them
        for (const auto& [name, count] : row_.hazards) {
            busy += count;
        }
        const double maxLeaf = row_.level > 3 ? rng_.Uniform(30, 44) + 3 * busy : rng_.Uniform(36, 50);
        ok = Split(inner, minSide, maxLeaf, loopChance);
    }
    ReserveGapFronts();
    return ok;
}

// Binary space partition: a room too big is split by a wall near its middle, across or down.
bool LevelLayout::Split(LevelRoom rect, int minSide, double maxLeaf, double loopChance) {
    const int w = rect.x1 - rect.x0 + 1, h = rect.y1 - rect.y0 + 1;
    // A split needs two rooms of minSide and the wall between them: with minSide 4, a side of at
    // least 9. The size draw below is skipped when neither direction has that.
    const bool canAcross = h >= 2 * minSide + 1, canDown = w >= 2 * minSide + 1;
    if (!(canAcross || canDown) || w * h <= maxLeaf * rng_.Uniform(0.7, 1.4)) {
        rooms_.push_back(rect);
        return true;
    }
    std::vector<bool> order;  // true: a wall across
    if (canAcross) {
        order.push_back(true);
    }
    if (canDown) {
        order.push_back(false);
    }
    // A wide room tries a wall down it first, a tall one a wall across. At 20 × 10 the ratio is at
    // least 2 × 0.7 = 1.4, so down comes first whatever is drawn; near-square rooms can go either
    // way.
    if (order.size() == 2 && (static_cast<double>(w) / h) * rng_.Uniform(0.7, 1.3) > 1.0) {
        std::reverse(order.begin(), order.end());
    }
    for (bool across : order) {
        const int lo = (across ? rect.y0 : rect.x0) + minSide, hi = (across ? rect.y1 : rect.x1) - minSide;
        const double mid = across ? (rect.y0 + rect.y1) / 2.0 : (rect.x0 + rect.x1) / 2.0;
        int at = 0;
        double best = 0;
        bool found = false;
        // Scores each allowed position by its distance from the middle plus up to 2.5 of jitter,
        // lowest winning. Refused positions are skipped before the draw, so doorways already cut
        // affect how much of the stream is used.
        for (int v = lo; v <= hi; ++v) {
            if (!(across ? WallOkAcross(v, rect.x0, rect.x1) : WallOkDown(v, rect.y0, rect.y1))) {
                continue;
            }
            const double key = std::abs(v - mid) + rng_.Random() * 2.5;
            if (!found || key < best) {
                at = v;
                best = key;
                found = true;
            }
        }
        if (found) {
            return SplitAt(rect, across, at, minSide, maxLeaf, loopChance);
        }
    }
    // No direction had a wall position clear of existing doorways, so the room stays whole
    // although it is over the size limit.
    rooms_.push_back(rect);
    return true;
}

bool LevelLayout::SplitAt(LevelRoom rect, bool across, int at, int minSide, double maxLeaf, double loopChance) {
    std::vector<Cell> line;
    LevelRoom kids[2];
    if (across) {
        for (int x = rect.x0; x <= rect.x1; ++x) {
            line.push_back({x, at});
        }
        kids[0] = {rect.x0, rect.y0, rect.x1, at - 1};
        kids[1] = {rect.x0, at + 1, rect.x1, rect.y1};
    } else {
        for (int y = rect.y0; y <= rect.y1; ++y) {
            line.push_back({at, y});
        }
        kids[0] = {rect.x0, rect.y0, at - 1, rect.y1};
        kids[1] = {at + 1, rect.y0, rect.x1, rect.y1};
    }
    for (const Cell& c : line) {
        Set(c, Tile::Wall);
    }
    // The doorway is cut before the halves are split, so walls inside them can keep clear of it.
    // The first half is finished completely before the second starts, which fixes the order of
    // draws.
    return CutGaps(line, loopChance) && Split(kids[0], minSide, maxLeaf, loopChance) &&
           Split(kids[1], minSide, maxLeaf, loopChance);
}

// Rows of rooms from the bottom up, each wall's doorway at the other end from the last one's.
bool LevelLayout::Bands(LevelRoom rect, int minSide, double loopChance) {
    int y = rect.y1;
    GapAt side = rng_.Below(2) == 0 ? GapAt::Low : GapAt::High;
    std::vector<LevelRoom> bands;
    while (true) {
        const int bandHeight = rng_.RandInt(minSide, minSide + 2);
        const int top = y - bandHeight + 1;
        // Stops when the rows above the next wall could not hold a band of minSide, and gives all
        // that is left to this band. With y0 = 1 and minSide 4, top = 6 still leaves rows 1 to 4
        // above a wall on row 5; top = 5 does not. The height drawn for the last band is then
        // unused.
        if (top - 1 - minSide < rect.y0) {
            bands.push_back({rect.x0, rect.y0, rect.x1, y});
            break;
        }
        bands.push_back({rect.x0, top, rect.x1, y});
        std::vector<Cell> line;
        for (int x = rect.x0; x <= rect.x1; ++x) {
            line.push_back({x, top - 1});
            Set({x, top - 1}, Tile::Wall);
        }
        if (!CutGaps(line, loopChance * 0.6, side)) {
            return false;
        }
        side = side == GapAt::Low ? GapAt::High : GapAt::Low;
        y = top - 2;
    }
    // Bands are split only after all the walls across are cut, because WallOkDown must see the
    // doorways both above and below.
    for (const LevelRoom& b : bands) {
        if (!SplitBand(b, minSide)) {
            return false;
        }
    }
    return true;
}

// Now and then a band is split in two by a wall down it.
bool LevelLayout::SplitBand(LevelRoom b, int minSide) {
    if (b.x1 - b.x0 + 1 >= 2 * minSide + 1 && rng_.Random() < 0.4) {
        std::vector<int> cands;
        for (int x = b.x0 + minSide; x <= b.x1 - minSide; ++x) {
            if (WallOkDown(x, b.y0, b.y1)) {
                cands.push_back(x);
            }
        }
        if (!cands.empty()) {
            const int at = rng_.Choice(cands);
            std::vector<Cell> line;
            for (int y = b.y0; y <= b.y1; ++y) {
                line.push_back({at, y});
                Set({at, y}, Tile::Wall);
            }
            if (!CutGaps(line, 0.0)) {
                return false;
            }
            rooms_.push_back({b.x0, b.y0, at - 1, b.y1});
            rooms_.push_back({at + 1, b.y0, b.x1, b.y1});
            return true;
        }
    }
    rooms_.push_back(b);
    return true;
}

// ---- Spawn

bool LevelLayout::PlaceSpawn() {
    // Picks the floor tile with the lowest score: distance from a jittered centre column, plus 1.5
    // off row h_ - 3. Two columns away on that row scores 2 and beats one column away on the row
    // below, at 2.5. Ties keep the tile found first.
    const double cx = (w_ - 1) / 2.0 + rng_.Uniform(-1.5, 1.5);
    double best = 0;
    bool found = false;
    for (int y : {h_ - 3, h_ - 2, h_ - 4}) {
        for (int x = 1; x < w_ - 1; ++x) {
            if (At({x, y}) != Tile::Floor || gapCells_.Has({x, y})) {
                continue;
            }
            const double score = std::abs(x - cx) + (y == h_ - 3 ? 0 : 1.5);
            if (!found || score < best) {
                best = score;
                spawn_ = {x, y};
                found = true;
            }
        }
    }
    if (!found) {
        return Fail("no floor for the hider");
    }
    hasSpawn_ = true;
    // Reserves the 3 × 3 block round the spawn so that no later piece stands right beside the
    // hider.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (Inside(spawn_ + Cell{dx, dy})) {
                reserved_.Add(spawn_ + Cell{dx, dy});
            }
        }
    }
    return true;
}

// ---- Features

bool LevelLayout::AddHazards() {
    for (const auto& [name, count] : row_.hazards) {  // by name, as the rows were always laid out
        for (int i = 0; i < count; ++i) {
            bool ok = false;
            if (name == "river" || name == "lavariver" || name == "chasm") {
                ok = AddRiver(name == "river" ? Tile::Water : name == "lavariver" ? Tile::Lava : Tile::Hole, false);
            } else if (name == "rbridge") {
                ok = AddRiver(rng_.Below(2) == 0 ? Tile::Water : Tile::Lava, true);
            } else {
                // Names not matched here or above give a pit.
                ok = AddPool(name == "water" ? Tile::Water : name == "lava" ? Tile::Lava : Tile::Hole);
            }
            if (!ok) {
                return Fail("no room for " + name);
            }
        }
    }
    return true;
}

// A band of deadly ground across a room with a way over it: a gap in the band, or a raised bridge.
bool LevelLayout::AddRiver(Tile hazard, bool raisedBridge) {
    // A copy is shuffled, so rooms_ keeps its order. Three rounds are worthwhile because TryRiver
    // draws a new row and crossing on each visit.
    std::vector<LevelRoom> rooms = rooms_;
    rng_.Shuffle(rooms);
    for (int round = 0; round < 3; ++round) {
        for (const LevelRoom& room : rooms) {
            if (TryRiver(room, hazard, raisedBridge)) {
                return true;
            }
        }
    }
    return false;
}

bool LevelLayout::TryRiver(LevelRoom room, Tile hazard, bool raisedBridge) {
    // Band thickness: a pit is one row and uses no draw, water and lava are one or two. The draw
    // is made even if the room then proves too small.
    const int t = hazard != Tile::Hole ? (rng_.Below(2) == 0 ? 1 : 2) : 1;
    const int pad = raisedBridge ? 3 : 2;
    // Leaves pad rows free on both sides: two for the ramps and one to reach them when there is a
    // bridge. In a room of rows 1 to 8 with t = 2, lo and hi are both 4: river on 4 and 5, ramps
    // on 2, 3, 6 and 7, rows 1 and 8 free.
    const int lo = room.y0 + pad, hi = room.y1 - t - pad + 1;
    if (room.x1 - room.x0 + 1 < 4 || hi < lo) {
        return false;
    }
    const int ry = rng_.RandInt(lo, hi);
    std::vector<Cell> band;
    for (int y = ry; y < ry + t; ++y) {
        for (int x = room.x0; x <= room.x1; ++x) {
            band.push_back({x, y});
        }
    }
    auto open = [&](Cell c) { return At(c) == Tile::Floor && !reserved_.Has(c) && !gapCells_.Has(c); };
    if (!FarFromSpawn(band, 4) || !std::all_of(band.begin(), band.end(), open)) {
        return false;
    }
    // Doorways in the side walls must not open onto the band or the row next to it.
    for (int x : {room.x0 - 1, room.x1 + 1}) {
        for (int y = ry - 1; y < ry + t + 1; ++y) {
            if (gapCells_.Has({x, y})) {
                return false;
            }
        }
    }
    // Without a bridge, these columns are left as floor, a full gap wide so the crossing passes
    // the width test.
    const int bw = !raisedBridge ? row_.gap : (row_.gap >= 2 ? 2 : 1);
    const int bx = rng_.RandInt(room.x0, room.x1 - bw + 1);
    Changes changes;
    for (const Cell& c : band) {
        const bool bridge = c.x >= bx && c.x < bx + bw;
        if (!bridge) {
            changes.push_back({c, hazard});
        } else if (raisedBridge) {
            changes.push_back({c, Tile::Raised});
        }
    }
    if (raisedBridge) {
        std::vector<Cell> ramps;
        for (int x = bx; x < bx + bw; ++x) {
            for (int y : {ry - 2, ry - 1, ry + t, ry + t + 1}) {
                ramps.push_back({x, y});
            }
        }
        if (!std::all_of(ramps.begin(), ramps.end(), open)) {
            return false;
        }
        for (const Cell& c : ramps) {
            // The ramp's letter is the way it climbs: RampS above the band rises down the map
            // towards the bridge, RampN below it rises up the map.
            changes.push_back({c, c.y < ry ? Tile::RampS : Tile::RampN});
        }
    }
    return Apply(changes);
}

// A pool of water or lava, or a pit, two to four tiles a side (a corner now and then left out).
bool LevelLayout::AddPool(Tile hazard) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        int a = 0, b = 0;
        if (hazard == Tile::Hole) {
            a = rng_.RandInt(1, 2);
            b = rng_.RandInt(2, 3);
        } else {
            a = rng_.RandInt(2, 3);
            b = rng_.RandInt(2, 4);
        }
        if (rng_.Random() < 0.5) {
            std::swap(a, b);
        }
        const int x = rng_.RandInt(1, w_ - 1 - a);
        const int y = rng_.RandInt(1, h_ - 1 - b);
        std::vector<Cell> cells;
        for (int j = 0; j < b; ++j) {
            for (int i = 0; i < a; ++i) {
                cells.push_back({x + i, y + j});
            }
        }
        // Corners are found by index in the row-major list: a 3 × 2 pool has them at 0, 2, 3 and
        // 5. Pieces one tile thick skip the draw.
        if (a >= 2 && b >= 2 && rng_.Random() < 0.5) {
            const std::vector<Cell> corners{cells[0], cells[static_cast<std::size_t>(a - 1)],
                                            cells[cells.size() - static_cast<std::size_t>(a)], cells.back()};
            cells.erase(std::find(cells.begin(), cells.end(), rng_.Choice(corners)));
        }
        if (!FarFromSpawn(cells, 5) || !Fits(cells)) {
            continue;
        }
        Changes changes;
        for (const Cell& c : cells) {
            changes.push_back({c, hazard});
        }
        if (Apply(changes)) {
            return true;
        }
    }
    return false;
}

bool LevelLayout::AddPlatform() {
    // Maps over 450 tiles, outer wall included, may have platforms four wide; others stop at
    // three.
    const bool big = w_ * h_ > 450;
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (TryPlatform(big)) {
            return true;
        }
    }
    return false;
}

// A raised platform two to four tiles a side, with a two-tile ramp on one side or on two opposite ones.
bool LevelLayout::TryPlatform(bool big) {
    const int pw = rng_.RandInt(2, big ? 4 : 3);
    const int ph = rng_.RandInt(2, 3);
    const int x = rng_.RandInt(1, w_ - 1 - pw);
    const int y = rng_.RandInt(1, h_ - 1 - ph);
    Changes changes;
    for (int j = 0; j < ph; ++j) {
        for (int i = 0; i < pw; ++i) {
            changes.push_back({{x + i, y + j}, Tile::Raised});
        }
    }
    std::vector<char> sides{'n', 'e', 's', 'w'};
    rng_.Shuffle(sides);
    std::vector<char> ramped{sides[0]};
    if (rng_.Random() < 0.35) {
        ramped.push_back(sides[0] == 'n' ? 's' : sides[0] == 's' ? 'n' : sides[0] == 'e' ? 'w' : 'e');
    }
    for (char side : ramped) {
        const int along = side == 'n' || side == 's' ? pw : ph;
        // A ramp two wide needs a gap of at least 2, and the 70% draw is made only then. The
        // offset keeps it within the platform's side: a side of 4 and a width of 2 allow 0 to 2.
        const int rw = row_.gap >= 2 && along >= 2 && rng_.Random() < 0.7 ? 2 : 1;
        const int o = rng_.RandInt(0, along - rw);
        for (int k = 0; k < rw; ++k) {
            for (int step = 1; step <= 2; ++step) {
                // Step 1 touches the platform and step 2 lies beyond it, and both climb towards
                // it. A platform at y = 5 with ph = 2 has its 's' ramp on rows 7 and 8.
                if (side == 's') {
                    changes.push_back({{x + o + k, y + ph - 1 + step}, Tile::RampN});
                } else if (side == 'n') {
                    changes.push_back({{x + o + k, y - step}, Tile::RampS});
                } else if (side == 'e') {
                    changes.push_back({{x + pw - 1 + step, y + o + k}, Tile::RampW});
                } else {
                    changes.push_back({{x - step, y + o + k}, Tile::RampE});
                }
            }
        }
    }
    std::vector<Cell> cells;
    for (const auto& change : changes) {
        cells.push_back(change.first);
    }
    // Ramps are tested along with the top. They may reach past the map's edge here, so Fits has to
    // pass before Apply paints.
    if (!FarFromSpawn(cells, 4) || !Fits(cells)) {
        return false;
    }
    return Apply(changes);
}

// A wall reaching in from the outer wall: cover that also shapes the hall.
bool LevelLayout::AddFin() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const bool west = rng_.Below(2) == 0;
        const int y = rng_.RandInt(3, h_ - 5);
        // A fin stops short of the middle by the gap: 24 wide with a gap of 3 allows up to 11 - 3
        // = 8 tiles. The inner maximum keeps the range valid in narrow halls.
        const int n = rng_.RandInt(2, std::max(2, (w_ - 2) / 2 - row_.gap));
        std::vector<Cell> cells;
        for (int i = 0; i < n; ++i) {
            cells.push_back({west ? 1 + i : w_ - 2 - i, y});
        }
        if (!FarFromSpawn(cells, 4) || !Fits(cells)) {
            continue;
        }
        Changes changes;
        for (const Cell& c : cells) {
            changes.push_back({c, Tile::Wall});
        }
        if (Apply(changes)) {
            return true;
        }
    }
    return false;
}

// Pillars, stubs and short walls dropped at random where they fit.
int LevelLayout::AddCover(int tries) {
    // Offsets from the drawn tile. Adding, removing or moving a shape changes which one a given
    // draw picks, and so the levels.
    static const std::vector<std::vector<Cell>> kShapes{
        {{0, 0}},
        {{0, 0}, {1, 0}},
        {{0, 0}, {0, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {2, 0}},
        {{0, 0}, {0, 1}, {0, 2}},
        {{0, 0}, {1, 0}, {0, 1}},
        {{0, 0}, {1, 0}, {1, 1}},
        {{0, 0}, {0, 1}, {1, 1}},
        {{1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}},
    };
    int placed = 0;
    for (int i = 0; i < tries; ++i) {
        const std::vector<Cell>& shape = rng_.Choice(kShapes);
        const int x = rng_.RandInt(1, w_ - 2);
        const int y = rng_.RandInt(1, h_ - 2);
        std::vector<Cell> cells;
        Changes changes;
        for (const Cell& d : shape) {
            cells.push_back({x + d.x, y + d.y});
            changes.push_back({{x + d.x, y + d.y}, Tile::Wall});
        }
        // The offsets reach up to two tiles past a position that may already be next to the outer
        // wall, so Fits must reject those before Apply writes to them. A failed attempt is not
        // repeated.
        if (Fits(cells) && Apply(changes)) {
            ++placed;
        }
    }
    return placed;
}

}  // namespace game::content
