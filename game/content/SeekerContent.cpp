/*
 * Builds the six kinds of seeker as templates: navigation agent, sight fan, behaviour, a body made
 * of primitives, catch meter and shadow. BuildSeeker takes body and movement numbers from the
 * tuning of its kind, and sight numbers from one tuning shared by all kinds. The behaviour and the
 * look are chosen by the same kind number in two switches, which have to agree. ConeShapeFor turns
 * the sight numbers into the drawn fan, so that what the player sees matches what the seeker can
 * see. The look functions also set the poser's gait to suit the body they build.
 */
#include "game/content/SeekerContent.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/nav/NavMeshAgent.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/Animator.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Resources.h"
#include "game/content/Layers.h"
#include "game/content/PlayContent.h"
#include "game/enemy/AIConeDetection.h"
#include "game/enemy/CatchMeter.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/Enemy1.h"
#include "game/enemy/Enemy2.h"
#include "game/enemy/Enemy3.h"
#include "game/enemy/Enemy4.h"
#include "game/enemy/Enemy5.h"
#include "game/enemy/EnemyPoser.h"
#include "game/enemy/SeekerTuning.h"
#include "game/level/LevelMeshes.h"
#include "game/level/PrefabManager.h"

namespace game::content {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vec3;

namespace {

// Kinds are numbered from 1. The sixth is handled by the default branches of both switches, so a
// seventh would silently get the plain Enemy behaviour and the dog's body until it has cases of
// its own.
constexpr int kKinds = 6;
constexpr Color kEye = Color::Hex(0x15151F);
constexpr Color kWhite = Color::Hex(0xF5F5F0);

// ---- Building blocks of the looks

GameObject* Part(GameObject* parent, PrimitiveType type, const char* name, Vec3 position, Vec3 scale,
                 Color color, Vec3 euler = Vec3(0), Color glow = Color::Black()) {
    // Position, scale and angles are local to the parent. A part hung under another part is
    // therefore scaled by it too, which is why the bodies use pivots wherever something has to
    // move.
    GameObject* part = engine::CreatePrimitive(type, name, &parent->transform(), color);
    part->SetLayer(Layers::Enemy);
    part->transform().SetLocalPosition(position);
    part->transform().SetLocalScale(scale);
    part->transform().SetLocalEulerAngles(euler);
    // Parts share rim, outline and see-through settings, so that a body of many pieces reads as
    // one figure. Only the glow differs from part to part, and it is black, meaning none, unless
    // given.
    if (auto* renderer = part->GetComponent<engine::MeshRenderer>()) {
        engine::Material& m = renderer->material();
        m.rim = 0.3f;
        m.outlineWidth = 0.025f;
        m.emission = glow;
        m.seeThrough = LevelMeshes::kSeeThrough;
    }
    return part;
}

// An empty object that keeps its scale at one, so the parts below it keep their own sizes and turn
// around this point as around a joint. It also serves for bare marks such as the eye point. The
// poser is handed only the model's root, so it has to reach the joints through this hierarchy, and
// renaming or moving one can stop its motion.
GameObject* Pivot(GameObject* parent, const char* name, Vec3 position, Vec3 euler = Vec3(0)) {
    GameObject* pivot = GameObject::Create(name, &parent->transform());
    pivot->SetLayer(Layers::Enemy);
    pivot->transform().SetLocalPosition(position);
    pivot->transform().SetLocalEulerAngles(euler);
    return pivot;
}

// A pair of eyes on a head: whites and pupils looking forward.
void Eyes(GameObject* head, float spread, float height, float forward, float size, Color white = kWhite,
          Color pupil = kEye, Color glow = Color::Black()) {
    // Side -1 is the left, at negative x, and forward is positive z.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* eye = Part(head, PrimitiveType::Sphere, side < 0 ? "EyeL" : "EyeR",
                               {side * spread, height, forward}, Vec3(size), white, Vec3(0), glow);
        // The pupil is a child of the eye, so its numbers are shares of the eye's size: for an eye
        // of 0.1 it is 0.05 wide and sits 0.038 ahead of the centre.
        Part(eye, PrimitiveType::Sphere, "Pupil", {0, 0, 0.38f}, Vec3(0.5f), pupil);
    }
}

