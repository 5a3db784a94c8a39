#pragma once
// The autoplay bot's eye for seekers: it keeps the hider out of sight the way a careful player does, from
// what a player sees on the screen — where each seeker stands and where it is going, its cone on the floor
// (cut by the walls) and its kind (the zombie catches on first sight) — and steers through the same joystick.
//
// Every tenth of a second it plans the way to the bot's target over a grid of the navigation mesh on which
// cells inside a cone, in reach of a zombie or where a seeker would give chase cost dearly, so the way bends
// round seekers. When the only way runs through a cone it waits outside for the seeker to turn away or pass,
// backing off from a zombie it stands too close to, and goes once the way is clear (or after a long wait,
// when no other way will open). Far from every seeker it leaves the bot's own steering alone.
//
//   game::autoplay::Configure(1, 50, 5);
//   game::autoplay::InstallSeekerAvoidance();
#include <cstdint>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Service.h"
#include "game/autoplay/Autoplay.h"

namespace engine {
class NavMeshData;
}

namespace game {
class Enemy;
}

namespace game::autoplay {

// Hooks the seeker avoidance into the bot (SetSteeringHook).
void InstallSeekerAvoidance();

class SeekerAvoidance final : public engine::Service {
  public:
    // Side of a grid cell, world units.
    static constexpr float kCell = 0.5f;

    // The push for this frame (the steering hook).
    engine::Vec3 Steer(const SteeringQuery& q);

    // What the bot makes of one seeker this frame.
    struct Watcher {
        engine::Ref<Enemy> enemy;
        engine::Vec3 position{0, 0, 0};
        engine::Vec3 forward{0, 0, 1};  // flat, unit length
        engine::Vec3 velocity{0, 0, 0};
        float reach = 3.5f;       // the cone's length
        float halfAngle = 35.0f;  // the cone's half opening, degrees
        bool instant = false;     // catches on first sight
        float fraction = 0;       // how full its catch meter is, 0…1
        // How far it can see in each of kRays directions around it (walls cut the cone).
        std::vector<float> depth;
    };
    // Extra cost of a cell: 0 where no seeker threatens it.
    float Danger(const engine::Vec3& at) const;
    // A cone covers the point (an instant catcher's, or any when `anyCone`).
    bool InCone(const engine::Vec3& at, bool anyCone) const;
    const std::vector<Watcher>& watchers() const { return watchers_; }
    // Seconds spent waiting for a way to clear.
    float waited() const { return waited_; }

  private:
    static constexpr int kRays = 48;

    void BuildGrid(engine::NavMeshData& mesh);
    void See(float dt);
    bool Plan(const engine::Vec3& from, const engine::Vec3& to);
    // The way out of sight when a seeker's meter fills: the free direction that puts the hider least in view.
    engine::Vec3 Retreat(const engine::Vec3& at, const engine::Vec3& target) const;
    bool Walkable(const engine::Vec3& at) const;
    int CellOf(const engine::Vec3& at) const;
    engine::Vec3 CellCenter(int cell) const;
    bool Visible(const Watcher& w, const engine::Vec3& at) const;
    float WatcherDanger(const Watcher& w, const engine::Vec3& at, const engine::Vec3& from,
                        bool coneOnly) const;

    // The grid over the mesh: walkable cells and the height of the floor there.
    const engine::NavMeshData* gridMesh_ = nullptr;
    engine::Vec3 origin_{0, 0, 0};
    int nx_ = 0, nz_ = 0;
    std::vector<float> height_;       // NaN: not walkable
    std::vector<float> cost_;         // this plan's danger per cell
    std::vector<std::uint8_t> edge_;  // next to a wall, a drop or deadly ground
    // A* working arrays, kept between plans.
    std::vector<float> g_;
    std::vector<int> from_;
    std::vector<std::uint8_t> closed_;
    std::vector<std::pair<float, int>> open_;
    std::vector<int> path_;  // cells, start first

    std::vector<Watcher> watchers_;
    float replanIn_ = 0;
    engine::Vec3 planTarget_{0, 0, 0};
    float waited_ = 0;
    float boldFor_ = 0;  // seconds left of going ahead after a long wait
    engine::Vec3 lastAt_{0, 0, 0};
    float stuck_ = 0;
    float deferFor_ = 0;  // seconds left of handing the wheel back to the bot after getting stuck
};

}  // namespace game::autoplay
