#pragma once
// The level generator's vocabulary: the tile kinds of the maps' tileset, in its order (a kind's global tile id
// is its index + 1), cells of the tile grid, and sets of cells. Cells order as (x, y) pairs do, x first.
#include <array>
#include <compare>
#include <cstdint>
#include <string_view>
#include <vector>

namespace game::content {

enum class Tile : std::uint8_t { Floor, Raised, RampN, RampE, RampS, RampW, Wall, Hole, Water, Lava };
inline constexpr int kTileKinds = 10;

// The `type` each tile of the tileset carries: what the map loader reads.
std::string_view TileName(Tile t);
inline int TileGid(Tile t) {
    return static_cast<int>(t) + 1;
}
inline bool IsRampTile(Tile t) {
    return t == Tile::RampN || t == Tile::RampE || t == Tile::RampS || t == Tile::RampW;
}
// Holes, water and lava: standing there kills.
inline bool IsDeadlyTile(Tile t) {
    return t == Tile::Hole || t == Tile::Water || t == Tile::Lava;
}

// A tile of the map: x across (east), y down the map (south); (0, 0) is the top left corner.
struct Cell {
    int x = 0, y = 0;
    auto operator<=>(const Cell&) const = default;
    Cell operator+(const Cell& d) const { return {x + d.x, y + d.y}; }
};

// The four steps between neighbouring tiles, in the order every search takes them: north, east, south, west.
inline constexpr std::array<Cell, 4> kNeighbours{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

// A ramp's uphill step; (0, 0) for the rest.
Cell Uphill(Tile t);

// The larger of the two distances along the axes: 1 for all eight neighbours.
inline int Cheb(Cell a, Cell b) {
    const int dx = a.x > b.x ? a.x - b.x : b.x - a.x, dy = a.y > b.y ? a.y - b.y : b.y - a.y;
    return dx > dy ? dx : dy;
}
// The length of (x, y), computed as the Python generator's math.hypot computes it (scaled, exact squares,
// compensated sums and one correction of the root), so that every distance agrees to the last bit with the
// one that laid out the first maps: a comparison that flips places a seeker elsewhere.
double Hypot(double x, double y);
// The straight distance between two tiles' centres, world units.
inline double Dist(Cell a, Cell b) {
    return Hypot(a.x - b.x, a.y - b.y);
}

// Cells of a w × h grid; cells outside it are never members.
class CellSet {
  public:
    CellSet() = default;
    CellSet(int w, int h) : w_(w), h_(h), bits_(static_cast<std::size_t>(w * h), 0) {}
    bool Has(Cell c) const { return Inside(c) && bits_[Index(c)] != 0; }
    void Add(Cell c) {
        if (Inside(c)) {
            bits_[Index(c)] = 1;
        }
    }
    void Merge(const CellSet& other) {
        for (std::size_t i = 0; i < bits_.size() && i < other.bits_.size(); ++i) {
            bits_[i] |= other.bits_[i];
        }
    }
    bool Empty() const {
        for (std::uint8_t b : bits_) {
            if (b != 0) {
                return false;
            }
        }
        return true;
    }

  private:
    bool Inside(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < w_ && c.y < h_; }
    std::size_t Index(Cell c) const { return static_cast<std::size_t>(c.y * w_ + c.x); }
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> bits_;
};

}  // namespace game::content
