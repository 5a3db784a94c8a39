/*
 * Moves a coin with tweens on its own transform while a coroutine waits out the same durations:
 * the tween gives the motion, the wait decides when the next leg, the return to the pool and the
 * callback come. The flights begun with StartCoroutine end in ReturnToPool, while FlyToTarget and
 * FlyToBottle leave the coin where it landed. The one-side burst also hands its alpha to
 * LateUpdate through m_NearStart and m_BurstStart. Despawn cuts a flight short and ends in the
 * same ReturnToPool.
 */
#include "game/ui/effects/Flyer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Yielders.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/PoolMember.h"
#include "game/level/PrefabManager.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {
// Reads the position when the sound plays, so it comes from where the coin arrived. An empty
// reference or a missing sound manager means silence.
void PlayGold(const engine::Ref<engine::Component>& flyer) {
    engine::Component* f = flyer.Get();
    if (SoundManager* sound = SoundManager::Instance(); sound != nullptr && f != nullptr) {
        sound->PlaySoundGetGold(f->transform().position());
    }
}
}  // namespace

void Flyer::SetSprite(const engine::Sprite& sprite) {
    if (engine::Image* image = m_Image.Get()) {
        image->SetSprite(sprite);
    }
}

// Without a canvas above the flyer, one canvas unit counts as one pixel.
float Flyer::CanvasScale() const {
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    return canvas != nullptr ? canvas->scaleFactor() : 1.0f;
}

void Flyer::FlyToTargetOneSide(const engine::Vec3& target, FlyerCallback callback, bool /*rotate*/, int /*side*/,
                               float /*scaleTo*/) {
    StartCoroutine(IEFlyToTargetOneSide(target, std::move(callback)));
}

// The target and callback are taken by value because the routine outlives the call that started
// it; references could dangle after the first wait.
engine::Routine Flyer::IEFlyToTargetOneSide(engine::Vec3 target, FlyerCallback callback) {
    const float r1 = engine::Random::Range(-3.0f, 3.0f);
    const float r2 = engine::Random::Range(-3.0f, 3.0f);
    const float unit = m_Scatter * CanvasScale();
    const engine::Vec3 at = transform().position();
    // The time grows with the distance drawn, so the coins of a burst share one average speed.
    // Draws of 3 and 0 give 120 units in 1 s at the default scatter; draws of 3 and 3 give about
    // 170 units in 1.41 s.
    const float d = std::sqrt(r1 * r1 + r2 * r2) / 3.0f;
    m_LastScatter = d;
    // LateUpdate measures from this spot, so it is stored before the tween moves the coin.
    m_BurstStart = at;
    m_NearStart = true;
    SetShown(0);
    engine::Tweens::Move(transform(), at + engine::Vec3(r2 * unit, r1 * unit, 0), d).SetEase(engine::Ease::InOutQuad);
    co_await engine::WaitForSeconds(d);
    const engine::Ref<engine::Component> self(this);
    engine::Tweens::Move(transform(), target, 1.0f).SetEase(engine::Ease::InOutQuad).OnComplete([self] {
        PlayGold(self);
    });
    co_await engine::WaitForSeconds(1.0f);
    // The coin goes back before the callback runs, so the callback must not count on still having
    // it.
    ReturnToPool();
    if (callback) {
        callback();
    }
    co_await Yielders::EndOfFrame();
}

void Flyer::FlyToTargetType1(const engine::Vec3& target, FlyerCallback callback) {
    StartCoroutine(IEFlyToTargetType1(target, std::move(callback)));
}

engine::Routine Flyer::IEFlyToTargetType1(engine::Vec3 target, FlyerCallback callback) {
    // Separate tweens per axis bend the path: in-back first pulls y a little away from the target,
    // while in-quad moves x towards it from the start.
    engine::Tweens::MoveY(transform(), target.y, 1.5f).SetEase(engine::Ease::InBack);
    engine::Tweens::MoveX(transform(), target.x, 1.5f).SetEase(engine::Ease::InQuad);
    co_await engine::WaitForSeconds(1.5f);
    ReturnToPool();
    if (callback) {
        callback();
    }
    co_await Yielders::EndOfFrame();
}

void Flyer::FlyToTargetEXP(const engine::Vec3& target, FlyerCallback callback, bool /*rotate*/, int /*side*/,
                           float /*scaleTo*/, float range, float flyTime1) {
    StartCoroutine(IEFlyToTargetEXP(target, std::move(callback), range, flyTime1));
}

engine::Routine Flyer::IEFlyToTargetEXP(engine::Vec3 target, FlyerCallback callback, float range, float flyTime1) {
    const float r1 = engine::Random::Range(-range, range);
    const float r2 = engine::Random::Range(-range, range);
    const float unit = m_Scatter * CanvasScale();
    // flyTime1 divides the distance, so it acts as a speed in draws per second: draws of 1 and 1
    // with flyTime1 2 take 0.71 s. Zero gives a scatter of no duration instead of a division by
    // zero.
    const float d = flyTime1 != 0.0f ? std::sqrt(r1 * r1 + r2 * r2) / flyTime1 : 0.0f;
    m_LastScatter = d;
    engine::Tweens::Move(transform(), transform().position() + engine::Vec3(r2 * unit, r1 * unit, 0), d)
        .SetEase(engine::Ease::InOutQuad);
    co_await engine::WaitForSeconds(d);
    co_await engine::WaitForSeconds(0.3f);
    engine::Tweens::Move(transform(), target, 0.5f).SetEase(engine::Ease::InQuad);
    co_await engine::WaitForSeconds(0.5f);
    ReturnToPool();
    if (callback) {
        callback();
    }
    co_await Yielders::EndOfFrame();
}

