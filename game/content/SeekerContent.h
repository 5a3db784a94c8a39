#pragma once
// The seekers' content: the six seeker templates "Enemies/Enemy1" … "Enemies/Enemy6", each with its own look,
// vision cone, eye and ray points, agent and poses.
//
//   kind    look        class   gets about
//   Enemy1  zombie      Enemy1  shambles; catches on first sight, never chases
//   Enemy2  bat         Enemy2  flies
//   Enemy3  robot       Enemy3  rolls on treads
//   Enemy4  scarecrow   Enemy4  hops on its pole
//   Enemy5  ghost       Enemy5  floats
//   Enemy6  watch dog   Enemy   trots on four legs
//
// Every cone is cut to what its seeker can really catch: the sight test's reach and half opening, seen from
// an eye as high as the point it aims at on the hider, so the fan on the floor is the danger from the
// seeker's feet out to its reach.
#include <string>

namespace engine {
class GameObject;
}

namespace game::content {

// Registers the six templates. Call it before the level world's content, which only fills paths still free.
void RegisterSeekerContent();

// What the tuning data says about one kind (section "seekers", "kinds", "Enemy<n>"), with the shared eye.
struct SeekerKindTuning {
    float agentRadius = 0.4f;        // world units
    float agentHeight = 1.6f;        // world units
    float acceleration = 8.0f;       // world units per second squared
    float angularSpeed = 360.0f;     // degrees per second the agent turns the seeker
    float shadowRadius = 0.55f;      // the soft shadow under it, world units
    int conePrecision = 20;          // angular steps of the cone (rays − 1)
    float coneOpacity = 0.5f;        // 0…1
    float coneEdgeWidth = 0.0f;      // the dark outline of the fan, world units (0: none)
    float coneEdgeShade = 0.25f;     // the outline's brightness against the fan's tint, 0…1
    float eyeHeight = 0.85f;         // the view point above the feet, world units (the hider's aim point height)
    float coneStartDistance = 0.2f;  // the hole at the fan's tip, world units
    float rayStartHeight = 0.85f;  // the wall test's ray start above the feet (the hider's aim point height)
};
SeekerKindTuning SeekerKindTuningFor(int kind);

// The cone that matches a seeker's sight: its half opening, and its reach as length. The hole at the tip
// stays inside the blind spot under (or over) the eye: at most `startDistance`, and never more than the
// eye's height above or below the hider's aimed point allows (none when the two stand level).
struct ConeShape {
    float halfAngle = 35.0f;     // degrees
    float length = 3.5f;         // world units
    float startDistance = 0.2f;  // world units
};
ConeShape ConeShapeFor(float sightReach, float sightHalfAngle, float eyeAboveAim, float startDistance);

// The template name of kind n (1…6): "Enemy<n>".
std::string SeekerTemplateName(int kind);

}  // namespace game::content