// Enemy1: a zombie in a torn shirt, arms held out in front, one eye bigger than the other.
void ZombieLook(GameObject* model, EnemyPoser& poser) {
    const Color skin = Color::Hex(0x9CCC65), shirt = Color::Hex(0x6D4C41), pants = Color::Hex(0x3949AB);
    Part(model, PrimitiveType::Capsule, "Body", {0, 0.78f, 0}, {0.62f, 0.38f, 0.46f}, shirt);
    Part(model, PrimitiveType::Box, "Tear", {0.12f, 0.7f, 0.22f}, {0.18f, 0.2f, 0.06f}, skin, {0, 0, 20});
    // What belongs to the face hangs from this pivot, so the head turns as one piece while the
    // body stays.
    GameObject* head = Pivot(model, "Head", {0, 1.22f, 0.04f});
    Part(head, PrimitiveType::Sphere, "Skull", {0, 0.06f, 0}, {0.56f, 0.6f, 0.54f}, skin);
    // The eyes are placed one by one because Eyes makes a matching pair. Here the pupils hang from
    // the head and not from the eye, so their sizes are plain lengths.
    Part(head, PrimitiveType::Sphere, "EyeBig", {-0.13f, 0.12f, 0.22f}, Vec3(0.2f), kWhite);
    Part(head, PrimitiveType::Sphere, "PupilBig", {-0.13f, 0.12f, 0.31f}, Vec3(0.08f), kEye);
    Part(head, PrimitiveType::Sphere, "EyeSmall", {0.13f, 0.1f, 0.23f}, Vec3(0.13f), kWhite);
    Part(head, PrimitiveType::Sphere, "PupilSmall", {0.13f, 0.1f, 0.29f}, Vec3(0.06f), kEye);
    Part(head, PrimitiveType::Box, "Mouth", {0, -0.1f, 0.25f}, {0.22f, 0.06f, 0.04f}, Color::Hex(0x33221A));
    Part(head, PrimitiveType::Box, "Stitch", {0.06f, 0.28f, 0.16f}, {0.2f, 0.03f, 0.04f},
         Color::Hex(0x33221A), {0, 0, -25});
    for (float side : {-1.0f, 1.0f}) {
        // Arms held out forward: the pivots rest pitched up to the horizontal.
        GameObject* arm = Pivot(model, side < 0 ? "ArmL" : "ArmR", {side * 0.36f, 1.0f, 0.02f}, {-80, 0, 0});
        // The parts hang down from the shoulder as if the arm were at rest, and the pivot's pitch
        // of -80 degrees swings them up. The hand, 0.42 down the arm, ends about 0.41 in front of
        // the shoulder and 0.07 below it.
        Part(arm, PrimitiveType::Capsule, "Sleeve", {0, -0.16f, 0}, {0.16f, 0.18f, 0.16f}, shirt);
        Part(arm, PrimitiveType::Sphere, "Hand", {0, -0.42f, 0}, Vec3(0.16f), skin);
        // The hip is 0.42 above the floor and the foot's centre 0.38 below the hip, so a foot 0.08
        // thick just touches the ground. Changing one of these numbers makes the feet float or
        // sink.
        GameObject* leg = Pivot(model, side < 0 ? "LegL" : "LegR", {side * 0.15f, 0.42f, 0});
        Part(leg, PrimitiveType::Capsule, "Leg", {0, -0.2f, 0}, {0.2f, 0.2f, 0.2f}, pants);
        Part(leg, PrimitiveType::Box, "Foot", {0, -0.38f, 0.06f}, {0.18f, 0.08f, 0.26f},
             Color::Hex(0x4E342E));
    }
    poser.gait = EnemyPoser::Gait::Walk;
    poser.stepRate = 1.6f;
    // The same 80 degrees as the rest pitch of the arm pivots above; change the two together.
    poser.armReach = 80;
}

