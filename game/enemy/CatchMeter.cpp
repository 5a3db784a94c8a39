/*
 * Builds a small bar from boxes over a seeker or patrol and redraws it from that owner's catch
 * fraction. Build makes the pieces and links them to a component on the root; LateUpdate then
 * reads the fraction, passes it to Show, and turns and throbs the holder while it is visible. The
 * component sits on the root and not on the holder, because hiding the holder must not stop the
 * updates that bring it back. m_Shown remembers the last fraction drawn, so the bar and mark are
 * touched only when it changes.
 */
#include "game/enemy/CatchMeter.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/PatrolSight.h"

namespace game {

namespace {
constexpr float kBarHeight = 0.16f;
constexpr float kDepth = 0.04f;
// Past this fraction the meter throbs, so the last moments before a catch draw the eye.
constexpr float kUrgent = 0.6f;

engine::GameObject* Piece(engine::GameObject& parent, const char* name, engine::Vec3 position,
                          engine::Vec3 scale, engine::Color color) {
    engine::GameObject* o =
        engine::CreatePrimitive(engine::PrimitiveType::Box, name, &parent.transform(), color);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    if (auto* r = o->GetComponent<engine::MeshRenderer>()) {
        // Unlit and without rim, so the colours read the same in shadow as in light.
        engine::Material& m = r->material();
        m.unlit = true;
        m.rim = 0;
    }
    return o;
}
}  // namespace

CatchMeter& CatchMeter::Build(engine::GameObject& root, Enemy& enemy, float height) {
    CatchMeter& meter = Build(root, height);
    meter.m_Enemy = &enemy;
    return meter;
}

CatchMeter& CatchMeter::Build(engine::GameObject& root, PatrolSight& sight, float height) {
    CatchMeter& meter = Build(root, height);
    meter.m_Sight = &sight;
    return meter;
}

// The enemy comes first and the patrol is asked only when there is none. With neither, the result
// is 0, which hides the meter.
float CatchMeter::Fraction() const {
    if (const Enemy* enemy = m_Enemy.Get()) {
        return enemy->CatchFraction();
    }
    const PatrolSight* sight = m_Sight.Get();
    return sight != nullptr ? sight->CatchFraction() : 0.0f;
}

CatchMeter& CatchMeter::Build(engine::GameObject& root, float height) {
    engine::GameObject* holder = engine::GameObject::Create("CatchMeter", &root.transform());
    holder->transform().SetLocalPosition(engine::Vec3(0, height, 0));
    // Dark backing a little larger than the bar, so an empty meter still reads as a meter.
    Piece(*holder, "Back", engine::Vec3(0, 0, kDepth),
          engine::Vec3(kWidth + 0.08f, kBarHeight + 0.08f, kDepth), engine::Color::Hex(0x1A1A24));
    // One kDepth away from the backing along z: both boxes are that deep, so they meet without
    // overlapping.
    engine::GameObject* fill = Piece(*holder, "Fill", engine::Vec3(0),
                                     engine::Vec3(kWidth, kBarHeight, kDepth), engine::Color::Hex(0xFFE14D));
    engine::GameObject* mark = engine::GameObject::Create("Mark", &holder->transform());
    mark->transform().SetLocalPosition(engine::Vec3(0, 0.42f, 0));
    Piece(*mark, "Stroke", engine::Vec3(0, 0.08f, 0), engine::Vec3(0.12f, 0.36f, kDepth),
          engine::Color::Hex(0xFFE14D));
    Piece(*mark, "Dot", engine::Vec3(0, -0.2f, 0), engine::Vec3(0.12f, 0.12f, kDepth),
          engine::Color::Hex(0xFFE14D));

    auto* meter = root.AddComponent<CatchMeter>();
    // These links are set after AddComponent, so an OnEnable run inside that call would find no
    // holder and Show would return early. That is why the holder is hidden by hand below.
    meter->g_Meter = holder;
    meter->g_Fill = fill;
    meter->g_Mark = mark;
    meter->m_Height = height;
    holder->SetActive(false);
    return *meter;
}

void CatchMeter::OnEnable() {
    // No real fraction is negative, so this forces a redraw whatever was shown before.
    m_Shown = -1.0f;
    m_Clock = 0.0f;
    Show(0.0f);
}

void CatchMeter::Show(float fraction) {
    engine::GameObject* holder = g_Meter.Get();
    if (holder == nullptr) {
        return;
    }
    const bool visible = fraction > 0.0f;
    if (holder->activeSelf() != visible) {
        holder->SetActive(visible);
    }
    if (!visible) {
        // Storing the 0 makes the next positive fraction count as a change, so the bar and mark
        // are brought up to date as the meter reappears.
        m_Shown = fraction;
        return;
    }
    if (fraction != m_Shown) {
        if (engine::GameObject* fill = g_Fill.Get()) {
            // Grows from the left end.
            fill->transform().SetLocalScale(engine::Vec3(kWidth * fraction, kBarHeight, kDepth));
            fill->transform().SetLocalPosition(engine::Vec3(-kWidth * 0.5f * (1.0f - fraction), 0, 0));
        }
        if (engine::GameObject* mark = g_Mark.Get()) {
            // A full fraction counts as caught; falling below it again hides the mark.
            const bool caught = fraction >= 1.0f;
            if (mark->activeSelf() != caught) {
                mark->SetActive(caught);
            }
        }
        m_Shown = fraction;
    }
}

void CatchMeter::LateUpdate() {
    Show(Fraction());
    engine::GameObject* holder = g_Meter.Get();
    if (holder == nullptr || !holder->activeSelf()) {
        return;
    }
    // Face the camera whatever way the seeker turns.
    if (const engine::Camera* cam = engine::Camera::main()) {
        // Sets the world rotation, which cancels the turn inherited from the root, so it has to be
        // repeated every frame.
        holder->transform().SetRotation(cam->transform().rotation());
    }
    m_Clock += engine::Time::deltaTime();
    // Swings the scale between 0.88 and 1.12, nearly three times a second. At a full catch it
    // returns to 1, so the finished meter holds still.
    const float pulse =
        m_Shown >= kUrgent && m_Shown < 1.0f ? 1.0f + 0.12f * std::sin(m_Clock * 18.0f) : 1.0f;
    holder->transform().SetLocalScale(engine::Vec3(pulse));
}

}  // namespace game
