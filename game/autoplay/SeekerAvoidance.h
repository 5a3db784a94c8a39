#pragma once
// The autoplay bot's eye for seekers: it keeps the hider out of sight the way a careful player does, from
// what a player sees on the screen — where each seeker stands and where it is walking, its cone on the floor
// (cut by the walls), its catch meter, and its kind (the zombie catches on first sight) — and steers through
// the same joystick. It knows the rules a player learns, and reads them from each seeker as the game set it
// up (the tuning file and its template): within its chase range a seeker gives chase, and it needs its catch
// time of clear sight to catch; it walks at its agent's speed and sees from its eye.
//
// Every tenth of a second it plans the way to the bot's target over a grid of the navigation mesh, on which
// cells in a cone, in a seeker's chase range or near a zombie cost dearly, so the way bends round seekers.
// Then it weighs what to do next by playing the next two seconds forward for each choice — the whole way,
// part of it and a wait there, a short run in each of sixteen directions, straight for the door when it is
// near, the nearest safe spot, standing still — with the seekers doing what a player expects of them: those
// within chase range come at the hider, turn to it and fill their meters while they see it, the others walk
// on, a zombie catches on sight. A catch outweighs everything; then meters filled, ending near a seeker, and
// the way still left to the target, which counts more the longer caution has got nowhere. Touching the door
// ends the play-out: the level is won. Far from every seeker it leaves the bot's own steering alone. Its own
// weights (how far ahead, how wide a berth, what costs what) are in AvoidanceParams.
//
//   game::autoplay::Configure(1, 50, 5);
//   game::autoplay::InstallSeekerAvoidance();
#include <cstdint>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Service.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/AvoidanceParams.h"

namespace engine {
class NavMeshData;
}

namespace game {
class Enemy;
class PatrolSight;
}

namespace game::autoplay {

// Hooks the seeker avoidance into the bot (SetSteeringHook).
void InstallSeekerAvoidance();

class SeekerAvoidance final : public engine::Service {
  public:
    // The bot's own weights.
    const AvoidanceParams& params() const { return p_; }

    // The push for this frame (the steering hook).
    engine::Vec3 Steer(const SteeringQuery& q);

    // What the bot makes of one seeker.
    struct Watcher {
        engine::Ref<Enemy> enemy;
        engine::Vec3 position{0, 0, 0};
        engine::Vec3 forward{0, 0, 1};  // flat, unit length
        engine::Vec3 velocity{0, 0, 0};
        float fraction = 0;  // how full its catch meter is, 0…1
        // The rules it plays by, as the game set it up (its tuning and template).
        float reach = 0;         // the cone's length: how far its sight reaches, world units
        float halfAngle = 0;     // the cone's half opening, degrees
        bool instant = false;    // catches on first sight
        float catchSeconds = 0;  // seconds of clear sight that complete its catch
        float chaseRange = 0;    // nearer than this it gives chase, world units
        float speed = 0;         // its walking speed, world units per second
        float turn = 0;          // how fast it turns to where it walks, degrees per second
        float stops = 0;         // it comes no nearer than this to where it walks, world units
        float eyeHeight = 0;     // its eye above its feet, world units: it sees from there
        float sameFloor = 0;     // a zombie sees only on its own floor: heights this near, world units
        float legSeconds = 0;    // it walks no longer than this at a time, seconds
        // How far it can see in each of AvoidanceParams::kRays directions around it (walls cut the cone).
        std::vector<float> depth;
        // A zombie's: how far it is by the floor from each cell near it (infinite beyond).
        std::vector<float> floor;

