/*
 * Assembles a hider's model from coloured primitives. DressHider picks a case by id, has BuildBase
 * make the shared shape in that case's five colours, then hangs accessories on the parts returned
 * in a Model. Part creates a primitive with the common material settings, and Pivot an empty
 * object for limbs and tails to turn about. Positions and scales are local to the parent, so an
 * accessory on the head or body is measured in that part's scaled space, while one on the model's
 * root or a pivot is in model units.
 */
#include "game/content/HiderLooks.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/GameObject.h"
#include "game/level/LevelMeshes.h"

namespace game::content {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vec3;

namespace {

// Colours of one hider; the parts every hider has take them, the accessories add the rest.
struct Palette {
    // DressHider fills these fields by position, so changing their order would swap colours
    // without a compile error.
    Color body;
    Color belly;
    Color head;
    // Taken by the arms only.
    Color limbs;
    // Colours the whole leg capsule, not just its lower end.
    Color feet;
};

constexpr Color kEye = Color::Hex(0x1B1B24);
constexpr Color kSkin = Color::Hex(0xF2C7A0);

// The parts of a hider's model that accessories attach to.
struct Model {
    // These point at objects already parented under the hider's root and do not own them. Belly
    // and legs are left out because no accessory hangs on them.
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
    // The arm entries are the shoulder pivots, not the arm capsules, so what is attached to them
    // turns with the arm and is not stretched by the capsule's scale.
    GameObject* armL = nullptr;
    GameObject* armR = nullptr;
};

// Children inherit the scale: a headband 1.03 wide on the 0.58 head comes out about 0.6 wide.
// Figures in the comments below count a sphere or box as one unit across at scale 1.
GameObject* Part(GameObject* parent, PrimitiveType type, const char* name, Vec3 position, Vec3 scale,
                 Color color, Vec3 euler = Vec3(0)) {
    GameObject* part = engine::CreatePrimitive(type, name, &parent->transform(), color);
    part->transform().SetLocalPosition(position);
    part->transform().SetLocalScale(scale);
    part->transform().SetLocalEulerAngles(euler);
    if (auto* renderer = part->GetComponent<engine::MeshRenderer>()) {
        // Set here for body parts and accessories alike, so they share one rim, outline and
        // see-through setting.
        engine::Material& m = renderer->material();
        m.rim = 0.35f;
        m.outlineWidth = 0.025f;
        m.seeThrough = LevelMeshes::kSeeThrough;
    }
    return part;
}

// Keeps scale 1 and turns about its own origin, so a part hung at an offset swings from the joint
// and not about its middle.
GameObject* Pivot(GameObject* parent, const char* name, Vec3 position) {
    GameObject* pivot = GameObject::Create(name, &parent->transform());
    pivot->transform().SetLocalPosition(position);
    return pivot;
}

// Body, belly, head, eyes, arms and legs: the shape every hider shares, in its own colours.
Model BuildBase(GameObject& root, const Palette& p, float bodyScale = 1.0f) {
    Model m;
    // HiderContent finds this child by the name "Model"; under another name the posers would be
    // left without a model.
    m.root = Pivot(&root, "Model", Vec3(0));
    // bodyScale affects this capsule and what hangs on it, nothing else: 1.1 widens it from 0.62
    // to 0.682 while belly, head and limbs keep their size.
    m.body = Part(m.root, PrimitiveType::Capsule, "Body", {0, 0.62f, 0},
                  Vec3(0.62f, 0.36f, 0.52f) * bodyScale, p.body);
    // Hung on the root, so bodyScale does not touch it. Its front at 0.17 + 0.12 = 0.29 still
    // shows past a body scaled by 1.1, which reaches 0.286.
    Part(m.root, PrimitiveType::Sphere, "Belly", {0, 0.58f, 0.17f}, {0.42f, 0.46f, 0.24f}, p.belly);
    m.head = Part(m.root, PrimitiveType::Sphere, "Head", {0, 1.12f, 0}, Vec3(0.58f), p.head);
    for (float side : {-1.0f, 1.0f}) {
        // In head space: 0.19 to the side is about 0.11 model units. The eye's front lies at 0.43
        // + 0.05 = 0.48, the depth that masks and glasses below have to stay behind or pass.
        Part(m.head, PrimitiveType::Sphere, side < 0 ? "EyeL" : "EyeR", {side * 0.19f, 0.06f, 0.43f},
             {0.19f, 0.24f, 0.1f}, kEye);
        // Reaches 0.51, a little beyond the eye, so the highlight is not buried in it.
        Part(m.head, PrimitiveType::Sphere, "Shine", {side * 0.17f, 0.12f, 0.48f}, Vec3(0.06f),
             Color::White());
        // The pivot sits at the shoulder, 0.86 up, and the capsule's middle 0.17 below it, so
        // turning the pivot swings the arm from its top. The legs work the same way from 0.32.
        GameObject* arm = Pivot(m.root, side < 0 ? "ArmL" : "ArmR", {side * 0.34f, 0.86f, 0});
        Part(arm, PrimitiveType::Capsule, "Arm", {0, -0.17f, 0}, {0.15f, 0.17f, 0.15f}, p.limbs);
        (side < 0 ? m.armL : m.armR) = arm;
        GameObject* leg = Pivot(m.root, side < 0 ? "LegL" : "LegR", {side * 0.14f, 0.32f, 0});
        Part(leg, PrimitiveType::Capsule, "Leg", {0, -0.15f, 0.02f}, {0.18f, 0.16f, 0.2f}, p.feet);
    }
    return m;
}

void Ears(const Model& m, PrimitiveType type, Vec3 scale, Color color, float spread, float tilt,
          float height = 0.4f) {
    for (float side : {-1.0f, 1.0f}) {
        // The roll is mirrored: a tilt of 18 gives the left ear +18 and the right ear -18, so both
        // lean outwards.
        Part(m.head, type, "Ear", {side * spread, height, 0}, scale, color, {0, 0, -side * tilt});
    }
}

GameObject* Tail(const Model& m, Color color, Vec3 scale, float pitch) {
    GameObject* tail = Pivot(m.root, "Tail", {0, 0.45f, -0.26f});
    Part(tail, PrimitiveType::Capsule, "TailPart", {0, 0.1f, -0.2f}, scale, color, {pitch, 0, 0});
    // Returns the pivot and not the capsule, so a tip added to it moves with the tail without
    // taking on the capsule's stretched scale.
    return tail;
}

}  // namespace

// Each hider's own look: colours and what it wears, so a player tells them apart at a glance.
void DressHider(int id, GameObject& root) {
    // Ids 1 to 12 have their own case. 13 falls to the default, as does any other number, so an id
    // without a case still gets a complete model.
    switch (id) {
        case 1: {  // Sneaky Fox: orange, white muzzle and chest, pointed ears, bushy tail with a white tip
            const Model m = BuildBase(root, {Color::Hex(0xF0802A), Color::Hex(0xFFF3E4), Color::Hex(0xF0802A),
                                             Color::Hex(0x4A2C1C), Color::Hex(0x4A2C1C)});
            Ears(m, PrimitiveType::Cone, {0.28f, 0.42f, 0.16f}, Color::Hex(0xF0802A), 0.27f, 18);
            Part(m.head, PrimitiveType::Sphere, "Muzzle", {0, -0.14f, 0.38f}, {0.34f, 0.22f, 0.26f},
                 Color::Hex(0xFFF3E4));
            // The muzzle ends at 0.38 + 0.13 = 0.51; the nose is centred at 0.52 so that it stands
            // out from it.
            Part(m.head, PrimitiveType::Sphere, "Nose", {0, -0.09f, 0.52f}, Vec3(0.09f), kEye);
            // The negative pitch leans the capsule's top backwards, away from the body.
            GameObject* tail = Tail(m, Color::Hex(0xF0802A), {0.24f, 0.3f, 0.24f}, -50);
            Part(tail, PrimitiveType::Sphere, "TailTip", {0, 0.38f, -0.42f}, Vec3(0.24f),
                 Color::Hex(0xFFF3E4));
            break;
        }
        case 2: {  // Street Ninja: deep indigo suit, a skin-coloured eye slit, red headband with flying ends
            const Model m = BuildBase(root, {Color::Hex(0x302C66), Color::Hex(0x423D85), Color::Hex(0x302C66),
                                             Color::Hex(0x302C66), Color::Hex(0x1E1B42)});
            // The slit's front is at 0.45, behind the eyes' 0.48, so the eyes show on top of it.
            Part(m.head, PrimitiveType::Box, "EyeSlit", {0, 0.06f, 0.4f}, {0.72f, 0.26f, 0.1f}, kSkin);
            Part(m.head, PrimitiveType::Cylinder, "Headband", {0, 0.27f, 0}, {1.03f, 0.07f, 1.03f},
                 Color::Hex(0xE53935));
            // The two ends differ in height, length and pitch so that they look loose and not
            // mirrored.
            Part(m.head, PrimitiveType::Box, "BandEndL", {-0.1f, 0.2f, -0.55f}, {0.08f, 0.06f, 0.34f},
                 Color::Hex(0xE53935), {20, -25, 0});
            Part(m.head, PrimitiveType::Box, "BandEndR", {0.1f, 0.16f, -0.55f}, {0.08f, 0.06f, 0.3f},
                 Color::Hex(0xE53935), {30, 25, 0});
            // On the body, so its 1.04 is relative to the body's own width and stands out by the
            // same 4 percent all round.
            Part(m.body, PrimitiveType::Cylinder, "Belt", {0, -0.1f, 0}, {1.04f, 0.12f, 1.04f},
                 Color::Hex(0xE53935));
            break;
        }
        case 3: {  // Leaf Sprite: fresh green, elf ears, a big leaf growing from the head
            const Model m = BuildBase(root, {Color::Hex(0x5CC25A), Color::Hex(0xD3F5C2), Color::Hex(0x86D97A),
                                             Color::Hex(0x3E9444), Color::Hex(0x2F7A36)});
            // The height 0.12 replaces the default 0.4 and the spread 0.46 moves the ears to the
            // sides of the head, where a tilt of 70 lays them almost flat.
            Ears(m, PrimitiveType::Cone, {0.14f, 0.4f, 0.1f}, Color::Hex(0x86D97A), 0.46f, 70, 0.12f);
            Part(m.head, PrimitiveType::Cylinder, "Stem", {0, 0.55f, 0}, {0.05f, 0.12f, 0.05f},
                 Color::Hex(0x3E7A2E));
            // A sphere squashed to 0.08 in height serves as the leaf blade.
            Part(m.head, PrimitiveType::Sphere, "Leaf", {0.14f, 0.72f, 0}, {0.5f, 0.08f, 0.26f},
                 Color::Hex(0x2FB84A), {0, 20, 25});
            Part(m.head, PrimitiveType::Sphere, "Blush", {0, -0.1f, 0.42f}, {0.44f, 0.08f, 0.1f},
                 Color::Hex(0xF48FB1));
            break;
        }
        case 4: {  // Agent Tuxedo: black suit over a white shirt, red tie, dark glasses, slick hair
            // The second colour is the shirt: the white belly sphere shows through the front of
            // the dark body.
            const Model m = BuildBase(root, {Color::Hex(0x1F2330), Color::Hex(0xF7F7F7), kSkin,
                                             Color::Hex(0x1F2330), Color::Hex(0x111318)});
            // Reaches 0.32, past the belly's front at 0.29, so the tie lies on the shirt.
            Part(m.root, PrimitiveType::Box, "Tie", {0, 0.66f, 0.3f}, {0.09f, 0.3f, 0.04f},
                 Color::Hex(0xD32F2F));
            // The front at 0.49 covers the eyes, which end at 0.48, while the highlights reach
            // 0.51 and remain as glints on the glass.
            Part(m.head, PrimitiveType::Box, "Glasses", {0, 0.07f, 0.44f}, {0.76f, 0.2f, 0.1f}, kEye);
            Part(m.head, PrimitiveType::Sphere, "Hair", {0, 0.26f, -0.06f}, {1.04f, 0.6f, 1.0f},
                 Color::Hex(0x2A1E16));
            break;
        }
        case 5: {  // Blaze Runner: red and yellow, flames for hair
            const Model m = BuildBase(root, {Color::Hex(0xE8412C), Color::Hex(0xFFC233), kSkin,
                                             Color::Hex(0xE8412C), Color::Hex(0x8A1F12)});
            const Color flames[] = {Color::Hex(0xFF8F00), Color::Hex(0xFFC233), Color::Hex(0xFF5722)};
            for (int i = 0; i < 3; ++i) {
                // Gives x = -0.22, 0 and 0.22. The roll of -x * 60 is then 13.2, 0 and -13.2
                // degrees, fanning the outer flames away from the middle one. The loop's bound
                // must match the number of colours.
                const float x = (static_cast<float>(i) - 1) * 0.22f;
                Part(m.head, PrimitiveType::Cone, "Flame", {x, 0.5f, -0.08f}, {0.24f, 0.5f, 0.24f}, flames[i],
                     {-30, 0, -x * 60});
            }
            Part(m.root, PrimitiveType::Box, "Stripe", {0, 0.62f, 0.27f}, {0.5f, 0.06f, 0.04f},
                 Color::Hex(0xFFF176), {0, 0, -20});
            break;
        }
        case 6: {  // Moon Walker: white space suit, round helmet with a blue visor, an antenna
            const Model m = BuildBase(root, {Color::Hex(0xEEF1F6), Color::Hex(0x90A4AE), Color::Hex(0xFAFBFF),
                                             Color::Hex(0xEEF1F6), Color::Hex(0x78909C)});
            // Enlarged after BuildBase, so the eyes already on the head grow with it, as do the
            // parts added below: the visor comes out 0.82 * 0.66 = 0.54 wide.
            m.head->transform().SetLocalScale(Vec3(0.66f));
            // Bulges to 0.3 + 0.25 = 0.55, beyond the eyes' 0.48, and so hides them behind the
            // visor.
            GameObject* visor = Part(m.head, PrimitiveType::Sphere, "Visor", {0, 0.02f, 0.3f},
                                     {0.82f, 0.56f, 0.5f}, Color::Hex(0x1E3A8A));
            // Part takes no emission, so the glow is set on the material afterwards; the bulb
            // below and the star in case 8 do the same.
            visor->GetComponent<engine::MeshRenderer>()->material().emission = Color::Hex(0x10204A);
            Part(m.head, PrimitiveType::Cylinder, "Antenna", {0.22f, 0.56f, -0.1f}, {0.04f, 0.16f, 0.04f},
                 Color::Hex(0xB0BEC5));
            GameObject* bulb = Part(m.head, PrimitiveType::Sphere, "Bulb", {0.22f, 0.78f, -0.1f}, Vec3(0.11f),
                                    Color::Hex(0xFF5252));
            bulb->GetComponent<engine::MeshRenderer>()->material().emission = Color::Hex(0x801010);
            // Measured against the body's scale: 0.7 * 0.62 gives a pack about 0.43 wide, and
            // -0.55 * 0.52 puts it about 0.29 behind the middle.
            Part(m.body, PrimitiveType::Box, "Pack", {0, 0.05f, -0.55f}, {0.7f, 0.9f, 0.4f},
                 Color::Hex(0xCFD8DC));
            break;
        }
        case 7: {  // Giggles: a clown in yellow with a pink spot, red nose, orange tufts, a striped cone hat
            const Model m = BuildBase(root, {Color::Hex(0xFFD54F), Color::Hex(0xF06292), Color::Hex(0xFFF8F0),
                                             Color::Hex(0x26A69A), Color::Hex(0xE53935)});
            Part(m.head, PrimitiveType::Sphere, "Nose", {0, -0.04f, 0.5f}, Vec3(0.17f), Color::Hex(0xE53935));
            for (float side : {-1.0f, 1.0f}) {
                // Centred just inside the head's side at 0.5, so about half of each tuft sticks
                // out, to 0.59.
                Part(m.head, PrimitiveType::Sphere, "Tuft", {side * 0.44f, 0.06f, -0.05f}, Vec3(0.3f),
                     Color::Hex(0xFF7043));
            }
            Part(m.head, PrimitiveType::Cone, "Hat", {0.05f, 0.62f, 0}, {0.5f, 0.6f, 0.5f},
                 Color::Hex(0x8E24AA), {0, 0, -12});
            // Placed on the leaning hat's axis: 0.33 above the hat's centre, a lean of 12 degrees
            // shifts it by about 0.07, so x = 0.05 + 0.07 = 0.12. Change the hat's roll and this
            // has to follow.
            Part(m.head, PrimitiveType::Sphere, "Pompom", {0.12f, 0.95f, 0}, Vec3(0.15f), Color::White());
            break;
        }
        case 8: {  // Merlin Dash: a wizard in a purple robe with a tall hat and a white beard
            const Model m = BuildBase(root,
                                      {Color::Hex(0x5E35B1), Color::Hex(0x7E57C2), kSkin,
                                       Color::Hex(0x5E35B1), Color::Hex(0x311B92)},
                                      1.08f);
            Part(m.head, PrimitiveType::Cylinder, "Brim", {0, 0.3f, 0}, {1.2f, 0.04f, 1.2f},
                 Color::Hex(0x4527A0));
            // The negative pitch tips the point backwards.
            Part(m.head, PrimitiveType::Cone, "Hat", {0, 0.78f, -0.06f}, {0.74f, 0.96f, 0.74f},
                 Color::Hex(0x4527A0), {-10, 0, 0});
            GameObject* star = Part(m.head, PrimitiveType::Sphere, "Star", {0, 0.6f, 0.32f}, Vec3(0.13f),
                                    Color::Hex(0xFFD740));
            star->GetComponent<engine::MeshRenderer>()->material().emission = Color::Hex(0x806000);
            // Reaches down to -0.3 - 0.28 = -0.58, below the head's own bottom at -0.5, so the
            // beard hangs free of the chin.
            Part(m.head, PrimitiveType::Sphere, "Beard", {0, -0.3f, 0.3f}, {0.56f, 0.56f, 0.34f},
                 Color::White());
            break;
        }
        case 9: {  // Captain Zip: blue hero with a red cape, yellow emblem and a mask
            const Model m = BuildBase(root, {Color::Hex(0x1E88E5), Color::Hex(0x1565C0), kSkin,
                                             Color::Hex(0x1E88E5), Color::Hex(0xD32F2F)});
            // A square box rolled by 45 degrees makes a diamond, its front at 0.31 clear of the
            // belly's 0.29.
            Part(m.root, PrimitiveType::Box, "Emblem", {0, 0.68f, 0.29f}, {0.2f, 0.2f, 0.04f},
                 Color::Hex(0xFFD740), {0, 0, 45});
            Part(m.root, PrimitiveType::Box, "Cape", {0, 0.62f, -0.3f}, {0.62f, 0.74f, 0.04f},
                 Color::Hex(0xE53935), {-12, 0, 0});
            // Its front at 0.46 stays behind the eyes' 0.48, so they look out of the mask, unlike
            // the glasses in case 4, which cover them.
            Part(m.head, PrimitiveType::Box, "Mask", {0, 0.07f, 0.42f}, {0.74f, 0.22f, 0.08f},
                 Color::Hex(0x0D47A1));
            Part(m.head, PrimitiveType::Sphere, "Hair", {0, 0.28f, -0.04f}, {1.0f, 0.5f, 0.96f},
                 Color::Hex(0x3E2723));
            break;
        }
        case 10: {  // Night Flap: a bat, dark violet, tall pointed ears, wings on the arms, little fangs
            const Model m = BuildBase(root, {Color::Hex(0x4A3B63), Color::Hex(0x9C89B8), Color::Hex(0x4A3B63),
                                             Color::Hex(0x3A2D50), Color::Hex(0x2A2038)});
            Ears(m, PrimitiveType::Cone, {0.26f, 0.56f, 0.12f}, Color::Hex(0x4A3B63), 0.26f, 10, 0.48f);
            // The wings hang on the arm pivots and so move with the arms. The side is found by
            // comparing pointers, and it mirrors both the offset and the roll: -20 on the left,
            // +20 on the right.
            for (GameObject* arm : {m.armL, m.armR}) {
                const float side = arm == m.armL ? -1.0f : 1.0f;
                Part(arm, PrimitiveType::Box, "Wing", {side * 0.2f, -0.12f, -0.06f}, {0.46f, 0.4f, 0.03f},
                     Color::Hex(0x6A4F8F), {0, 0, side * 20});
            }
            for (float side : {-1.0f, 1.0f}) {
                // A pitch of 180 turns the cone upside down, so the fang points downwards.
                Part(m.head, PrimitiveType::Cone, "Fang", {side * 0.08f, -0.2f, 0.45f}, {0.06f, 0.1f, 0.06f},
                     Color::White(), {180, 0, 0});
            }
            break;
        }
        case 11: {  // Bjorn Tiptoe: a brown bear with round ears, tan snout and belly
            const Model m = BuildBase(root,
                                      {Color::Hex(0x8D5A3B), Color::Hex(0xD9B48C), Color::Hex(0x8D5A3B),
                                       Color::Hex(0x7A4A2F), Color::Hex(0x5D3A24)},
                                      1.1f);
            // No tilt, since leaning a round ear would not show; the lower height of 0.36 sets the
            // spheres into the top of the head.
            Ears(m, PrimitiveType::Sphere, Vec3(0.24f), Color::Hex(0x8D5A3B), 0.32f, 0, 0.36f);
            Part(m.head, PrimitiveType::Sphere, "Snout", {0, -0.12f, 0.4f}, {0.36f, 0.26f, 0.26f},
                 Color::Hex(0xD9B48C));
            // Centred on the snout's front at 0.4 + 0.13 = 0.53, so half of the nose stands out.
            Part(m.head, PrimitiveType::Sphere, "Nose", {0, -0.06f, 0.53f}, {0.13f, 0.09f, 0.09f}, kEye);
            break;
        }
        case 12: {  // Spike Shadow: a midnight-blue hedgehog, spikes sweeping back over head and back
            const Model m = BuildBase(root, {Color::Hex(0x283593), Color::Hex(0xF6D1A8), Color::Hex(0x303F9F),
                                             Color::Hex(0x1A237E), Color::Hex(0xC62828)});
            const Vec3 spikes[] = {
                {0, 0.3f, -0.3f}, {-0.22f, 0.12f, -0.34f}, {0.22f, 0.12f, -0.34f}, {0, -0.1f, -0.42f}};
            for (const Vec3& at : spikes) {
                // A pitch of -110 lays the cone past horizontal, pointing back and slightly down.
                // The roll comes from the position: x = 0.22 gives -19.8 degrees and x = -0.22
                // gives +19.8, while the two middle spikes stay straight.
                Part(m.head, PrimitiveType::Cone, "Spike", at, {0.26f, 0.5f, 0.26f}, Color::Hex(0x1A237E),
                     {-110, 0, -at.x * 90});
            }
            // Hung on the body, so the -0.55 is scaled by its depth 0.52 to about 0.29 behind the
            // middle.
            Part(m.body, PrimitiveType::Cone, "BackSpike", {0, 0.2f, -0.55f}, {0.4f, 0.7f, 0.4f},
                 Color::Hex(0x1A237E), {-120, 0, 0});
            Part(m.head, PrimitiveType::Sphere, "Muzzle", {0, -0.12f, 0.4f}, {0.3f, 0.2f, 0.24f},
                 Color::Hex(0xF6D1A8));
            break;
        }
        default: {  // Dusty Boots: a cowboy in denim and a leather vest, a wide-brimmed hat and a bandana
            const Model m = BuildBase(root, {Color::Hex(0x3E6FA8), Color::Hex(0x8B5A2B), kSkin,
                                             Color::Hex(0x3E6FA8), Color::Hex(0x5D3A1A)});
            // 1.5 on the 0.58 head is 0.87 model units, wider than the 0.62 body, so the brim
            // overhangs the shoulders.
            Part(m.head, PrimitiveType::Cylinder, "Brim", {0, 0.3f, 0}, {1.5f, 0.03f, 1.5f},
                 Color::Hex(0x8B5A2B));
            Part(m.head, PrimitiveType::Cylinder, "Crown", {0, 0.44f, 0}, {0.74f, 0.17f, 0.74f},
                 Color::Hex(0x8B5A2B));
            // Slightly wider than the crown, 0.76 against 0.74; at equal width the two surfaces
            // would coincide and the band would not stand out.
            Part(m.head, PrimitiveType::Cylinder, "HatBand", {0, 0.34f, 0}, {0.76f, 0.04f, 0.76f},
                 Color::Hex(0x3E2210));
            // Turned by 180 degrees so that the cone's point hangs down over the chest. It sits on
            // the root, so it does not follow the head.
            Part(m.root, PrimitiveType::Cone, "Bandana", {0, 0.86f, 0.2f}, {0.36f, 0.22f, 0.12f},
                 Color::Hex(0xD32F2F), {180, 0, 0});
            break;
        }
    }
}

}  // namespace game::content
