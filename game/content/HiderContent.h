#pragma once
// The thirteen hiders: the playable "Characters/Character1" … "Characters/Character13" (controller, animator,
// the hider's component, its shadow and look) and their previews for the shop "MiniCharacters/…" (the look
// and the poses alone), with what the tuning file says of each.
namespace game::content {

inline constexpr int kHiderCount = 13;

// Registers the hider and preview templates.
void RegisterHiderContent();

// What the tuning data says about one hider (section "characters", key "Character<id>").
struct HiderTuning {
    float moveSpeed = 1.5f;  // m_MoveSpd: 3 × this is the running speed in units per second
    float turnSpeed = 8.0f;  // turnSpeed
    float radius = 0.32f;    // controller radius, world units
    float height = 1.3f;     // controller height, caps included
    float rayStart = 0.85f;  // height of tf_RayStartPoint above the feet
};
HiderTuning HiderTuningFor(int id);

}  // namespace game::content