        // A sentry or a guard: it never gives chase, and it moves by its patrol, which a player reads off
        // the screen — a guard walks its beat to the next point, waits and turns back; a sentry turns its
        // fan to its next look, waits and turns on. The bot foresees the patrol as it goes now: it walks
        // `walkDir` at `speed` from `walkStart` seconds for `walkFor` seconds, turns its view at `spin`
        // degrees a second (clockwise seen from above) for `spinFor` seconds, and from `calmFor` seconds on
        // may look any way, turning at up to `sweepRate` degrees a second.
        engine::Ref<PatrolSight> patrol;
        engine::Vec3 walkDir{0, 0, 0};
        float walkStart = 0;
        float walkFor = 0;
        float spin = 0;
        float spinFor = 0;
        float calmFor = 0;
        float sweepRate = 0;
    };
    // Where a patrol stands and looks `t` seconds from now, and how much wider than its fan it may look.
    static void PatrolPose(const Watcher& w, float t, engine::Vec3& at, engine::Vec3& heading, float& widen);

    // What threatens a point `seconds` from now, seekers walking on as they walk now.
    struct Threat {
        bool hard = false;    // a zombie's cone is on it (or sweeps over it on its way)
        bool unsafe = false;  // no place to be: a chase would start, a cone is on it, a zombie is too near
        bool zombie = false;  // a zombie is what makes it unsafe
        float cost = 0;       // how much a way through it should avoid it
    };
    // With `exact`, sight is checked against the walls themselves rather than the seekers' rough views; with
    // `waiting`, a spot to stay at is asked for, which keeps wider of every seeker.
    Threat ThreatAt(const engine::Vec3& at, float seconds, bool exact = false, bool waiting = false) const;

    const std::vector<Watcher>& watchers() const { return watchers_; }
    // Seconds spent waiting for the way to clear.
    float waited() const { return waited_; }
    // What it did last frame, in a word (for traces): "calm", "follow", "advance" (part of the way),
    // "dash" (straight for the door), "escape", "shift" (to the nearest safe spot), "wait", "wriggle" (off a
    // corner it is stuck in).
    const char* mode() const { return mode_; }
    // The hider's speed the play-outs run it at, world units per second.
    float runSpeed() const { return runSpeed_; }
    // How high above the hider's feet the seekers' sight is aimed, world units.
    float aimHeight() const { return aimHeight_; }
    // Where the way being followed ends (for traces).
    engine::Vec3 heading() const { return heading_; }

  private:
    void BuildGrid(engine::NavMeshData& mesh);
    void See(float dt);
    // The rules seeker `e` plays by, into `w`.
    void Read(const Enemy& e, Watcher& w) const;
    // The same of a sentry or a guard, from its fan and its patrol.
    void Read(const PatrolSight& s, Watcher& w) const;
    void Replan(const SteeringQuery& q);
    // A* over the cell costs from `from` to cell `goal` (to the nearest safe cell when -1); `escaping` keeps
    // the way from passing seekers. The way's cost, infinite when there is none.
    float Plan(const engine::Vec3& from, int goal, bool escaping, std::vector<int>& out);
    // Towards the cell a little way along `path`, or nearer when the straight line to it leaves the mesh.
    engine::Vec3 Follow(const std::vector<int>& path, const engine::Vec3& at) const;
    // The free direction that takes the hider farthest from the seekers near it.
    engine::Vec3 Retreat(const engine::Vec3& at) const;
    // What running along `way` (cells, start first; empty: standing still) for the next few seconds would
    // come to, the seekers played forward as a player expects them to move: those within reach give chase
    // and fill their meters while they see the hider, the others walk on, a zombie catches on sight. Lower
    // is better; a catch costs more than anything else, the sooner the more.
    // `hurry` weighs how far from the target it ends, `dare` (1 or more) lightens a chaser's catch.
    float Rollout(const std::vector<int>& way, const engine::Vec3& from, float hurry, float dare) const;
    // What to do next: short runs in every direction, the way to the target (whole or part of it) and
    // standing still, each played forward; the best goes into best_.
    void Choose(const SteeringQuery& q);
    // How far every cell within `radius` is from `from` by the floor, into g_ (and the way back into from_).
    void Reach(const engine::Vec3& from, float radius);
    // How far a zombie is from a point by the floor (infinite when far or not a zombie).
    float FloorGap(const Watcher& w, const engine::Vec3& at) const;
    int CellOf(const engine::Vec3& at) const;
    int Settle(const engine::Vec3& at) const;
    engine::Vec3 CellCenter(int cell) const;
    bool Walkable(const engine::Vec3& at) const;
    bool Visible(const Watcher& w, const engine::Vec3& at, bool exact) const;
    // Whether seeker `w`, standing at `feet`, would see a hider standing at `at`, walls considered.
    bool SeesFrom(const Watcher& w, const engine::Vec3& feet, const engine::Vec3& at) const;
    // Whether a step from cell `c` to its neighbour `k` (0…7) is walkable.
    bool Linked(int c, int k) const { return (links_[static_cast<std::size_t>(c)] >> k & 1) != 0; }

