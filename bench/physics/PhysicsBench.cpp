// Physics in a small walled level: ray casts as the cones and seekers use them, and whole frames with moving
// seekers, a walking hider, pick-up triggers and pushable crates. A steady frame must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocCounter.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

namespace {

using namespace engine;

constexpr int kWallLayer = 8;

GameObject* Block(const Vec3& center, const Vec3& size, bool trigger = false) {
    GameObject* o = GameObject::Create("Block");
    o->transform().SetPosition(center);
    o->AddComponent<BoxCollider>(Vec3(0.0f), size)->SetTrigger(trigger);
    if (!trigger) {
        o->SetLayer(kWallLayer);
    }
    return o;
}

// A seeker walking a circle, placed by its transform as navigation would.
class Circler : public Component {
  public:
    Circler(Vec3 c, float r, float phase) : center_(c), radius_(r), angle_(phase) {}
    void Update() override {
        angle_ += 1.5f / radius_ * Time::deltaTime();
        transform().SetPosition(center_ + Vec3(std::cos(angle_), 0.0f, std::sin(angle_)) * radius_);
    }

  private:
    Vec3 center_;
    float radius_;
    float angle_;
};

// The hider walking back and forth across the level, into walls, crates and pick-ups.
class Walker : public Component {
  public:
    void Start() override { cc_ = GetComponent<CharacterController>(); }
    void Update() override {
        const float dt = Time::deltaTime();
        t_ += dt;
        const float a = 0.6f * t_;
        Vec3 motion = Vec3(std::cos(a), 0.0f, std::sin(1.3f * a)) * (5.0f * dt);
        motion.y = cc_->isGrounded() ? 0.0f : -9.81f * dt;
        cc_->Move(motion);
    }

  private:
    CharacterController* cc_ = nullptr;
    float t_ = 0.0f;
};

// 20 × 20 level: floor, outer walls, a dozen inner walls, ten pick-ups, three crates, six seekers, a hider.
void BuildLevel() {
    Engine::Reset();
    Layers::Set(kWallLayer, "Wall");
    Block(Vec3(0, -0.5f, 0), Vec3(22, 1, 22));
    for (int s = -1; s <= 1; s += 2) {
        Block(Vec3(10.0f * static_cast<float>(s), 1, 0), Vec3(0.4f, 2, 20));
        Block(Vec3(0, 1, 10.0f * static_cast<float>(s)), Vec3(20, 2, 0.4f));
    }
    for (int i = 0; i < 12; ++i) {
        const float x = -7.0f + static_cast<float>(i % 4) * 4.5f;
        const float z = -6.0f + static_cast<float>(i / 4) * 6.0f;
        Block(Vec3(x, 1, z), i % 2 == 0 ? Vec3(3, 2, 0.3f) : Vec3(0.3f, 2, 3));
    }
    for (int i = 0; i < 10; ++i) {
        Block(Vec3(-8.0f + static_cast<float>(i) * 1.7f, 0.5f, 1.5f), Vec3(0.6f, 0.6f, 0.6f), true);
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* crate = Block(Vec3(-3.0f + static_cast<float>(i) * 3.0f, 0.5f, 4.0f), Vec3(1, 1, 1));
        crate->SetTag("Obstacle Dynamic");
        crate->AddComponent<Rigidbody>()->SetFreezeRotation(true);
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* seeker = GameObject::Create("Seeker");
        seeker->AddComponent<Rigidbody>()->SetKinematic(true);
        seeker->AddComponent<CapsuleCollider>(Vec3(0, 1, 0), 0.4f, 2.0f);
        seeker->AddComponent<Circler>(
            Vec3(-5.0f + static_cast<float>(i % 3) * 5.0f, 0.0f, i < 3 ? -3.0f : 3.0f), 2.0f,
            static_cast<float>(i));
    }
    GameObject* hider = GameObject::Create("Hider");
    hider->SetTag("Character");
    hider->transform().SetPosition(Vec3(0, 0.1f, 0));
    hider->AddComponent<CharacterController>()->SetCenter(Vec3(0, 1, 0));
    hider->AddComponent<Walker>();
}

void BM_TenThousandRaycasts(benchmark::State& state) {
    BuildLevel();
    for (int i = 0; i < 10; ++i) {
        Engine::Step(1.0f / 90.0f);
    }
    const int mask = Layers::Mask({"Wall"});
    std::vector<Vec3> dirs;
    for (int i = 0; i < 100; ++i) {
        const float a = static_cast<float>(i) * 0.0628f;
        dirs.emplace_back(std::cos(a), -0.02f, std::sin(a));
    }
    const Vec3 origins[4] = {{0, 1, 0}, {-5, 1, -3}, {5, 1, 3}, {2, 1, -7}};
    int hits = 0;
    RaycastHit hit;
    bench::AllocScope allocs;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Cone rays: length 5 against the walls; every fourth an endless ray against everything.
            const Vec3& o = origins[i % 4];
            const Vec3& d = dirs[static_cast<std::size_t>(i % 100)];
            const bool endless = i % 4 == 3;
            hits += Physics::Raycast(o, d, hit, endless ? Physics::kInfinity : 5.0f,
                                     endless ? Physics::kDefaultRaycastLayers : mask)
                        ? 1
                        : 0;
        }
    }
    state.counters["allocs_per_iteration"] =
        benchmark::Counter(static_cast<double>(allocs.Since()) / static_cast<double>(state.iterations()));
    state.counters["rays_per_second"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(hits);
    Engine::Reset();
}
BENCHMARK(BM_TenThousandRaycasts)->Unit(benchmark::kMillisecond);