// Enemy2: a bat hovering at head height, big ears, wide wings and glowing red eyes.
void BatLook(GameObject* model, EnemyPoser& poser) {
    const Color fur = Color::Hex(0x4A3B6B), wing = Color::Hex(0x2E2447);
    // Body, head and wings all hang from this one pivot, so the whole bat can bob without moving
    // the model's root.
    GameObject* body = Pivot(model, "Hover", {0, 1.15f, 0});
    Part(body, PrimitiveType::Sphere, "Body", {0, 0, 0}, {0.62f, 0.66f, 0.56f}, fur);
    Part(body, PrimitiveType::Sphere, "Belly", {0, -0.06f, 0.16f}, {0.4f, 0.42f, 0.28f},
         Color::Hex(0x7E6BA6));
    GameObject* head = Pivot(body, "Head", {0, 0.28f, 0.06f});
    Part(head, PrimitiveType::Sphere, "Face", {0, 0, 0}, {0.44f, 0.38f, 0.4f}, fur);
    // The third colour is the glow, which goes to the whites only, so the dark pupils stay visible
    // against the red.
    Eyes(head, 0.1f, 0.04f, 0.17f, 0.11f, Color::Hex(0xFF3B3B), Color::Hex(0x400000), Color::Hex(0x8A0000));
    Part(head, PrimitiveType::Cone, "FangL", {-0.05f, -0.12f, 0.17f}, {0.05f, 0.09f, 0.05f}, kWhite,
         {180, 0, 0});
    Part(head, PrimitiveType::Cone, "FangR", {0.05f, -0.12f, 0.17f}, {0.05f, 0.09f, 0.05f}, kWhite,
         {180, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
        // The roll has the opposite sign of the side, which tips each ear's point outward, away
        // from the middle of the head.
        Part(head, PrimitiveType::Cone, side < 0 ? "EarL" : "EarR", {side * 0.14f, 0.26f, 0},
             {0.16f, 0.34f, 0.08f}, fur, {0, 0, -side * 14});
        GameObject* w = Pivot(body, side < 0 ? "WingL" : "WingR", {side * 0.26f, 0.06f, -0.04f});
        // The membrane's centre lies 0.42 out from the pivot, so the wing beats from its root and
        // not around its middle. The roll of 8 degrees lifts its outer end to about 0.87 out and
        // 0.06 up, which is where the tip is placed.
        Part(w, PrimitiveType::Sphere, "Membrane", {side * 0.42f, 0, 0}, {0.9f, 0.08f, 0.5f}, wing,
             {0, 0, side * 8});
        Part(w, PrimitiveType::Sphere, "Tip", {side * 0.86f, 0.06f, 0.04f}, {0.22f, 0.08f, 0.3f}, wing);
        Part(body, PrimitiveType::Capsule, "Foot", {side * 0.1f, -0.36f, 0}, {0.06f, 0.06f, 0.06f}, wing);
    }
    poser.gait = EnemyPoser::Gait::Fly;
    poser.stepRate = 3.2f;
}

// Enemy3: a boxy robot on treads with a glowing visor and an antenna.
void RobotLook(GameObject* model, EnemyPoser& poser) {
    const Color steel = Color::Hex(0x90A4AE), dark = Color::Hex(0x455A64), light = Color::Hex(0xCFD8DC);
    // The robot has no legs and so no leg pivots. The treads fill the space up to 0.31, and the
    // body starts just above, at 0.33.
    Part(model, PrimitiveType::Box, "Treads", {0, 0.16f, 0}, {0.62f, 0.3f, 0.72f}, dark);
    Part(model, PrimitiveType::Box, "Body", {0, 0.66f, 0}, {0.64f, 0.66f, 0.5f}, steel);
    Part(model, PrimitiveType::Box, "Panel", {0, 0.7f, 0.26f}, {0.36f, 0.26f, 0.04f}, light);
    Part(model, PrimitiveType::Sphere, "Light", {0.1f, 0.72f, 0.29f}, Vec3(0.07f), Color::Hex(0x76FF03),
         Vec3(0), Color::Hex(0x2E7D00));
    GameObject* head = Pivot(model, "Head", {0, 1.12f, 0});
    Part(head, PrimitiveType::Box, "Dome", {0, 0.04f, 0}, {0.5f, 0.36f, 0.42f}, light);
    Part(head, PrimitiveType::Box, "Visor", {0, 0.06f, 0.21f}, {0.4f, 0.12f, 0.04f}, Color::Hex(0x00E5FF),
         Vec3(0), Color::Hex(0x00838F));
    Part(head, PrimitiveType::Cylinder, "Antenna", {0, 0.34f, 0}, {0.03f, 0.12f, 0.03f}, dark);
    Part(head, PrimitiveType::Sphere, "Bulb", {0, 0.48f, 0}, Vec3(0.1f), Color::Hex(0xFF1744), Vec3(0),
         Color::Hex(0x8A0010));
    for (float side : {-1.0f, 1.0f}) {
        GameObject* arm = Pivot(model, side < 0 ? "ArmL" : "ArmR", {side * 0.4f, 0.9f, 0});
        Part(arm, PrimitiveType::Box, "Arm", {0, -0.18f, 0}, {0.14f, 0.36f, 0.14f}, dark);
        Part(arm, PrimitiveType::Box, "Claw", {0, -0.4f, 0.04f}, {0.18f, 0.1f, 0.2f}, steel);
        // Cylinders stand upright by default, so the 90 degree roll lays the axle across the body.
        // The wheel hangs from the model and not from the arm, so it stays in place when the arm
        // swings.
        Part(model, PrimitiveType::Cylinder, "Wheel", {side * 0.33f, 0.16f, 0}, {0.26f, 0.04f, 0.26f}, light,
             {0, 0, 90});
    }
    // No step rate is set for this gait, so the poser's own default stays in force.
    poser.gait = EnemyPoser::Gait::Roll;
}

// Enemy4: a scarecrow with a carved pumpkin for a head, a pointed hat and straw arms, hopping on its pole.
void ScarecrowLook(GameObject* model, EnemyPoser& poser) {
    const Color pumpkin = Color::Hex(0xFF8F00), shirt = Color::Hex(0xC62828), straw = Color::Hex(0xF4D35E);
    // The pole stands in for the legs, so this body has no leg pivots either and moves by hopping
    // as a whole.
    Part(model, PrimitiveType::Cylinder, "Pole", {0, 0.3f, 0}, {0.08f, 0.3f, 0.08f}, Color::Hex(0x6D4C41));
    Part(model, PrimitiveType::Capsule, "Body", {0, 0.86f, 0}, {0.5f, 0.3f, 0.4f}, shirt);
    Part(model, PrimitiveType::Box, "Patch", {-0.1f, 0.9f, 0.2f}, {0.14f, 0.14f, 0.04f},
         Color::Hex(0x1565C0));
    GameObject* head = Pivot(model, "Head", {0, 1.34f, 0});
    Part(head, PrimitiveType::Sphere, "Pumpkin", {0, 0, 0}, {0.58f, 0.48f, 0.54f}, pumpkin);
    Part(head, PrimitiveType::Cylinder, "Stem", {0, 0.28f, 0}, {0.06f, 0.06f, 0.06f}, Color::Hex(0x33691E));
    // Brim and hat are placed on the head's pivot, not on the body, so they follow the pumpkin
    // when it turns.
    Part(head, PrimitiveType::Cylinder, "Brim", {0, 0.26f, 0}, {0.74f, 0.02f, 0.74f}, Color::Hex(0x3E2723));
    Part(head, PrimitiveType::Cone, "Hat", {0, 0.5f, -0.02f}, {0.4f, 0.46f, 0.4f}, Color::Hex(0x3E2723),
         {-8, 0, 6});
    for (float side : {-1.0f, 1.0f}) {
        Part(head, PrimitiveType::Cone, side < 0 ? "EyeL" : "EyeR", {side * 0.12f, 0.06f, 0.25f},
             {0.12f, 0.12f, 0.04f}, Color::Hex(0x2B1400), {90, 0, 0}, Color::Hex(0x5A2A00));
        GameObject* arm =
            Pivot(model, side < 0 ? "ArmL" : "ArmR", {side * 0.26f, 1.0f, 0}, {0, 0, -side * 80});
        Part(arm, PrimitiveType::Capsule, "Sleeve", {0, -0.2f, 0}, {0.14f, 0.2f, 0.14f}, shirt);
        Part(arm, PrimitiveType::Cone, "Straw", {0, -0.46f, 0}, {0.14f, 0.16f, 0.14f}, straw, {180, 0, 0});
    }
    Part(head, PrimitiveType::Box, "Grin", {0, -0.1f, 0.25f}, {0.28f, 0.05f, 0.04f}, Color::Hex(0x2B1400));
    poser.gait = EnemyPoser::Gait::Hop;
    poser.stepRate = 2.6f;
}

// Enemy5: a ghost in a pale sheet with a wavy hem, floating over the floor.
void GhostLook(GameObject* model, EnemyPoser& poser) {
    const Color sheet = Color::Hex(0xE3F2FD);
    GameObject* body = Pivot(model, "Float", {0, 0.32f, 0});
    Part(body, PrimitiveType::Capsule, "Sheet", {0, 0.62f, 0}, {0.66f, 0.5f, 0.6f}, sheet);
    for (int i = 0; i < 6; ++i) {
        // Spreads the six hem balls evenly, 60 degrees apart, around a slightly flattened ring.
        // The first lies straight ahead at (0, 0.24), the next at about (0.23, 0.12).
        const float a = static_cast<float>(i) / 6.0f * 6.2831853f;
        Part(body, PrimitiveType::Sphere, "Hem", {std::sin(a) * 0.26f, 0.18f, std::cos(a) * 0.24f},
             Vec3(0.2f), sheet);
    }
    // The sheet is one piece with no separate skull, so this pivot carries only the face and sits
    // 0.2 forward to bring it to the sheet's front.
    GameObject* head = Pivot(body, "Head", {0, 0.92f, 0.2f});
    // The colours are turned around here: the whites are dark and the pupils a little lighter,
    // which gives hollow eyes on the pale sheet.
    Eyes(head, 0.11f, 0.06f, 0.06f, 0.13f, kEye, Color::Hex(0x303850));
    Part(head, PrimitiveType::Sphere, "Mouth", {0, -0.14f, 0.07f}, {0.1f, 0.14f, 0.06f}, kEye);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* arm = Pivot(body, side < 0 ? "ArmL" : "ArmR", {side * 0.3f, 0.7f, 0});
        Part(arm, PrimitiveType::Capsule, "Flap", {0, -0.14f, 0}, {0.14f, 0.16f, 0.12f}, sheet);
    }
    poser.gait = EnemyPoser::Gait::Float;
}

