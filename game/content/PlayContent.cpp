/*
 * Registers the scenes and character templates with the engine and builds in code what they
 * contain: cameras, HUD, popup canvas, preview stage and hiders. RegisterPlayContent stores the
 * builders for the engine to call when a scene or a character is wanted. A hider in play and its
 * preview both get their shape from Dress, and sizes and speeds come from the tuning sections,
 * with a fallback for each value. The interface is put together with the ui helpers, whose
 * returned components are wired into the fields of the panels. AddPersistentManagers stands apart
 * from the scenes and makes the loading screens before the GUIManager that refers to them.
 */
#include "game/content/PlayContent.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "engine/physics/CharacterController.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/Animator.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Resources.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/content/CheatContent.h"
#include "game/content/Layers.h"
#include "game/content/PopupContent.h"
#include "game/content/UIBlocks.h"
#include "game/core/Tuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelMeshes.h"
#include "game/level/PrefabManager.h"
#include "game/player/CamController.h"
#include "game/player/Character.h"
#include "game/player/CharacterJoint.h"
#include "game/player/CharacterPoser.h"
#include "game/services/SoundManager.h"
#include "game/ui/BlockPanel.h"
#include "game/ui/DangerHint.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GameSprites.h"
#include "game/ui/PanelInGame.h"
#include "game/ui/PanelLoading.h"
#include "game/ui/MiniCharacter.h"
#include "game/ui/MiniCharacterStudio.h"
#include "game/ui/PopupCaller.h"
#include "game/ui/UIPillFit.h"
#include "game/ui/UITextShadow.h"