// The seeker's wall test: one ray of length 5 collecting every hit.
void BM_RaycastAllLength5(benchmark::State& state) {
    BuildLevel();
    for (int i = 0; i < 10; ++i) {
        Engine::Step(1.0f / 90.0f);
    }
    std::vector<RaycastHit> hits;
    hits.reserve(16);
    int n = 0;
    int i = 0;
    bench::AllocScope allocs;
    for (auto _ : state) {
        const float a = static_cast<float>(i++ % 100) * 0.0628f;
        n += Physics::RaycastAll(Vec3(-5, 1, -3), Vec3(std::cos(a), 0, std::sin(a)), 5.0f,
                                 Physics::kDefaultRaycastLayers, hits);
    }
    state.counters["allocs_per_iteration"] =
        benchmark::Counter(static_cast<double>(allocs.Since()) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(n);
    Engine::Reset();
}
BENCHMARK(BM_RaycastAllLength5);

void BM_LevelFrame(benchmark::State& state) {
    BuildLevel();
    // Warm up past the first contacts, so every buffer has grown to its steady size.
    for (int i = 0; i < 300; ++i) {
        Engine::Step(1.0f / 90.0f);
    }
    bench::AllocScope allocs;
    for (auto _ : state) {
        Engine::Step(1.0f / 90.0f);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs.Since()) / static_cast<double>(state.iterations()));
    Engine::Reset();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_ControllerMove(benchmark::State& state) {
    BuildLevel();
    for (int i = 0; i < 10; ++i) {
        Engine::Step(1.0f / 90.0f);
    }
    auto* cc = FindObjectOfType<CharacterController>();
    int i = 0;
    bench::AllocScope allocs;
    for (auto _ : state) {
        // Back and forth into the inner wall ahead: sliding and blocked moves, not only open ground.
        const float dir = (i++ / 60) % 2 == 0 ? 1.0f : -1.0f;
        cc->Move(Vec3(0.02f, 0.0f, 0.05f * dir));
    }
    state.counters["allocs_per_move"] =
        benchmark::Counter(static_cast<double>(allocs.Since()) / static_cast<double>(state.iterations()));
    Engine::Reset();
}
BENCHMARK(BM_ControllerMove);

}  // namespace

BENCHMARK_MAIN();