// Enemy6: a watch dog with a spiked collar, floppy ears and a wagging tail.
void DogLook(GameObject* model, EnemyPoser& poser) {
    const Color coat = Color::Hex(0x8D6E63), dark = Color::Hex(0x4E342E), muzzle = Color::Hex(0xD7CCC8);
    // The capsule is pitched by 90 degrees to lie along the dog's length, so its second scale
    // number sets the length and not the height.
    Part(model, PrimitiveType::Capsule, "Body", {0, 0.6f, -0.05f}, {0.5f, 0.42f, 0.5f}, coat, {90, 0, 0});
    GameObject* head = Pivot(model, "Head", {0, 0.98f, 0.46f});
    Part(head, PrimitiveType::Sphere, "Skull", {0, 0, 0}, {0.44f, 0.42f, 0.44f}, coat);
    Part(head, PrimitiveType::Box, "Snout", {0, -0.06f, 0.24f}, {0.22f, 0.18f, 0.24f}, muzzle);
    Part(head, PrimitiveType::Sphere, "Nose", {0, 0.0f, 0.37f}, Vec3(0.08f), kEye);
    Eyes(head, 0.1f, 0.08f, 0.17f, 0.1f);
    Part(head, PrimitiveType::Box, "Brow", {0, 0.17f, 0.18f}, {0.3f, 0.04f, 0.04f}, dark, {0, 0, 0});
    Part(model, PrimitiveType::Cylinder, "Collar", {0, 0.84f, 0.34f}, {0.38f, 0.04f, 0.38f},
         Color::Hex(0xD32F2F), {-30, 0, 0});
    for (int i = 0; i < 4; ++i) {
        // Gives -0.9, -0.3, 0.3 and 0.9 radians, a fan that is even to both sides of the front.
        // The spikes stand about 0.16 and 0.06 from the middle, and none sits at the centre
        // itself.
        const float a = (static_cast<float>(i) - 1.5f) * 0.6f;
        Part(model, PrimitiveType::Cone, "Spike", {std::sin(a) * 0.2f, 0.9f, 0.34f + std::cos(a) * 0.12f},
             Vec3(0.06f), kWhite, {-30, 0, 0});
    }
    for (float side : {-1.0f, 1.0f}) {
        Part(head, PrimitiveType::Sphere, side < 0 ? "EarL" : "EarR", {side * 0.2f, 0.04f, -0.04f},
             {0.1f, 0.26f, 0.16f}, dark, {0, 0, side * 20});
        // Front and back legs get pivots of their own, four in all, so that they can swing
        // separately in a trot. Each hangs from a hip 0.44 above the floor.
        GameObject* front = Pivot(model, side < 0 ? "LegFL" : "LegFR", {side * 0.14f, 0.44f, 0.26f});
        Part(front, PrimitiveType::Capsule, "Leg", {0, -0.2f, 0}, {0.14f, 0.2f, 0.14f}, coat);
        GameObject* back = Pivot(model, side < 0 ? "LegBL" : "LegBR", {side * 0.14f, 0.44f, -0.34f});
        Part(back, PrimitiveType::Capsule, "Leg", {0, -0.2f, 0}, {0.14f, 0.2f, 0.14f}, coat);
    }
    // The pivot is at the rump, where the tail is attached, so a wag turns it around its root.
    GameObject* tail = Pivot(model, "Tail", {0, 0.72f, -0.52f});
    Part(tail, PrimitiveType::Capsule, "TailPart", {0, 0.12f, -0.08f}, {0.08f, 0.16f, 0.08f}, dark,
         {-40, 0, 0});
    poser.gait = EnemyPoser::Gait::Trot;
    poser.stepRate = 3.0f;
}

