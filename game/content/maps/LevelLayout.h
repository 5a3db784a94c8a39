#pragma once
// The first half of laying out a level: its tiles. Walls split the map into rooms (or bands, or one hall),
// with doorways the row's gap wide; the hider's spawn goes near the bottom middle; then deadly ground,
// raised platforms and cover, each piece kept only while every walkable tile can still be reached and no
// passage is narrower than the gap. A seed that cannot be laid out says why (Failed), and the generator
// tries the next one.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/content/maps/LevelCells.h"
#include "game/content/maps/LevelGrid.h"
#include "game/content/maps/LevelRandom.h"
#include "game/content/maps/LevelRows.h"

namespace game::content {

// A room of the partition: tiles x0…x1, y0…y1.
struct LevelRoom {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class LevelLayout {
  public:
    LevelLayout(const LevelRow& row, LevelRandom& rng);

    // Walls, the spawn, hazards, platforms and cover. False when this seed cannot make the level; then
    // failure() says why.
    bool Build();
    const std::string& failure() const { return failure_; }

    const LevelRow& row() const { return row_; }
    LevelRandom& rng() const { return rng_; }
    int width() const { return w_; }
    int height() const { return h_; }
    bool Inside(Cell c) const { return c.x > 0 && c.y > 0 && c.x < w_ - 1 && c.y < h_ - 1; }
    Tile At(Cell c) const { return kind_[Index(c)]; }
    const std::vector<Tile>& tiles() const { return kind_; }
    Cell spawn() const { return spawn_; }
    // Doorway tiles, and the tiles kept clear: round the spawn and in front of every doorway.
    bool InGap(Cell c) const { return gapCells_.Has(c); }
    bool Reserved(Cell c) const { return reserved_.Has(c); }
    LevelGrid Grid() const { return LevelGrid(w_, h_, kind_); }

  private:
    // Paint orders: a tile and its new kind, applied in order (a later entry for a tile wins).
    using Changes = std::vector<std::pair<Cell, Tile>>;

    bool Fail(std::string why);
    std::size_t Index(Cell c) const { return static_cast<std::size_t>(c.y * w_ + c.x); }
    void Set(Cell c, Tile t) { kind_[Index(c)] = t; }
    std::vector<Cell> Interior() const;
    bool Fits(const std::vector<Cell>& footprint) const;
    bool FarFromSpawn(const std::vector<Cell>& cells, int d) const;
    bool Apply(const Changes& changes);
    bool Connected() const;
    bool HasNarrowCells() const;

    // Partition.
    bool Partition();
    bool WallOkAcross(int y, int x0, int x1) const;
    bool WallOkDown(int x, int y0, int y1) const;
    enum class GapAt { Random, Low, High };
    bool CutGaps(const std::vector<Cell>& line, double extraChance, GapAt at = GapAt::Random);
    void ReserveGapFronts();
    bool Split(LevelRoom rect, int minSide, double maxLeaf, double loopChance);
    bool SplitAt(LevelRoom rect, bool across, int at, int minSide, double maxLeaf, double loopChance);
    bool Bands(LevelRoom rect, int minSide, double loopChance);
    bool SplitBand(LevelRoom band, int minSide);

    // Spawn and features.
    bool PlaceSpawn();
    bool AddHazards();
    bool AddRiver(Tile hazard, bool raisedBridge);
    bool TryRiver(LevelRoom room, Tile hazard, bool raisedBridge);
    bool AddPool(Tile hazard);
    bool AddPlatform();
    bool TryPlatform(bool big);
    bool AddFin();
    int AddCover(int tries);

    const LevelRow& row_;
    LevelRandom& rng_;
    int w_, h_;
    std::vector<Tile> kind_;
    std::vector<LevelRoom> rooms_;
    CellSet gapCells_, reserved_;
    Cell spawn_;
    bool hasSpawn_ = false;
    std::string failure_;
};

}  // namespace game::content
