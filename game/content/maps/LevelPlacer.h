#pragma once
// The second half of laying out a level: what goes on the tiles. The door far from the hider with a wall at
// its back; keys spread along the way to it; seekers (Enemy1 on the teaching levels as guards watching a
// key without closing the way to it); gold; obstacles; then the row's sentries and guards, each only where
// a way to every key and the door stays out of what it sweeps.
#include <optional>
#include <string>
#include <vector>

#include "game/content/maps/LevelCells.h"
#include "game/content/maps/LevelGrid.h"
#include "game/content/maps/LevelLayout.h"

namespace game::content {

struct LevelObjects {
    struct Seeker {
        int kind = 1;  // 1…6: Enemy1…Enemy6
        Cell at;
        double heading = 0;  // degrees clockwise from north
    };
    struct Gold {
        Cell at;
        int kind = 0;  // 0, 1, 2: GoldInGame1, GoldInGame5, GoldInGame10
    };
    struct Obstacle {
        Cell at;
        bool ball = false;
        double mass = 1;
    };
    struct Sentry {
        Cell at;
        std::string looks;  // compass letters in turn
        std::vector<double> waits;
    };
    struct Guard {
        std::vector<Cell> route;
        std::vector<double> waits;
    };
    Cell door;
    std::string doorFacing;
    std::vector<Cell> keys;
    std::vector<Seeker> seekers;
    std::vector<Gold> gold;
    std::vector<Obstacle> obstacles;
    std::vector<Sentry> sentries;
    std::vector<Guard> guards;
};

class LevelPlacer {
  public:
    explicit LevelPlacer(const LevelLayout& layout);

    // Everything placed, or nothing when this seed leaves no room for a part (failure() says which).
    std::optional<LevelObjects> Place();
    const std::string& failure() const { return failure_; }

  private:
    bool Fail(std::string why);
    int WallsAround(Cell c) const;
    bool HazardNear(Cell c) const;
    std::vector<Cell> OpenCells(bool raisedToo = true) const;

    bool PlaceDoor(LevelObjects& out);
    bool PlaceKeys(LevelObjects& out);
    bool PlaceSeekers(LevelObjects& out);
    std::optional<LevelObjects::Seeker> PlaceGuard(Cell target, const LevelObjects& out);
    bool FairGuard(const LevelObjects& out, const CellSet& seen) const;
    std::optional<LevelObjects::Seeker> PlaceWanderer(int kind, const LevelObjects& out);
    bool PlaceGold(LevelObjects& out);
    void GoldTrails(LevelObjects& out, const std::vector<Cell>& cells);
    int GoldKind(Cell c);
    bool FreeForGold(Cell c) const;
    void TakeForGold(Cell c);
    bool PlaceObstacles(LevelObjects& out);
    void PlacePatrols(LevelObjects& out);
    std::vector<Cell> PatrolCells(const LevelObjects& out) const;
    std::optional<LevelObjects::Sentry> PlaceSentry(const LevelObjects& out);
    std::string SentryLooks(Cell c) const;
    std::optional<LevelObjects::Guard> PlaceGuardRoute(const LevelObjects& out);
    // Steps from the spawn to every key in turn and then the door, keeping off `avoid`; none when there
    // is no such way.
    std::optional<int> Way(const LevelObjects& out, const CellSet* avoid = nullptr) const;

    const LevelLayout& layout_;
    const LevelRow& row_;
    LevelRandom& rng_;
    LevelGrid grid_;
    Reach reach_;               // from the hider's spawn
    std::vector<Cell> used_;    // the spawn and everything placed so far that others keep away from
    CellSet watched_;           // what the teaching levels' guards see
    CellSet nearUsed_, taken_;  // tiles gold keeps off while it is placed
    std::string failure_;
};

}  // namespace game::content
