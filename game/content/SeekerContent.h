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

#include "game/core/TuningTable.h"

namespace engine {
class GameObject;
}

namespace game::content {

// Registers the six templates. Call it before the level world's content, which only fills paths still free.
void RegisterSeekerContent();

// What the tuning file says about one kind (section "seekers", "kinds", "Enemy<n>"); what all kinds share,
// the eye and the cone's look among it, is SeekerTuning.
struct SeekerKindTuning {
    SeekerKindTuning();  // the table's defaults

    float agentRadius;   // world units
    float agentHeight;   // world units
    float acceleration;  // world units per second squared
    float angularSpeed;  // degrees per second the agent turns the seeker
    float shadowRadius;  // the soft shadow under it, world units
    int conePrecision;   // angular steps of the cone (rays − 1)
};

// clang-format off
inline constexpr auto kSeekerKindTuning = MakeTuningTable<SeekerKindTuning>("seekers.kinds.*", {
    // key             field                            default  range
    {"agentRadius",    &SeekerKindTuning::agentRadius,  0.4f,    0.05, 2},
    {"agentHeight",    &SeekerKindTuning::agentHeight,  1.6f,    0.1, 5},
    {"acceleration",   &SeekerKindTuning::acceleration, 8.0f,    0.1, 100},
    {"angularSpeed",   &SeekerKindTuning::angularSpeed, 360.0f,  1, 1000},
    {"shadowRadius",   &SeekerKindTuning::shadowRadius, 0.55f,   0, 3},
    {"conePrecision",  &SeekerKindTuning::conePrecision, 20,     2, 200},
});
// clang-format on

inline SeekerKindTuning::SeekerKindTuning() {
    kSeekerKindTuning.SetDefaults(*this);
}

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
