#pragma once
// The thirteen hiders: the playable "Characters/Character1" … "Characters/Character13" (controller, animator,
// the hider's component, its shadow and look) and their previews for the shop "MiniCharacters/…" (the look
// and the poses alone), with what the tuning file says of each.
#include "game/core/TuningTable.h"

namespace game::content {

inline constexpr int kHiderCount = 13;

// Registers the hider and preview templates.
void RegisterHiderContent();

// What the tuning file says about one hider (section "characters", key "Character<id>").
struct HiderTuning {
    HiderTuning();  // the table's defaults

    float moveSpeed;  // m_MoveSpd: 3 × this is the running speed in units per second
    float turnSpeed;  // turnSpeed
    float radius;     // controller radius, world units
    float height;     // controller height, caps included
    float rayStart;   // height of tf_RayStartPoint above the feet
};

// clang-format off
inline constexpr auto kHiderTuning = MakeTuningTable<HiderTuning>("characters.*", {
    // key          field                     default  range
    {"moveSpeed",   &HiderTuning::moveSpeed,  1.5f,    0.1, 10},
    {"turnSpeed",   &HiderTuning::turnSpeed,  8.0f,    0.1, 100},
    {"radius",      &HiderTuning::radius,     0.32f,   0.05, 1},
    {"height",      &HiderTuning::height,     1.3f,    0.2, 3},
    {"rayStart",    &HiderTuning::rayStart,   0.85f,   0, 3},
});
// clang-format on

inline HiderTuning::HiderTuning() {
    kHiderTuning.SetDefaults(*this);
}

HiderTuning HiderTuningFor(int id);

}  // namespace game::content