engine::Routine Flyer::FlyToTarget(engine::Vec3 target, FlyerCallback callback) {
    engine::Log("FlyToTarget " + std::to_string(target.x) + ", " + std::to_string(target.y) + ", " +
                std::to_string(target.z));
    const engine::Vec3 at = transform().position();
    const engine::Vec3 delta = target - at;
    // A sixth of the way, so the three inner points lie near 1/6, 3/6 and 5/6 of it. Over a length
    // of 600, each is shifted by up to 120 in x and 75 in y.
    const engine::Vec3 s = delta / 6.0f;
    const float l = glm::length(delta);
    const float jx1 = engine::Random::Range(-l / 5, l / 5), jy1 = engine::Random::Range(-l / 8, l / 8);
    const float jx2 = engine::Random::Range(-l / 5, l / 5), jy2 = engine::Random::Range(-l / 8, l / 8);
    const float jx3 = engine::Random::Range(-l / 5, l / 5), jy3 = engine::Random::Range(-l / 8, l / 8);
    // Start and target stand twice to give the end segments an outer neighbour, which a
    // Catmull-Rom spline uses for its tangents.
    const engine::Vec3 points[] = {at,
                                   at,
                                   at + s + engine::Vec3(jx1, jy1, 0),
                                   at + 3.0f * s + engine::Vec3(jx2, jy2, 0),
                                   at + 5.0f * s + engine::Vec3(jx3, jy3, 0),
                                   target,
                                   target};
    engine::Tweens::Rotate(transform(), engine::Vec3(0, 0, 360), 1.0f, engine::RotateMode::Beyond360).SetLoops(1);
    engine::Tweens::Scale(transform(), 0.9f, 0.2f);
    engine::Tweens::Path(transform(), points, 1.0f, engine::PathType::CatmullRom, engine::PathMode::TopDown2D, 10)
        .SetEase(engine::Ease::InQuad);
    co_await engine::WaitForSeconds(1.0f);
    if (callback) {
        callback();
    }
    co_await Yielders::EndOfFrame();
}

engine::Routine Flyer::FlyToBottle(engine::Vec3 target, float time) {
    const engine::Vec3 at = transform().position();
    const engine::Vec3 q = (target - at) / 4.0f;
    const float r = engine::Random::Range(1.0f, 1.5f);
    // The quarter step turned 90 degrees clockwise in the screen plane. From (0, 0) to (400, 0) it
    // is (0, -100), so p2 lies at x 100, y -100 to -150, and p3, halfway on to the target, at x
    // 250, y -50 to -75.
    const engine::Vec3 turned(q.y, -q.x, q.z);
    const engine::Vec3 p2 = at + q + turned * r;
    const engine::Vec3 p3 = (p2 + target) * 0.5f;
    const engine::Vec3 points[] = {at, at, p2, p3, target, target};
    engine::Tweens::LocalRotate(transform(), engine::Vec3(0, 0, 360), time);
    engine::Tweens::Scale(transform(), 1.0f, 1.0f);
    engine::Tweens::Path(transform(), points, time, engine::PathType::Linear, engine::PathMode::Full3D, 10)
        .SetEase(engine::Ease::InOutQuad);
    co_await engine::WaitForSeconds(time);
    co_await Yielders::EndOfFrame();
}

// The share becomes the alpha itself; the tint stays as it was.
void Flyer::SetShown(float share) {
    if (engine::Image* image = m_Image.Get()) {
        engine::Color c = image->color();
        c.a = share;
        image->SetColor(c);
    }
}

void Flyer::LateUpdate() {
    if (!m_NearStart) {
        return;
    }
    const engine::Image* image = m_Image.Get();
    const engine::RectTransform* rect = image != nullptr ? image->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    // The coin's own size on the screen, in the pixels positions are in.
    const float coin = rect != nullptr ? std::max(rect->rect().width(), rect->rect().height()) * CanvasScale() : 0.0f;
    const engine::Vec3 offset = transform().position() - m_BurstStart;
    // For a coin of 80 pixels the share is 0 up to 80 pixels away, 0.5 at 100 and 1 from 120. With
    // no image or no size it is 1 at once.
    const float away = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // Hidden while it still overlaps a coin on the spot, whole half a coin further out.
    const float share = coin > 0 ? std::clamp((away - coin) / (coin * 0.5f), 0.0f, 1.0f) : 1.0f;
    SetShown(share);
    // Once whole, the coin stays whole for this flight, even if its way to the target crosses the
    // starting spot again.
    m_NearStart = share < 1.0f;
}

void Flyer::ReturnToPool() {
    // Whole again for whatever flight takes it out of the pool next.
    m_NearStart = false;
    SetShown(1);
    // Taken off the level's list first, so the level no longer holds a coin that is idle or
    // already on another flight.
    if (InGameObjectsManager* level = InGameObjectsManager::Instance()) {
        level->ForgetEffectFlyer(*this);
    }
    PrefabManager::DespawnPool(&gameObject());
}

void Flyer::Despawn() {
    if (const auto* member = GetComponent<PoolMember>(); member != nullptr && member->m_InPool) {
        return;
    }
    // Tweens and routines stop before the return; a routine left waiting would return the coin a
    // second time. The callback of a pooled flight cut short here does not run.
    engine::Tweens::Kill(transform());
    StopAllCoroutines();
    ReturnToPool();
}

}  // namespace game