// ---- The template

// The eye's height above the point it aims at on the hider, the farthest from level over every character:
// what leaves a blind spot at the seeker's feet.
float EyeAboveAim(float eyeHeight) {
    // Starting from 0 covers the case where every character's aim point is level with the eye.
    float gap = 0;
    for (int id = 1; id <= kHiderCount; ++id) {
        const float d = eyeHeight - HiderTuningFor(id).rayStart;
        // Sizes are compared without the sign, but the signed gap is kept. With the eye at 1.2 and
        // aim points at 0.5 and 1.5, the gaps are 0.7 and -0.3, and 0.7 is returned. On a tie the
        // earlier character's gap stays.
        gap = std::fabs(d) > std::fabs(gap) ? d : gap;
    }
    return gap;
}

// Kinds 1 to 5 have a class of their own; any other number gets the base class. The result is
// returned as the base, so BuildSeeker can fill in the common fields without knowing the kind.
Enemy* AddBehaviour(int kind, GameObject& root) {
    switch (kind) {
        case 1:
            return root.AddComponent<Enemy1>();
        case 2:
            return root.AddComponent<Enemy2>();
        case 3:
            return root.AddComponent<Enemy3>();
        case 4:
            return root.AddComponent<Enemy4>();
        case 5:
            return root.AddComponent<Enemy5>();
        default:
            return root.AddComponent<Enemy>();
    }
}