namespace game::content {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vec2;
using engine::Vec3;

namespace {

// ---- Tuning

Vec3 ReadVec3(const nlohmann::json& section, const char* key, Vec3 fallback) {
    // All or nothing: a missing key, a list such as [0, 12] or one entry that is not a number
    // returns the whole fallback, not a mix of file and default. The types are checked before the
    // conversion because get<float> throws on a string.
    const auto it = section.find(key);
    if (it == section.end() || !it->is_array() || it->size() != 3) {
        return fallback;
    }
    for (const auto& v : *it) {
        if (!v.is_number()) {
            return fallback;
        }
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

float ReadFloat(const nlohmann::json& section, const char* key, float fallback) {
    const auto it = section.find(key);
    return it != section.end() && it->is_number() ? it->get<float>() : fallback;
}

// ---- Hiders

// Colours of one hider; the parts every hider has take them, the accessories add the rest.
struct Palette {
    // The order of the fields matters: Dress fills the palette by position, so swapping two of
    // them would recolour the hiders without an error.
    Color body;
    Color belly;
    Color head;
    Color limbs;
    Color feet;
};

constexpr Color kEye = Color::Hex(0x1B1B24);
constexpr Color kSkin = Color::Hex(0xF2C7A0);

// The parts of a hider's model that accessories attach to.
struct Model {
    // The pointers only refer to objects in the scene's hierarchy and own nothing. The root is the
    // "Model" child and not the hider's own object, and the arms are the pivots at the shoulders,
    // so whatever is attached to them swings along.
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
    GameObject* armL = nullptr;
    GameObject* armR = nullptr;
};

// Position, scale and angles are local to the parent and so inherit its scale. The head is scaled
// by 0.58, so an accessory 0.5 from its centre sits 0.29 away in the model's units, and a scale of
// 1.03 on it means slightly wider than the head.
GameObject* Part(GameObject* parent, PrimitiveType type, const char* name, Vec3 position, Vec3 scale,
                 Color color, Vec3 euler = Vec3(0)) {
    GameObject* part = engine::CreatePrimitive(type, name, &parent->transform(), color);
    part->transform().SetLocalPosition(position);
    part->transform().SetLocalScale(scale);
    part->transform().SetLocalEulerAngles(euler);
    if (auto* renderer = part->GetComponent<engine::MeshRenderer>()) {
        engine::Material& m = renderer->material();
        m.rim = 0.35f;
        m.outlineWidth = 0.025f;
        m.seeThrough = LevelMeshes::kSeeThrough;
    }
    return part;
}

// An empty object with a scale of 1: it gives a part a joint to turn about without stretching what
// hangs from it.
GameObject* Pivot(GameObject* parent, const char* name, Vec3 position) {
    GameObject* pivot = GameObject::Create(name, &parent->transform());
    pivot->transform().SetLocalPosition(position);
    return pivot;
}

// Body, belly, head, eyes, arms and legs: the shape every hider shares, in its own colours.
Model BuildBase(GameObject& root, const Palette& p, float bodyScale = 1.0f) {
    Model m;
    // BuildHider and BuildMini look this child up by the name "Model" to give it to the poser.
    // Under another name it would not be found and the poser would be left without a model.
    m.root = Pivot(&root, "Model", Vec3(0));
    // The factor widens the body alone; belly, head and limbs keep their size and place. At 1.08
    // the body is about 0.67 wide instead of 0.62. Accessories hung on the body grow with it,
    // those hung on the model's root do not.
    m.body = Part(m.root, PrimitiveType::Capsule, "Body", {0, 0.62f, 0},
                  Vec3(0.62f, 0.36f, 0.52f) * bodyScale, p.body);
    Part(m.root, PrimitiveType::Sphere, "Belly", {0, 0.58f, 0.17f}, {0.42f, 0.46f, 0.24f}, p.belly);
    m.head = Part(m.root, PrimitiveType::Sphere, "Head", {0, 1.12f, 0}, Vec3(0.58f), p.head);
    for (float side : {-1.0f, 1.0f}) {
        Part(m.head, PrimitiveType::Sphere, side < 0 ? "EyeL" : "EyeR", {side * 0.19f, 0.06f, 0.43f},
             {0.19f, 0.24f, 0.1f}, kEye);
        Part(m.head, PrimitiveType::Sphere, "Shine", {side * 0.17f, 0.12f, 0.48f}, Vec3(0.06f),
             Color::White());
        // The pivot sits at the shoulder and the capsule hangs 0.17 below it, so turning the pivot
        // swings the arm from its top and not about its middle. The legs are built the same way
        // from the hip.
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
        // The sign mirrors the lean: with a tilt of 18 the left ear turns by +18 and the right by
        // -18 about z, which tips both outwards. Spread and height are in the head's scaled units.
        Part(m.head, type, "Ear", {side * spread, height, 0}, scale, color, {0, 0, -side * tilt});
    }
}

// A negative pitch leans the upper end of the tail backwards. The pivot is returned and not the
// capsule, so a tip added by the caller is neither stretched nor turned by the capsule's own scale
// and angle.
GameObject* Tail(const Model& m, Color color, Vec3 scale, float pitch) {
    GameObject* tail = Pivot(m.root, "Tail", {0, 0.45f, -0.26f});
    Part(tail, PrimitiveType::Capsule, "TailPart", {0, 0.1f, -0.2f}, scale, color, {pitch, 0, 0});
    return tail;
}

// Each hider's own look: colours and what it wears, so a player tells them apart at a glance.
void Dress(int id, GameObject& root) {
    // Called for the playable hider and for its preview, so a change here shows in both. Only
    // shapes are made; collider, movement and poser are the callers' work. An id without a case of
    // its own falls to the last look, so there is always a "Model" to find.
    switch (id) {
        case 1: {  // Sneaky Fox: orange, white muzzle and chest, pointed ears, bushy tail with a white tip
            const Model m = BuildBase(root, {Color::Hex(0xF0802A), Color::Hex(0xFFF3E4), Color::Hex(0xF0802A),
                                             Color::Hex(0x4A2C1C), Color::Hex(0x4A2C1C)});
            Ears(m, PrimitiveType::Cone, {0.28f, 0.42f, 0.16f}, Color::Hex(0xF0802A), 0.27f, 18);
            Part(m.head, PrimitiveType::Sphere, "Muzzle", {0, -0.14f, 0.38f}, {0.34f, 0.22f, 0.26f},
                 Color::Hex(0xFFF3E4));
            Part(m.head, PrimitiveType::Sphere, "Nose", {0, -0.09f, 0.52f}, Vec3(0.09f), kEye);
            GameObject* tail = Tail(m, Color::Hex(0xF0802A), {0.24f, 0.3f, 0.24f}, -50);
            Part(tail, PrimitiveType::Sphere, "TailTip", {0, 0.38f, -0.42f}, Vec3(0.24f),
                 Color::Hex(0xFFF3E4));
            break;
        }
        case 2: {  // Street Ninja: deep indigo suit, a skin-coloured eye slit, red headband with flying ends
            const Model m = BuildBase(root, {Color::Hex(0x302C66), Color::Hex(0x423D85), Color::Hex(0x302C66),
                                             Color::Hex(0x302C66), Color::Hex(0x1E1B42)});
            // Its middle lies a little behind that of the eyes, 0.4 against 0.43, so the eyes
            // still stand out in front of the slit.
            Part(m.head, PrimitiveType::Box, "EyeSlit", {0, 0.06f, 0.4f}, {0.72f, 0.26f, 0.1f}, kSkin);
            Part(m.head, PrimitiveType::Cylinder, "Headband", {0, 0.27f, 0}, {1.03f, 0.07f, 1.03f},
                 Color::Hex(0xE53935));
            Part(m.head, PrimitiveType::Box, "BandEndL", {-0.1f, 0.2f, -0.55f}, {0.08f, 0.06f, 0.34f},
                 Color::Hex(0xE53935), {20, -25, 0});
            Part(m.head, PrimitiveType::Box, "BandEndR", {0.1f, 0.16f, -0.55f}, {0.08f, 0.06f, 0.3f},
                 Color::Hex(0xE53935), {30, 25, 0});
            Part(m.body, PrimitiveType::Cylinder, "Belt", {0, -0.1f, 0}, {1.04f, 0.12f, 1.04f},
                 Color::Hex(0xE53935));
            break;
        }
        case 3: {  // Leaf Sprite: fresh green, elf ears, a big leaf growing from the head
            const Model m = BuildBase(root, {Color::Hex(0x5CC25A), Color::Hex(0xD3F5C2), Color::Hex(0x86D97A),
                                             Color::Hex(0x3E9444), Color::Hex(0x2F7A36)});
            // The large tilt of 70 degrees and the low height lay these ears out sideways from the
            // head, where the fox's at 18 degrees stand up.
            Ears(m, PrimitiveType::Cone, {0.14f, 0.4f, 0.1f}, Color::Hex(0x86D97A), 0.46f, 70, 0.12f);
            Part(m.head, PrimitiveType::Cylinder, "Stem", {0, 0.55f, 0}, {0.05f, 0.12f, 0.05f},
                 Color::Hex(0x3E7A2E));
            Part(m.head, PrimitiveType::Sphere, "Leaf", {0.14f, 0.72f, 0}, {0.5f, 0.08f, 0.26f},
                 Color::Hex(0x2FB84A), {0, 20, 25});
            Part(m.head, PrimitiveType::Sphere, "Blush", {0, -0.1f, 0.42f}, {0.44f, 0.08f, 0.1f},
                 Color::Hex(0xF48FB1));
            break;
        }
        case 4: {  // Agent Tuxedo: black suit over a white shirt, red tie, dark glasses, slick hair
            const Model m = BuildBase(root, {Color::Hex(0x1F2330), Color::Hex(0xF7F7F7), kSkin,
                                             Color::Hex(0x1F2330), Color::Hex(0x111318)});
            Part(m.root, PrimitiveType::Box, "Tie", {0, 0.66f, 0.3f}, {0.09f, 0.3f, 0.04f},
                 Color::Hex(0xD32F2F));
            // Set slightly further forward than the eyes, 0.44 against 0.43, and wider than the
            // pair, so the glasses hide them.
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
                // The three flames stand at x -0.22, 0 and 0.22. The lean of -x * 60 turns them by
                // 13.2, 0 and -13.2 degrees, so the outer two spread away from the middle one.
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
            // Enlarges the head that BuildBase made. The eyes and the parts added below are its
            // children, so they grow with it and their offsets need no change.
            m.head->transform().SetLocalScale(Vec3(0.66f));
            GameObject* visor = Part(m.head, PrimitiveType::Sphere, "Visor", {0, 0.02f, 0.3f},
                                     {0.82f, 0.56f, 0.5f}, Color::Hex(0x1E3A8A));
            // Part takes no glow colour here, so the emission is set afterwards on the part's own
            // material.
            visor->GetComponent<engine::MeshRenderer>()->material().emission = Color::Hex(0x10204A);
            Part(m.head, PrimitiveType::Cylinder, "Antenna", {0.22f, 0.56f, -0.1f}, {0.04f, 0.16f, 0.04f},
                 Color::Hex(0xB0BEC5));
            GameObject* bulb = Part(m.head, PrimitiveType::Sphere, "Bulb", {0.22f, 0.78f, -0.1f}, Vec3(0.11f),
                                    Color::Hex(0xFF5252));
            bulb->GetComponent<engine::MeshRenderer>()->material().emission = Color::Hex(0x801010);
            // Hung on the body, so its figures are multiplied by the body's scale: 0.55 behind the
            // centre becomes about 0.29 in the model's units.
            Part(m.body, PrimitiveType::Box, "Pack", {0, 0.05f, -0.55f}, {0.7f, 0.9f, 0.4f},
                 Color::Hex(0xCFD8DC));
            break;
        }
        case 7: {  // Giggles: a clown in yellow with a pink spot, red nose, orange tufts, a striped cone hat
            const Model m = BuildBase(root, {Color::Hex(0xFFD54F), Color::Hex(0xF06292), Color::Hex(0xFFF8F0),
                                             Color::Hex(0x26A69A), Color::Hex(0xE53935)});
            Part(m.head, PrimitiveType::Sphere, "Nose", {0, -0.04f, 0.5f}, Vec3(0.17f), Color::Hex(0xE53935));
            for (float side : {-1.0f, 1.0f}) {
                Part(m.head, PrimitiveType::Sphere, "Tuft", {side * 0.44f, 0.06f, -0.05f}, Vec3(0.3f),
                     Color::Hex(0xFF7043));
            }
            Part(m.head, PrimitiveType::Cone, "Hat", {0.05f, 0.62f, 0}, {0.5f, 0.6f, 0.5f},
                 Color::Hex(0x8E24AA), {0, 0, -12});
            // Further to the side than the hat's middle, 0.12 against 0.05, because the hat's turn
            // of -12 degrees carries its tip towards +x.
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
            Part(m.head, PrimitiveType::Cone, "Hat", {0, 0.78f, -0.06f}, {0.74f, 0.96f, 0.74f},
                 Color::Hex(0x4527A0), {-10, 0, 0});
            GameObject* star = Part(m.head, PrimitiveType::Sphere, "Star", {0, 0.6f, 0.32f}, Vec3(0.13f),
                                    Color::Hex(0xFFD740));
            star->GetComponent<engine::MeshRenderer>()->material().emission = Color::Hex(0x806000);
            Part(m.head, PrimitiveType::Sphere, "Beard", {0, -0.3f, 0.3f}, {0.56f, 0.56f, 0.34f},
                 Color::White());
            break;
        }
        case 9: {  // Captain Zip: blue hero with a red cape, yellow emblem and a mask
            const Model m = BuildBase(root, {Color::Hex(0x1E88E5), Color::Hex(0x1565C0), kSkin,
                                             Color::Hex(0x1E88E5), Color::Hex(0xD32F2F)});
            // On the model's root and not the body, so the square is not stretched by the body's
            // uneven scale; turned by 45 degrees it stands on a corner.
            Part(m.root, PrimitiveType::Box, "Emblem", {0, 0.68f, 0.29f}, {0.2f, 0.2f, 0.04f},
                 Color::Hex(0xFFD740), {0, 0, 45});
            Part(m.root, PrimitiveType::Box, "Cape", {0, 0.62f, -0.3f}, {0.62f, 0.74f, 0.04f},
                 Color::Hex(0xE53935), {-12, 0, 0});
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
            // The wings hang from the arm pivots so that they move with the arms. The side is told
            // by comparing the pointer with armL, which works because the list holds just the two
            // arms.
            for (GameObject* arm : {m.armL, m.armR}) {
                const float side = arm == m.armL ? -1.0f : 1.0f;
                Part(arm, PrimitiveType::Box, "Wing", {side * 0.2f, -0.12f, -0.06f}, {0.46f, 0.4f, 0.03f},
                     Color::Hex(0x6A4F8F), {0, 0, side * 20});
            }
            for (float side : {-1.0f, 1.0f}) {
                // Half a turn about x points the cone's tip down.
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
            // Round ears look the same at any lean, so the tilt is 0.
            Ears(m, PrimitiveType::Sphere, Vec3(0.24f), Color::Hex(0x8D5A3B), 0.32f, 0, 0.36f);
            Part(m.head, PrimitiveType::Sphere, "Snout", {0, -0.12f, 0.4f}, {0.36f, 0.26f, 0.26f},
                 Color::Hex(0xD9B48C));
            Part(m.head, PrimitiveType::Sphere, "Nose", {0, -0.06f, 0.53f}, {0.13f, 0.09f, 0.09f}, kEye);
            break;
        }
        case 12: {  // Spike Shadow: a midnight-blue hedgehog, spikes sweeping back over head and back
            const Model m = BuildBase(root, {Color::Hex(0x283593), Color::Hex(0xF6D1A8), Color::Hex(0x303F9F),
                                             Color::Hex(0x1A237E), Color::Hex(0xC62828)});
            const Vec3 spikes[] = {
                {0, 0.3f, -0.3f}, {-0.22f, 0.12f, -0.34f}, {0.22f, 0.12f, -0.34f}, {0, -0.1f, -0.42f}};
            for (const Vec3& at : spikes) {
                // Tipping by -110 degrees lays each spike backwards and a little past level. The
                // second angle fans them out: at x 0.22 it is -19.8 degrees, at x -0.22 it is
                // 19.8, and spikes on the middle line stay straight.
                Part(m.head, PrimitiveType::Cone, "Spike", at, {0.26f, 0.5f, 0.26f}, Color::Hex(0x1A237E),
                     {-110, 0, -at.x * 90});
            }
            Part(m.body, PrimitiveType::Cone, "BackSpike", {0, 0.2f, -0.55f}, {0.4f, 0.7f, 0.4f},
                 Color::Hex(0x1A237E), {-120, 0, 0});
            Part(m.head, PrimitiveType::Sphere, "Muzzle", {0, -0.12f, 0.4f}, {0.3f, 0.2f, 0.24f},
                 Color::Hex(0xF6D1A8));
            break;
        }
        // Also takes any id the cases above do not name.
        default: {  // Dusty Boots: a cowboy in denim and a leather vest, a wide-brimmed hat and a bandana
            const Model m = BuildBase(root, {Color::Hex(0x3E6FA8), Color::Hex(0x8B5A2B), kSkin,
                                             Color::Hex(0x3E6FA8), Color::Hex(0x5D3A1A)});
            Part(m.head, PrimitiveType::Cylinder, "Brim", {0, 0.3f, 0}, {1.5f, 0.03f, 1.5f},
                 Color::Hex(0x8B5A2B));
            Part(m.head, PrimitiveType::Cylinder, "Crown", {0, 0.44f, 0}, {0.74f, 0.17f, 0.74f},
                 Color::Hex(0x8B5A2B));
            Part(m.head, PrimitiveType::Cylinder, "HatBand", {0, 0.34f, 0}, {0.76f, 0.04f, 0.76f},
                 Color::Hex(0x3E2210));
            Part(m.root, PrimitiveType::Cone, "Bandana", {0, 0.86f, 0.2f}, {0.36f, 0.22f, 0.12f},
                 Color::Hex(0xD32F2F), {180, 0, 0});
            break;
        }
    }
}

void BuildHider(int id, GameObject& root) {
    // Read anew for each hider built. Collider, speeds, shadow and ray height all come from this
    // one set, so they stay in step with each other.
    const HiderTuning tuning = HiderTuningFor(id);
    root.SetTag("Player");
    root.SetLayer(Layers::Character);

    auto* cc = root.AddComponent<engine::CharacterController>();
    cc->SetRadius(tuning.radius);
    cc->SetHeight(tuning.height);
    // The object's origin is at the feet: the capsule rests its skin's width above the ground.
    cc->SetCenter({0, tuning.height * 0.5f + cc->skinWidth(), 0});
    auto* anim = root.AddComponent<engine::Animator>();
    auto* hider = root.AddComponent<Character>();
    // Character is handed its controller, animator and own object here, so a component it needs
    // must be added above this point.
    hider->m_MoveSpd = tuning.moveSpeed;
    hider->turnSpeed = tuning.turnSpeed;
    hider->cc_Owner = cc;
    hider->anim_Owner = anim;
    hider->tf_Owner = &root;
    root.AddComponent<CharacterJoint>();
    // The shadow is half as wide again as the collider, so it follows when the tuning changes the
    // radius.
    root.AddComponent<engine::BlobShadow>(tuning.radius * 1.5f, 0.38f);

    Dress(id, root);
    // Attached to the hider's own object and not to "Model", so posing the model does not move the
    // point that the rays start from.
    GameObject* ray = Pivot(&root, "RayStartPoint", {0, tuning.rayStart, 0});
    hider->tf_RayStartPoint = ray;

    auto* poser = root.AddComponent<CharacterPoser>();
    poser->anim = anim;
    // Must come after Dress, which creates the "Model" child. Without that child the poser simply
    // keeps no model.
    if (engine::Transform* model = root.transform().Find("Model")) {
        poser->model = &model->gameObject();
    }
}

}  // namespace

// ---- UI building blocks (shared with the popups' content)
namespace ui {

const engine::Sprite& Sprite(engine::BuiltinSprite id) {
    return engine::SpriteAtlas::Shared().Get(id);
}
const engine::Sprite& Sprite(GameSprite id) {
    return GameSprites::Get(id);
}

// An element pinned to a point of its parent (fractions of the parent's rectangle), its middle `offset`
// canvas units from that point.
GameObject* UIObject(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
    // A null parent makes a top-level object. With both anchors on one point the size delta is the
    // full size of the element. For example, anchor (1, 1), offset (-110, -120) and size 130 by
    // 130 put a square between 45 and 175 units from the right edge and between 55 and 185 from
    // the top.
    GameObject* o = GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
    engine::RectTransform& rect = engine::RectOf(*o);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return o;
}

GameObject* Stretched(const char* name, GameObject* parent) {
    // Unlike UIObject this needs a parent, since it takes its rectangle from it.
    GameObject* o = GameObject::Create(name, &parent->transform());
    engine::RectOf(*o).Stretch();
    return o;
}

engine::Image* AddImage(GameObject* o, const engine::Sprite& sprite, Color color, bool sliced) {
    auto* image = o->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    // Slicing keeps the sprite's corners at their own size while the middle stretches, so one
    // rounded sprite serves panels and buttons of any shape.
    if (sliced) {
        image->SetType(engine::ImageType::Sliced);
        image->SetPixelsPerUnit(1.0f);
    }
    return image;
}

engine::Text* AddText(GameObject* o, std::string_view text, float size, Color color, bool bold,
                      engine::TextAnchor align) {
    auto* label = o->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetBold(bold);
    label->SetColor(color);
    label->SetAlignment(align);
    return label;
}

// A label with a soft shadow under it; returns the label (its object is the one the layouts switch).
engine::Text* ShadowedText(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size,
                           std::string_view text, float fontSize, Color color) {
    GameObject* holder = UIObject(name, parent, anchor, offset, size);
    // The shadow is created before the label because later siblings are drawn on top; the other
    // way round it would darken the text.
    GameObject* under = Stretched("Shadow", holder);
    engine::RectOf(*under).Stretch({0, -7}, {0, -7});
    engine::Text* shadow = AddText(under, text, fontSize, Color(0.09f, 0.12f, 0.3f, 0.45f));
    GameObject* face = Stretched("Label", holder);
    engine::Text* label = AddText(face, text, fontSize, color);
    // Only the upper label is returned, so a caller that changes the text reaches one of the two.
    // This component knows both and ties the shadow to the label.
    auto* mirror = holder->AddComponent<UITextShadow>();
    mirror->label = label;
    mirror->shadow = shadow;
    return label;
}

constexpr Color kHintYellow = Color::Hex(0xFFE066);

// A rounded button with an icon, and a caption to the icon's right when given.
engine::Button* IconButton(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size,
                           Color color, const engine::Sprite& icon, engine::Image** iconImage,
                           std::string_view caption, float captionSize) {
    GameObject* o = UIObject(name, parent, anchor, offset, size);
    AddImage(o, Sprite(engine::BuiltinSprite::ButtonBackground), color, true);
    auto* button = o->AddComponent<engine::Button>();
    const bool captioned = !caption.empty();
    // Without a caption the icon is centred and takes 0.56 of the shorter side, about 73 on a 130
    // square. With one it is half the button's height, and its middle stands half a height from
    // the left edge.
    const float iconSize = captioned ? size.y * 0.5f : std::min(size.x, size.y) * 0.56f;
    GameObject* glyph = captioned ? UIObject("Icon", o, {0, 0.5f}, {size.y * 0.5f, 4}, {iconSize, iconSize})
                                  : UIObject("Icon", o, {0.5f, 0.5f}, {0, 4}, {iconSize, iconSize});
    engine::Image* image = AddImage(glyph, icon, kWhite);
    image->SetPreserveAspect(true);
    // The icon lies on top of the button's background; letting touches through leaves the
    // background to catch them.
    image->SetRaycastTarget(false);
    if (iconImage != nullptr) {
        *iconImage = image;
    }
    if (captioned) {
        // The caption starts 0.8 of the height from the left and leaves 0.15 of it free on the
        // right. A button of 600 by 210 gets a text box 400.5 wide, from 168 to 568.5.
        const float width = size.x - size.y * 0.95f;
        GameObject* text =
            UIObject("Caption", o, {0, 0.5f}, {size.y * 0.8f + width * 0.5f, 4}, {width, size.y});
        AddText(text, caption, captionSize, kWhite);
    }
    return button;
}

// A dark pill with an icon on its left and a value label beside it; the pill widens for a long value, away
// from the side of the screen it is pinned to.
engine::Text* Counter(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size,
                      const engine::Sprite& icon, std::string_view value, GameObject** holder) {
    GameObject* pill = UIObject(name, parent, anchor, offset, size);
    engine::RectTransform& rect = engine::RectOf(*pill);
    // The pivot moves to the side the pill is pinned to, so a wider pill grows away from it. The
    // position is shifted to match, so nothing moves at first: with anchor 0, offset 190 and width
    // 300 the left edge is at 40, just as if the middle were at 190.
    rect.SetPivot({anchor.x, 0.5f});
    rect.SetAnchoredPosition({offset.x + (anchor.x - 0.5f) * size.x, offset.y});
    AddImage(pill, Sprite(engine::BuiltinSprite::Panel), kPill, true);
    const float iconSize = size.y * 0.86f;
    GameObject* glyph = UIObject("Icon", pill, {0, 0.5f}, {size.y * 0.5f, 0}, {iconSize, iconSize});
    engine::Image* image = AddImage(glyph, icon, kWhite);
    image->SetPreserveAspect(true);
    // Leaves room for the icon and the right end. A pill of 300 by 110 starts its text at 115.5
    // and gives it a width of 159, which leaves 25.5 as the end padding passed to UIPillFit below.
    const float width = size.x - size.y * 1.1f - 20;
    GameObject* text =
        UIObject("Value", pill, {0, 0.5f}, {size.y * 1.05f + width * 0.5f, 2}, {width, size.y});
    engine::Text* label = AddText(text, value, size.y * 0.56f, kWhite);
    auto* fit = pill->AddComponent<UIPillFit>();
    fit->label = label;
    fit->textStart = size.y * 1.05f;
    fit->endPadding = size.x - fit->textStart - width;
    // The size asked for is the lower limit, so a short value does not shrink the pill. The pill
    // itself goes out through holder, which must not be null here, unlike IconButton's optional
    // icon.
    fit->minWidth = size.x;
    *holder = pill;
    return label;
}

GameObject* RootCanvas(const char* name, int order) {
    GameObject* o = GameObject::Create(name);
    o->SetLayer(5);
    auto* canvas = o->AddComponent<engine::Canvas>();
    // A higher order is drawn on top: the HUD uses 0, the popups 10 and the loading screens 100.
    canvas->SetSortingOrder(order);
    o->AddComponent<engine::CanvasScaler>();
    return o;
}

}  // namespace ui

namespace {

using namespace ui;

// ---- The HUD

// The hints of new dangers, from the tuning file, in the order they are offered.
std::vector<DangerHint::Hint> DangerHints() {
    std::vector<DangerHint::Hint> hints;
    const auto list = Tuning::Section("hints").find("offered");
    if (list == Tuning::Section("hints").end() || !list->is_array()) {
        return hints;
    }
    for (const auto& h : *list) {
        // An entry needs a danger and a key that are not empty, while the text may be missing and
        // is then empty. The object test comes first because value() throws on anything else.
        // Entries that fail are skipped and the rest keep their order.
        if (h.is_object() && h.value("danger", "") != "" && h.value("key", "") != "") {
            hints.push_back({h.value("danger", ""), h.value("key", ""), h.value("text", "")});
        }
    }
    return hints;
}

PanelInGame* BuildHud() {
    GameObject* canvas = RootCanvas("HUD", 0);
    auto* hud = canvas->AddComponent<PanelInGame>();
    // The HUD's elements hang from this one rectangle and not from the canvas, so the panel can
    // treat them as a whole through tf_Content.
    GameObject* content = Stretched("Content", canvas);
    hud->tf_Content = &engine::RectOf(*content);

    // Play layout first, so the home layout's buttons lie over the joystick's zone.
    GameObject* zone = UIObject("Joystick", content, {0.5f, 0}, {0, 0}, {1080, 1150});
    // Replaces the fixed placement that UIObject gave. Anchored from the left to the right edge
    // with a width delta of 0, the zone is as wide as its parent on any screen, and it rises 1150
    // units from the bottom.
    engine::RectOf(*zone).SetAnchors({0, 0}, {1, 0});
    engine::RectOf(*zone).SetPivot({0.5f, 0});
    engine::RectOf(*zone).SetSizeDelta({0, 1150});
    auto* joystick = zone->AddComponent<engine::Joystick>();
    GameObject* ring = UIObject("Ring", zone, {0.5f, 0.5f}, {0, 0}, {300, 300});
    AddImage(ring, Sprite(engine::BuiltinSprite::Ring), Color(1, 1, 1, 0.55f))->SetRaycastTarget(false);
    // The knob is a child of the ring, so it goes where the ring goes. Neither takes touches,
    // which leaves them to the zone.
    GameObject* knob = UIObject("Knob", ring, {0.5f, 0.5f}, {0, 0}, {140, 140});
    AddImage(knob, Sprite(engine::BuiltinSprite::Circle), Color(1, 1, 1, 0.85f))->SetRaycastTarget(false);
    joystick->SetGraphics(&engine::RectOf(*ring), &engine::RectOf(*knob));
    hud->g_Joystick = zone;

    GameObject* keys = nullptr;
    hud->txt_Keys =
        Counter("Keys", content, {0, 1}, {190, -120}, {300, 110}, Sprite(GameSprite::Key), "0/0", &keys);
    hud->ui_Keys = keys;
    GameObject* goldLevel = nullptr;
    hud->txt_GoldLevel = Counter("GoldLevel", content, {0.5f, 1}, {0, -120}, {300, 110},
                                 Sprite(GameSprite::Coin), "0", &goldLevel);
    hud->g_GoldLevel = goldLevel;

    // Stands in the same corner and at the same spot as the settings button below. One belongs to
    // play and the other to the home layout, so the two must not be shown together; the keys and
    // total gold pills overlap in the same way at the top left.
    hud->btn_Pause =
        IconButton("Pause", content, {1, 1}, {-110, -120}, {130, 130}, kRoundBlue, Sprite(GameSprite::Pause));
    hud->g_Pause = &hud->btn_Pause->gameObject();

    // Home layout.
    hud->txt_Level = ShadowedText("Level", content, {0.5f, 1}, {0, -330}, {900, 170}, "LEVEL", 130, kWhite);
    GameObject* gold = nullptr;
    hud->txt_TotalGold =
        Counter("Gold", content, {0, 1}, {230, -120}, {380, 110}, Sprite(GameSprite::Coin), "0", &gold);
    hud->g_Gold = gold;

    // Below the caption, clear of the buttons: what the player must know about their progress.
    GameObject* notice = UIObject("Notice", content, {0.5f, 1}, {0, -470}, {1000, 80});
    AddImage(notice, Sprite(engine::BuiltinSprite::Panel), Color(0.45f, 0.08f, 0.05f, 0.8f), true);
    hud->txt_Notice = AddText(Stretched("Label", notice), "", 38, Color::Hex(0xFFE08A));
    // Hidden and without text until there is something to say.
    notice->SetActive(false);
    hud->g_Notice = notice;

    hud->btn_Setting = IconButton("Setting", content, {1, 1}, {-110, -120}, {130, 130}, kRoundBlue,
                                  Sprite(GameSprite::Gear));
    hud->g_Setting = &hud->btn_Setting->gameObject();
    // The panel's top edge is 205 units below the screen's top and the gear's lower edge is at
    // 185, which leaves a gap of 20. Its height of 300 holds the two buttons of 120, one pinned to
    // the top and one to the bottom.
    GameObject* options = UIObject("SettingOption", content, {1, 1}, {-110, -355}, {150, 300});
    AddImage(options, Sprite(engine::BuiltinSprite::Panel), kPill, true);
    engine::Image* soundIcon = nullptr;
    engine::Image* musicIcon = nullptr;
    hud->btn_Sound = IconButton("Sound", options, {0.5f, 1}, {0, -75}, {120, 120}, Color::Hex(0x26A69A),
                                Sprite(GameSprite::Speaker), &soundIcon);
    hud->btn_Music = IconButton("Music", options, {0.5f, 0}, {0, 75}, {120, 120}, Color::Hex(0xAB47BC),
                                Sprite(GameSprite::Note), &musicIcon);
    // IconButton returns only the button, so the images come back through its out parameter and
    // are kept for changing the icons alone.
    hud->img_Sound = soundIcon;
    hud->img_Music = musicIcon;
    options->SetActive(false);
    hud->g_SettingOption = options;

    // Its lower edge is at 490 and the play button's upper edge at 435, so the two do not overlap
    // however narrow the screen is.
    hud->btn_Outfit = IconButton("Shop", content, {0, 0}, {230, 560}, {340, 140}, kShopOrange,
                                 Sprite(GameSprite::Star), nullptr, "SHOP", 58);
    hud->g_Shop = &hud->btn_Outfit->gameObject();
    hud->btn_Play = IconButton("Play", content, {0.5f, 0}, {0, 330}, {600, 210}, kPlayGreen,
                               Sprite(GameSprite::Play), nullptr, "PLAY", 96);
    hud->g_Play = &hud->btn_Play->gameObject();

    // The first level's hint: where to put a thumb.
    GameObject* hint = UIObject("TutMove", content, {0.5f, 0}, {0, 520}, {900, 300});
    engine::Image* ringHint = AddImage(UIObject("Ring", hint, {0.5f, 0}, {0, 110}, {200, 200}),
                                       Sprite(engine::BuiltinSprite::Ring), Color(1, 1, 1, 0.8f));
    // The hint lies over the joystick's zone; ring and dot let touches through so that a thumb put
    // on them still starts a drag.
    ringHint->SetRaycastTarget(false);
    AddImage(UIObject("Dot", &ringHint->gameObject(), {0.5f, 0.5f}, {0, 0}, {90, 90}),
             Sprite(engine::BuiltinSprite::Circle), Color(1, 1, 1, 0.9f))
        ->SetRaycastTarget(false);
    ShadowedText("Caption", hint, {0.5f, 1}, {0, -40}, {900, 90}, "DRAG TO RUN", 70, kWhite);
    hud->g_TutMove = hint;

    // A new danger's hint, on a dark pill just above the first level's "DRAG TO RUN" and the home screen's
    // shop and play buttons, clear of the level caption at the top.
    GameObject* dangerHint = UIObject("DangerHint", content, {0.5f, 0}, {0, 790}, {1000, 110});
    // The component sits on the outer object, which stays active, and only the inner "Line" is
    // hidden. Hiding the outer object would stop the component that has to bring the hint up.
    auto* danger = dangerHint->AddComponent<DangerHint>();
    GameObject* line = Stretched("Line", dangerHint);
    AddImage(line, Sprite(engine::BuiltinSprite::Panel), kPill, true)->SetRaycastTarget(false);
    danger->txt_Hint = ShadowedText("Text", line, {0.5f, 0.5f}, {0, 2}, {980, 100}, "", 60, kHintYellow);
    line->SetActive(false);
    danger->m_Hints = DangerHints();
    return hud;
}

// The canvas the popups are made under, with the dark layer that sits among them.
void BuildPopupCanvas() {
    // The name is GUIManager's own constant, so the two cannot differ. It is passed on as a C
    // string, so the constant has to be null-terminated.
    GameObject* canvas = RootCanvas(GUIManager::kMainCanvasName.data(), 10);
    GameObject* block = Stretched("BlockPanel", canvas);
    auto* blockPanel = block->AddComponent<BlockPanel>();
    // A canvas nested in the popup canvas gives the dark layer a sorting order of its own, which
    // lets it be placed between popups.
    blockPanel->m_Canvas = block->AddComponent<engine::Canvas>();
    GameObject* dark = Stretched("BlackPanel", block);
    AddImage(dark, Sprite(engine::BuiltinSprite::White), Color(0.02f, 0.03f, 0.08f, 0.62f));
    // The dark image is a child, so it can be switched off while BlockPanel stays active.
    dark->SetActive(false);
    blockPanel->g_BlackPanel = dark;
    GameObject::Create("PopupCaller")->AddComponent<PopupCaller>();
}

struct LoadingScreens {
    GameObject* canvas = nullptr;
    PanelLoading* panel = nullptr;
};

// The loading screens, on a canvas over everything that lives as long as the screen manager.
LoadingScreens BuildSubCanvas() {
    // Above the HUD and the popups, so a loading screen covers them all.
    GameObject* canvas = RootCanvas("SubCanvas", 100);
    GameObject* loading = Stretched("PanelLoading", canvas);
    AddImage(loading, Sprite(engine::BuiltinSprite::White), Color::Hex(0x4F7BEA));
    GameObject* glow = UIObject("Glow", loading, {0.5f, 0.62f}, {0, 0}, {1300, 1300});
    AddImage(glow, Sprite(engine::BuiltinSprite::Circle), Color(1, 1, 1, 0.08f));
    ShadowedText("Title", loading, {0.5f, 0.62f}, {0, 60}, {1000, 220}, "LURKABOUT", 128, kWhite);
    ShadowedText("Tagline", loading, {0.5f, 0.62f}, {0, -110}, {1000, 90}, "sneak, grab the keys, slip out",
                 58, Color::Hex(0xDDE7FF));
    GameObject* track = UIObject("Bar", loading, {0.5f, 0}, {0, 420}, {760, 64});
    AddImage(track, Sprite(engine::BuiltinSprite::Panel), Color(0.05f, 0.08f, 0.25f, 0.55f), true);
    GameObject* fill = Stretched("Fill", track);
    engine::RectOf(*fill).Stretch({8, 8}, {8, 8});
    engine::Image* bar = AddImage(fill, Sprite(engine::BuiltinSprite::White), Color::Hex(0xFFD23F));
    // A filled image shows a share of its sprite, so progress is set by the amount and the
    // rectangle stays as it is. At 0 the bar is empty.
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    bar->SetFillAmount(0);
    ShadowedText("Loading", loading, {0.5f, 0}, {0, 520}, {700, 80}, "LOADING", 54, kWhite);
    GameObject* version = UIObject("Version", loading, {0.5f, 0}, {0, 120}, {600, 70});
    engine::Text* versionText = AddText(version, "", 40, Color(1, 1, 1, 0.7f), false);
    auto* panel = loading->AddComponent<PanelLoading>();
    panel->img_LoadingBar = bar;
    panel->txt_VersionCode = versionText;

    GameObject* ads = Stretched("PanelLoadingAds", canvas);
    // As with the danger hint, the component is on an object that stays active; the "loading" and
    // "no video" views are children, both hidden at first and switched separately.
    auto* adsPanel = ads->AddComponent<PanelLoadingAds>();
    GameObject* fetching = Stretched("Content", ads);
    AddImage(fetching, Sprite(engine::BuiltinSprite::White), Color(0.02f, 0.03f, 0.08f, 0.7f));
    AddText(UIObject("Text", fetching, {0.5f, 0.5f}, {0, 0}, {900, 120}), "LOADING VIDEO...", 64, kWhite);
    fetching->SetActive(false);
    GameObject* error = UIObject("NetworkError", ads, {0.5f, 0.5f}, {0, 0}, {900, 260});
    AddImage(error, Sprite(engine::BuiltinSprite::Panel), kPill, true);
    AddText(Stretched("Text", error), "NO VIDEO RIGHT NOW", 60, kWhite);
    error->SetActive(false);
    adsPanel->g_Content = fetching;
    adsPanel->g_NetworkError = error;

    return {canvas, panel};
}

// ---- The character preview

// A hider's model and poses without its body: what the preview stage shows.
void BuildMini(int id, GameObject& root) {
    // Has no character controller, Character component or tag, so a preview neither moves nor
    // collides like a player. The animator and poser are wired as in BuildHider, and the poser
    // again has to wait until Dress has made the "Model".
    auto* anim = root.AddComponent<engine::Animator>();
    Dress(id, root);
    root.AddComponent<engine::BlobShadow>(0.5f, 0.3f);
    auto* poser = root.AddComponent<CharacterPoser>();
    poser->anim = anim;
    if (engine::Transform* model = root.transform().Find("Model")) {
        poser->model = &model->gameObject();
    }
    root.AddComponent<MiniCharacter>()->m_Anim = anim;
}

// The stage, far below the map on a layer of its own, turned so that the character faces the day's light,
// and its camera, which frames it from its feet to above its hops, a little from the side.
void BuildStudio() {
    GameObject* stage = GameObject::Create("MiniCharacterStudio");
    stage->SetLayer(Layers::Preview);
    // Set before the camera is aimed, because LookAt below needs the stage's world position. The
    // half turn also applies to the camera, which is a child: its local place (1.4, 1.1, 4.8) is
    // (-1.4, -198.9, -4.8) in the world.
    stage->transform().SetPosition({0, -200, 0});
    stage->transform().SetEulerAngles({0, 180, 0});
    auto* studio = stage->AddComponent<MiniCharacterStudio>();
    studio->m_Layer = Layers::Preview;
    GameObject* eye = GameObject::Create("StageCamera", &stage->transform());
    eye->SetLayer(Layers::Preview);
    eye->transform().SetLocalPosition({1.4f, 1.1f, 4.8f});
    // Aims 0.9 above the stage's floor, about the middle of a character. The camera is then 5
    // units away, well between the clip planes at 0.5 and 12.
    eye->transform().LookAt(stage->transform().position() + Vec3(0, 0.9f, 0));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 30;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 12;
    // The stage camera sees the preview layer alone, and BuildCamera's mask leaves out just that
    // layer. Changing one without the other would put map objects in the preview or the preview in
    // the game view.
    camera->cullingMask = static_cast<std::uint32_t>(Layers::Mask(Layers::Preview));
    // Off until the studio needs it, so the stage is not rendered for nothing.
    eye->SetActive(false);
    studio->cam_Stage = camera;
}

// ---- Scenes

GameObject* BuildCamera(const char* name) {
    const CameraTuning tuning = CameraTuningData();
    GameObject* rig = GameObject::Create(name);
    // With no target yet, the offset serves as the start position, as if the target stood at the
    // origin.
    rig->transform().SetPosition(tuning.offset);
    rig->transform().SetEulerAngles(tuning.rotation);
    auto* camera = rig->AddComponent<engine::Camera>();
    camera->fieldOfView = tuning.fieldOfView;
    camera->farClipPlane = 120;
    camera->cullingMask = ~static_cast<std::uint32_t>(Layers::Mask(Layers::Preview));
    return rig;
}

void BuildInitScene() {
    BuildCamera("Main Camera");
}

void BuildPlayScene() {
    const CameraTuning tuning = CameraTuningData();
    GameObject* rig = BuildCamera("CameraRig");
    // What the camera sees past the map's edges reads as open ground rather than sky: the green a lit,
    // lightly hazed lawn far below the map shows at phone size, as the screen's clear colour (no pixel of
    // it is shaded).
    rig->GetComponent<engine::Camera>()->backgroundColor = Color::Hex(0x88C799);
    auto* cam = rig->AddComponent<CamController>();
    cam->tf_Owner = rig;
    // The same tuning that placed the rig in BuildCamera, so following begins from the offset the
    // camera already has.
    cam->v3_Offset = tuning.offset;
    cam->m_SmoothSpd = tuning.smoothSpeed;

    GameObject::Create("InGameObjectsManager")->AddComponent<InGameObjectsManager>();
    PanelInGame* hud = BuildHud();
    BuildCheatPanel(*hud);
    // The play view frames the map in the rows the HUD leaves free.
    cam->m_PlayArea = [hud = engine::Ref<PanelInGame>(hud)] {
        const PanelInGame* h = hud.Get();
        return h != nullptr ? h->PlayArea() : Vec2(0, static_cast<float>(engine::Screen::height()));
    };
    BuildPopupCanvas();
    BuildStudio();
}

}  // namespace

HiderTuning HiderTuningFor(int id) {
    // Starts from the defaults of the struct. A missing or malformed "Character<id>" section
    // returns them unchanged, and within a section each value falls back alone, so a file can
    // override just the speed.
    HiderTuning t;
    const nlohmann::json& section = Tuning::Section("characters");
    const auto it = section.find("Character" + std::to_string(id));
    if (it == section.end() || !it->is_object()) {
        return t;
    }
    t.moveSpeed = ReadFloat(*it, "moveSpeed", t.moveSpeed);
    t.turnSpeed = ReadFloat(*it, "turnSpeed", t.turnSpeed);
    t.radius = ReadFloat(*it, "radius", t.radius);
    t.height = ReadFloat(*it, "height", t.height);
    t.rayStart = ReadFloat(*it, "rayStart", t.rayStart);
    return t;
}

CameraTuning CameraTuningData() {
    // Works like HiderTuningFor, value by value, but offset and rotation are each replaced as a
    // whole or not at all.
    CameraTuning t;
    const nlohmann::json& section = Tuning::Section("camera");
    t.offset = ReadVec3(section, "offset", t.offset);
    t.smoothSpeed = ReadFloat(section, "smoothSpeed", t.smoothSpeed);
    t.rotation = ReadVec3(section, "rotation", t.rotation);
    t.fieldOfView = ReadFloat(section, "fieldOfView", t.fieldOfView);
    return t;
}

void RegisterPlayContent() {
    // Only stores the functions, so this has to run before the first scene is loaded or a
    // character is asked for.
    engine::SceneManager::Register(kInitScene, BuildInitScene);
    engine::SceneManager::Register(kPlayScene, BuildPlayScene);
    // Ids start at 1 and include kHiderCount. Each id gets two templates under separate paths, one
    // to play and one to preview. The lambdas copy id, since they run long after the loop's
    // variable is gone.
    for (int id = 1; id <= kHiderCount; ++id) {
        engine::Resources::Register(PrefabManager::CharPrefabPath(id),
                                    engine::Template{"Character" + std::to_string(id),
                                                     [id](GameObject& root) { BuildHider(id, root); }});
        engine::Resources::Register(PrefabManager::MiniCharPrefabPath(id),
                                    engine::Template{"Mini" + std::to_string(id),
                                                     [id](GameObject& root) { BuildMini(id, root); }});
    }
    RegisterPopupContent();
}

void AddPersistentManagers(GameObject& root) {
    root.AddComponent<GameManager>();
    // Called for its effect alone; the result is not used.
    SoundManager::Instance();
    // Has to come before the template below, whose lambda copies these pointers and puts them into
    // the GUIManager.
    const LoadingScreens screens = BuildSubCanvas();
    // Made as a template, so its references are in place before it wakes (it marks the canvas persistent).
    engine::Instantiate(engine::Template{"GUIManager", [screens](GameObject& object) {
                                             auto* gui = object.AddComponent<GUIManager>();
                                             gui->g_SubCanvas = screens.canvas;
                                             gui->m_PanelLoading = screens.panel;
                                             gui->g_PanelLoading = &screens.panel->gameObject();
                                         }});
}

}  // namespace game::content
