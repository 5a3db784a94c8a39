#pragma once
// A coin on a popup that bursts out from where it was spawned and flies to a target (the gold counter) when
// gold is paid out: the component of the pooled "GoldEffect1". Every flight is a routine on the flyer's own
// object and moves it with tweens of its own transform on scaled time, so pausing freezes coins mid-air and
// closing their popup stops them where they are (the level world then sends them back, see Despawn).
//
// Positions are world positions of interface elements: screen pixels. The scatter of a burst is given in
// canvas units (m_Scatter per unit of the random draw), so a burst fans out as far on a phone as here.
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"
#include "engine/tween/InlineFunction.h"
#include "engine/ui/UITexture.h"
#include "game/level/IEffectFlyer.h"

namespace engine {
class Image;
}

namespace game {

// Invoked when a flight is over; may be empty.
using FlyerCallback = engine::InlineFunction<void()>;

class Flyer : public engine::Component, public IEffectFlyer {
  public:
    // Canvas units of scatter per unit of the flights' random draws (a draw of 3 fans out 120 units,
    // a ninth of the screen's width).
    static constexpr float kScatterUnit = 40.0f;

    engine::Ref<engine::Image> m_Image;
    float m_Scatter = kScatterUnit;

    // Shows `sprite` in m_Image.
    void SetSprite(const engine::Sprite& sprite);

    // Scatter by up to 3 draws along each axis over √(r1² + r2²) / 3 s (in-out quad), then 1 s to `target`
    // (in-out quad), the gold sound on arrival, back to the pool, then `callback`. `rotate`, `side` and
    // `scaleTo` do not change the flight. A burst's coins all start on one spot: each shows only as it gets
    // clear of it (fading in between one and one and a half coins away), so no heap of coins ever covers
    // what lies there.
    void FlyToTargetOneSide(const engine::Vec3& target, FlyerCallback callback, bool rotate = true, int side = -1,
                            float scaleTo = 1.0f);
    // y to the target's over 1.5 s (in-back) while x goes there (in-quad): a curve; then back to the pool.
    void FlyToTargetType1(const engine::Vec3& target, FlyerCallback callback);
    // Scatter by up to `range` over √(r1² + r2²) / flyTime1 s, a 0.3 s pause, 0.5 s to the target (in-quad),
    // back to the pool.
    void FlyToTargetEXP(const engine::Vec3& target, FlyerCallback callback, bool rotate = true, int side = -1,
                        float scaleTo = 1.0f, float range = 1.0f, float flyTime1 = 2.0f);
    // A spinning flight along a jittered spline (1 s); not returned to the pool. The caller runs it.
    engine::Routine FlyToTarget(engine::Vec3 target, FlyerCallback callback);
    // An arc to the target over `time` s; not returned to the pool. The caller runs it.
    engine::Routine FlyToBottle(engine::Vec3 target, float time);

    // Seconds of the scatter leg of the flight started last (0 before any, and for flights without one).
    float lastScatterSeconds() const { return m_LastScatter; }

    // Back to the pool now, its tweens stopped; a flyer already idle in its pool is left alone, so the level
    // world may despawn every flyer it ever listed without handing one out twice.
    void Despawn() override;

    // Fades the coin in as it leaves the spot its burst started from.
    void LateUpdate() override;

  private:
    engine::Routine IEFlyToTargetOneSide(engine::Vec3 target, FlyerCallback callback);
    engine::Routine IEFlyToTargetType1(engine::Vec3 target, FlyerCallback callback);
    engine::Routine IEFlyToTargetEXP(engine::Vec3 target, FlyerCallback callback, float range, float flyTime1);
    // Pixels of one canvas unit where the flyer is.
    float CanvasScale() const;
    // The end of a flight that returns the flyer: off the level world's list, back to the pool.
    void ReturnToPool();

    // Shows the coin with this share of its colour's alpha.
    void SetShown(float share);

    float m_LastScatter = 0;
    // Where the burst started (world), while the coin is still hidden near it.
    bool m_NearStart = false;
    engine::Vec3 m_BurstStart{0, 0, 0};
};

}  // namespace game