void BuildSeeker(int kind, GameObject& root) {
    const SeekerKindTuning t = SeekerKindTuningFor(kind);
    // One sight tuning for all kinds: a change to reach, angle or eye height shows in every
    // seeker, while the values in t concern this kind only.
    const SeekerTuning& sight = SeekerTuning::Get();
    root.SetLayer(Layers::Enemy);

    // The agent first, so it is on the mesh before the behaviour's enable gives it orders.
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->SetRadius(t.agentRadius);
    agent->SetHeight(t.agentHeight);
    agent->SetAcceleration(t.acceleration);
    agent->SetAngularSpeed(t.angularSpeed);
    // No solid body: a seeker standing in a doorway must not wall the hider in (sight, not bumping, is what
    // catches), and a pooled seeker's ray start may lie anywhere without striking itself.
    auto* anim = root.AddComponent<engine::Animator>();

    // Eye point and ray start stand straight above the root, with no offset to the front, so
    // turning the seeker does not shift them. Their heights are tuned separately.
    GameObject* eye = Pivot(&root, "ViewPoint", {0, sight.eyeHeight, 0});
    GameObject* rayStart = Pivot(&root, "RayStartPoint", {0, sight.rayStartHeight, 0});

    // The fan lies just over the floor, right under the eye, cut to the sight test.
    GameObject* coneOrigin = Pivot(&root, "Cone", {0, 0.04f, 0});
    auto* cone = coneOrigin->AddComponent<AIConeDetection>();
    // The eye height passed here has to be the one used for the eye point above; otherwise the gap
    // at the feet would not fit the real view.
    const ConeShape shape = ConeShapeFor(sight.SightReach(), sight.SightHalfAngle(), EyeAboveAim(sight.eyeHeight),
                                         sight.coneStartDistance);
    cone->m_fAngleOfView = shape.halfAngle;
    cone->m_fConeLenght = shape.length;
    cone->m_vStartDistanceCone = shape.startDistance;
    cone->m_bHasStartDistance = true;
    cone->m_iConeVisibilityPrecision = t.conePrecision;
    // The same mask as the enemy's viewMask below. The fan and the sight test have to react to the
    // same layers, or the drawn area would differ from the dangerous one.
    cone->m_MaskLayerToIgnore = Layers::SightBlockers;
    cone->m_fConeOpacity = sight.coneOpacity;
    cone->m_fEdgeWidth = sight.coneEdgeWidth;
    cone->m_fEdgeShade = sight.coneEdgeShade;
    engine::Material look;
    // Unlit, so that the fan shows its tuned colour in any part of the level, whatever the light
    // there.
    look.unlit = true;
    look.transparent = true;
    look.doubleSided = true;
    look.rim = 0;
    // Alpha is fixed at 1 because the tuned colour has only three parts; how see-through the fan
    // is comes from the separate cone opacity. The same colour goes to the fan's material, its
    // normal colour and the enemy's colour field, so all three start out equal.
    const Color calm(sight.coneColor.x, sight.coneColor.y, sight.coneColor.z, 1);
    look.color = calm;
    cone->m_matVisibilityCone = look;
    cone->normalColor = calm;

    // The behaviour is added once agent, animator, cone and eye points exist, as pointers to them
    // are handed over right below.
    Enemy* enemy = AddBehaviour(kind, root);
    enemy->tf_Owner = &root;
    enemy->anim_Owner = anim;
    enemy->nav_Agent = agent;
    enemy->m_FOV = cone;
    enemy->tf_ViewPoint = eye;
    enemy->tf_RayStartPoint = rayStart;
    enemy->viewMask = Layers::SightBlockers;
    enemy->m_CatchColorRange = calm;

    // The visible body hangs from a child of the root. The poser can bob and tilt this child while
    // the agent steers the root, so the animation does not disturb the path or the fan.
    GameObject* model = Pivot(&root, "Model", Vec3(0));
    auto* poser = root.AddComponent<EnemyPoser>();
    poser->anim = anim;
    poser->model = model;
    // The cases must match those of AddBehaviour. The poser is passed along because each look also
    // picks its gait.
    switch (kind) {
        case 1:
            ZombieLook(model, *poser);
            break;
        case 2:
            BatLook(model, *poser);
            break;
        case 3:
            RobotLook(model, *poser);
            break;
        case 4:
            ScarecrowLook(model, *poser);
            break;
        case 5:
            GhostLook(model, *poser);
            break;
        default:
            DogLook(model, *poser);
            break;
    }
    // The scarecrow gets a larger value because it is the tallest body: the middle of its hat is
    // already at 1.84, the head's 1.34 plus 0.5.
    CatchMeter::Build(root, *enemy, kind == 4 ? 2.45f : 2.15f);
    root.AddComponent<engine::BlobShadow>(t.shadowRadius, 0.38f);
}

}  // namespace