    // The grid over the mesh: walkable cells and the height of the floor there.
    const engine::NavMeshData* gridMesh_ = nullptr;
    engine::Vec3 gridLo_{0, 0, 0}, gridHi_{0, 0, 0};
    int gridPolygons_ = 0;
    engine::Vec3 origin_{0, 0, 0};
    int nx_ = 0, nz_ = 0;
    std::vector<float> height_;        // NaN: not walkable
    std::vector<std::uint8_t> edge_;   // next to a wall, a drop or deadly ground
    std::vector<std::uint8_t> links_;  // per cell, a bit per neighbour that can be stepped to
    std::vector<float> cost_;          // this plan's cost per cell
    std::vector<std::uint8_t> safe_;   // this plan's safe cells
    // A* working arrays, kept between plans.
    std::vector<float> g_;
    std::vector<int> from_;
    std::vector<std::uint8_t> closed_;
    std::vector<std::pair<float, int>> open_;
    std::vector<int> path_;    // to the target, start first
    std::vector<int> escape_;  // to the nearest safe cell
    std::vector<int> spare_;
    int escapeGoal_ = -1;              // the safe cell being run to
    std::vector<int> way_;             // a way being weighed
    std::vector<int> best_;            // the way chosen at the last plan (empty: stand still)
    engine::Vec3 chosenEnd_{0, 0, 0};  // where it ends
    bool chosen_ = false;              // a choice has been made since the seekers came near
    bool onPath_ = false;              // best_ is the whole way to the target
    std::vector<float> toGoal_;        // per cell, how far the target is by the floor

    std::vector<Watcher> watchers_;
    float replanIn_ = 0;
    engine::Vec3 planTarget_{0, 0, 0};
    bool planDoor_ = false;  // planTarget_ is the door: reaching it ends the level, and every danger with it
    float waited_ = 0;
    engine::Vec3 lastAt_{0, 0, 0};
    float pinned_ = 0;      // seconds of meaning to move without getting away from lastAt_
    float wriggleFor_ = 0;  // seconds left of backing off in the freest direction
    int wriggleTurn_ = 0;   // quarter turns from it: the backings off in a row that got nowhere
    engine::Vec3 wriggleFrom_{0, 0, 0};
    // Progress towards the target: the nearest the hider has come, and for how long it has not come nearer.
    engine::Vec3 progressTarget_{0, 0, 0};
    float bestToTarget_ = 1e9f;
    float sinceProgress_ = 0;
    // Seconds the hider has stood at standoffAt_ with a chaser standing by it.
    float standoff_ = 0;
    engine::Vec3 standoffAt_{0, 0, 0};
    const AvoidanceParams p_{};
    float runSpeed_ = 0;   // the hider's speed as it really goes, world units per second
    float aimHeight_ = 0;  // how high above the hider's feet the seekers aim, world units
    const char* mode_ = "bot";
    engine::Vec3 heading_{0, 0, 0};
};

}  // namespace game::autoplay