// The name has two uses, as the template's name and as the key of the kind's tuning section.
// Changing its form would also break the lookup of the tuning.
std::string SeekerTemplateName(int kind) {
    return "Enemy" + std::to_string(kind);
}

// Returns a copy loaded for this kind on each call, so a caller can keep or change it without
// affecting the others.
SeekerKindTuning SeekerKindTuningFor(int kind) {
    return kSeekerKindTuning.Load(SeekerTemplateName(kind));
}

// Reach and half angle are taken over as they are; only the start of the fan is worked out. Angles
// are in degrees, and the sign of the eye's gap does not matter.
ConeShape ConeShapeFor(float sightReach, float sightHalfAngle, float eyeAboveAim, float startDistance) {
    ConeShape s;
    s.halfAngle = sightHalfAngle;
    s.length = sightReach;
    // Straight ahead, an aimed point closer than this lies more than the half opening below (or above) the eye.
    const float tanHalf = std::tan(sightHalfAngle * 0.017453292f);
    // The distance at which the aimed point just enters the view. A gap of 0.7 with a half angle
    // of 35 degrees, whose tangent is about 0.7, gives 1.0. A half angle near zero would divide by
    // almost nothing, so the distance is then taken as 0.
    const float blind = tanHalf > 1e-4f ? std::fabs(eyeAboveAim) / tanHalf : 0.0f;
    // The tuned start may shorten the gap but not stretch it: with 1.0 from above, 1.5 becomes 1.0
    // and 0.6 stays. A wider gap would leave ground undrawn on which the hider can be seen. The
    // upper limit is never negative, as the clamp requires.
    s.startDistance = std::clamp(startDistance, 0.0f, blind);
    return s;
}

void RegisterSeekerContent() {
    for (int kind = 1; kind <= kKinds; ++kind) {
        engine::Resources::Register(PrefabManager::EnemyPrefabPath(kind),
                                    engine::Template{SeekerTemplateName(kind),
                                                     [kind](GameObject& root) { BuildSeeker(kind, root); }});
    }
}

}  // namespace game::content
