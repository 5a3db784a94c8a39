/*
 * Assembles the map's two kinds of patrol from primitive shapes and wires up the components that
 * drive them. Both builders work alike: a root on the enemy layer is placed and turned, body parts
 * and a lamp are hung on it, then the fan, the patrol behaviour, the lamp's switcher, the sight,
 * the catch meter and the shadow are added. The order matters where one step feeds the next: the
 * switcher needs the patrol and the lamp's renderer, and the meter needs the sight. Map data
 * supplies places, looks, routes and waits, while speeds and view sizes come from the tuning.
 */
#include "game/content/PatrolContent.h"

#include <memory>
#include <string>

#include "engine/render/BlobShadow.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/GameObject.h"
#include "game/content/Layers.h"
#include "game/content/maps/MapData.h"
#include "game/enemy/AIDynamicPatrolling.h"
#include "game/enemy/AIStaticPatrolling.h"
#include "game/enemy/CatchMeter.h"
#include "game/enemy/EnemyAIDynamicPatrolling.h"
#include "game/enemy/EnemyAIStaticPatrolling.h"
#include "game/enemy/FieldOfView.h"
#include "game/enemy/PatrolSight.h"
#include "game/enemy/PatrolTuning.h"
#include "game/enemy/SeekerTuning.h"

namespace game::content {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vec3;

namespace {

// The fan lies just over the floor.
constexpr float kFanHeight = 0.04f;

// Position and scale are local to the parent, so parts move and turn with the patrol's root. The
// default black glow adds no light of its own. The part is returned so that a caller can still
// tilt it or restyle its material, as the lens, the arm and the lamp do.
GameObject* Part(GameObject& parent, PrimitiveType type, const char* name, Vec3 position, Vec3 scale,
                 Color color, Color glow = Color::Black()) {
    GameObject* part = engine::CreatePrimitive(type, name, &parent.transform(), color);
    part->SetLayer(Layers::Enemy);
    part->transform().SetLocalPosition(position);
    part->transform().SetLocalScale(scale);
    if (auto* r = part->GetComponent<engine::MeshRenderer>()) {
        engine::Material& m = r->material();
        m.rim = 0.3f;
        m.outlineWidth = 0.02f;
        m.emission = glow;
    }
    return part;
}

// The view fan under the patrol's root, turning with it.
FieldOfView& Fan(GameObject& root, const PatrolViewTuning& t) {
    GameObject* at = GameObject::Create("View", &root.transform());
    at->SetLayer(Layers::Enemy);
    at->transform().SetLocalPosition(Vec3(0, kFanHeight, 0));
    at->AddComponent<engine::MeshFilter>();
    at->AddComponent<engine::MeshRenderer>();
    auto* view = at->AddComponent<FieldOfView>();
    view->viewRadius = t.viewRadius;
    view->viewDrawingAngle = t.viewAngle;
    view->meshResolution = t.meshResolution;
    view->edgeResolveIterations = t.edgeResolveIterations;
    view->edgeDstThreshold = t.edgeDstThreshold;
    view->obstacleMask = Layers::SightBlockers;
    // A new material for each fan, so recolouring one patrol's fan through it leaves the other
    // patrols' fans alone. The view shares ownership, which keeps the material alive after this
    // function returns.
    auto look = std::make_shared<engine::Material>();
    look->unlit = true;
    look->transparent = true;
    look->doubleSided = true;
    look->rim = 0;
    // Drawn like the seekers' cones: a fill of their calm colour with a dark band along where sight ends.
    view->fillOpacity = t.opacity;
    view->edgeWidth = t.edgeWidth;
    view->edgeShade = t.edgeShade;
    // The colour comes from the seekers' tuning rather than from `t`, so changing it there
    // recolours these fans too. Its alpha stays 1 because the see-through amount is passed
    // separately as `fillOpacity`.
    const engine::Vec3 calm = SeekerTuning::Get().coneColor;
    view->normalColor = Color(calm.x, calm.y, calm.z, 1);
    look->color = view->normalColor;
    view->normalMat = look;
    return *view;
}

// The lamp that tells moving from waiting.
engine::MeshRenderer* Lamp(GameObject& parent, Vec3 position) {
    GameObject* lamp = Part(parent, PrimitiveType::Sphere, "Lamp", position, Vec3(0.14f), Color(0, 1, 0, 1));
    auto* r = lamp->GetComponent<engine::MeshRenderer>();
    // Unlit, so the colour reads the same in shade, and without the outline that Part has just
    // given it.
    r->material().unlit = true;
    r->material().outlineWidth = 0;
    return r;
}

// North is +z and east is +x.
AIStaticPatrolling::PATROLLINGDIRECTION Direction(Compass c) {
    switch (c) {
        case Compass::North:
            return AIStaticPatrolling::PATROLLINGDIRECTION::D_LOOKAT_PZ;
        case Compass::South:
            return AIStaticPatrolling::PATROLLINGDIRECTION::D_LOOKAT_NZ;
        case Compass::East:
            return AIStaticPatrolling::PATROLLINGDIRECTION::D_LOOKAT_PX;
        case Compass::West:
            return AIStaticPatrolling::PATROLLINGDIRECTION::D_LOOKAT_NX;
    }
    // Reached only by a value outside the four named ones, which then looks north.
    return AIStaticPatrolling::PATROLLINGDIRECTION::D_LOOKAT_PZ;
}

}  // namespace

GameObject& BuildSentry(GameObject& parent, const MapSentry& s) {
    const SentryTuning& t = PatrolTuning::Sentry();
    GameObject* root = GameObject::Create("Sentry" + std::to_string(s.point.id), &parent.transform());
    root->SetLayer(Layers::Enemy);
    root->transform().SetLocalPosition(s.point.position);
    // Starts the sentry already facing its first look. With no looks it keeps the rotation it was
    // created with, and the check also keeps `front()` off an empty list.
    if (!s.looks.empty()) {
        root->transform().SetRotation(
            engine::LookRotation(AIStaticPatrolling::DirectionOf(Direction(s.looks.front()))));
    }

    // A searchlight on a post: a dark base, the post, the lamp housing with its glowing lens to the front.
    const Color steel = Color::Hex(0x5C6B73), dark = Color::Hex(0x263238);
    Part(*root, PrimitiveType::Cylinder, "Base", {0, 0.08f, 0}, {0.56f, 0.08f, 0.56f}, dark);
    Part(*root, PrimitiveType::Cylinder, "Post", {0, 0.6f, 0}, {0.12f, 0.5f, 0.12f}, steel);
    GameObject* head = Part(*root, PrimitiveType::Box, "Housing", {0, 1.2f, 0.05f}, {0.38f, 0.32f, 0.5f}, steel);
    (void)head;
    // The cylinder is squashed to a thin disc along its y axis; the 90 degree turn about x lays
    // that axis along z, so the flat face points to the front.
    Part(*root, PrimitiveType::Cylinder, "Lens", {0, 1.2f, 0.32f}, {0.3f, 0.03f, 0.3f}, Color::Hex(0xFFF59D),
         Color::Hex(0xC8A800))
        ->transform()
        .SetLocalEulerAngles(Vec3(90, 0, 0));
    engine::MeshRenderer* lamp = Lamp(*root, {0, 1.45f, -0.05f});

    Fan(*root, t);
    auto* patrol = root->AddComponent<AIStaticPatrolling>();
    for (Compass c : s.looks) {
        patrol->m_DirectionsToLook.push_back(Direction(c));
    }
    patrol->m_WaitingTime = s.waits;
    patrol->m_IsContinuous = s.continuous;
    // The same field carries a different quantity in each mode, the turn speed when sweeping
    // continuously and the blend rate when stepping between looks, so it must be chosen together
    // with `m_IsContinuous`.
    patrol->m_Speed = s.continuous ? t.turnSpeed : t.blendRate;
    auto* lampShow = root->AddComponent<EnemyAIStaticPatrolling>();
    lampShow->m_Patrol = patrol;
    lampShow->m_Renderer = lamp;
    auto* sight = root->AddComponent<PatrolSight>();
    CatchMeter::Build(*root, *sight, 2.0f);
    root->AddComponent<engine::BlobShadow>(0.4f, 0.35f);
    return *root;
}

GameObject& BuildGuard(GameObject& parent, const MapGuard& g) {
    const GuardTuning& t = PatrolTuning::Guard();
    // The route hangs under `parent` and not under the guard; as the guard's children the points
    // would move along with it and it could never reach them.
    GameObject* points = GameObject::Create("Guard" + std::to_string(g.id) + "Route", &parent.transform());
    std::vector<engine::Ref<GameObject>> route;
    for (std::size_t k = 0; k < g.route.size(); ++k) {
        GameObject* p = GameObject::Create("Point" + std::to_string(k), &points->transform());
        // The holder is given no offset of its own, so these positions are in the same space as
        // the guard's local position below, and the guard starts exactly on Point0.
        p->transform().SetLocalPosition(g.route[k]);
        route.emplace_back(p);
    }

    GameObject* root = GameObject::Create("Guard" + std::to_string(g.id), &parent.transform());
    root->SetLayer(Layers::Enemy);
    // A guard without a route stands at the parent's origin.
    root->transform().SetLocalPosition(g.route.empty() ? Vec3(0) : g.route.front());
    // Turns the guard towards its second point before it sets off. Height is dropped so that it
    // doesn't lean on a slope: from (0, 0, 0) to (3, 1, 4) the way is (3, 0, 4), of length 5.
    // Points that coincide, or differ only in height, leave no direction to look along, so the
    // rotation is left as it was.
    if (g.route.size() >= 2) {
        Vec3 way = g.route[1] - g.route[0];
        way.y = 0;
        if (glm::length(way) > 1e-4f) {
            root->transform().SetRotation(engine::LookRotation(way));
        }
    }

    // A night watchman: dark coat, cap with its lamp, a lantern held out in front.
    const Color coat = Color::Hex(0x283593), skin = Color::Hex(0xFFCC80), cap = Color::Hex(0x1A237E);
    Part(*root, PrimitiveType::Capsule, "Coat", {0, 0.75f, 0}, {0.56f, 0.4f, 0.46f}, coat);
    Part(*root, PrimitiveType::Box, "Belt", {0, 0.62f, 0}, {0.58f, 0.08f, 0.48f}, Color::Hex(0x3E2723));
    Part(*root, PrimitiveType::Sphere, "Head", {0, 1.28f, 0}, {0.42f, 0.42f, 0.42f}, skin);
    Part(*root, PrimitiveType::Cylinder, "Cap", {0, 1.47f, 0}, {0.44f, 0.06f, 0.44f}, cap);
    Part(*root, PrimitiveType::Box, "Peak", {0, 1.44f, 0.2f}, {0.3f, 0.03f, 0.18f}, cap);
    // One pass per eye, mirrored across the face: x is -0.09 for EyeL and 0.09 for EyeR.
    for (float side : {-1.0f, 1.0f}) {
        Part(*root, PrimitiveType::Sphere, side < 0 ? "EyeL" : "EyeR", {side * 0.09f, 1.31f, 0.19f},
             Vec3(0.07f), Color::Hex(0x15151F));
    }
    // Tilted by -70 degrees about x, the arm's lower end swings forward and slightly down, towards
    // the lantern at the same x of 0.3.
    Part(*root, PrimitiveType::Capsule, "Arm", {0.3f, 0.85f, 0.18f}, {0.14f, 0.2f, 0.14f}, coat)
        ->transform()
        .SetLocalEulerAngles(Vec3(-70, 0, 0));
    // Attached to the root rather than to the arm, so the arm's tilt and uneven scale don't
    // distort it.
    Part(*root, PrimitiveType::Box, "Lantern", {0.3f, 0.78f, 0.42f}, {0.16f, 0.2f, 0.16f}, Color::Hex(0xFFE082),
         Color::Hex(0xB88A00));
    engine::MeshRenderer* lamp = Lamp(*root, {0, 1.56f, 0});

    Fan(*root, t);
    auto* patrol = root->AddComponent<AIDynamicPatrolling>();
    // The points go in as references in walking order, the same order as in the map.
    patrol->m_PatrolPath = route;
    patrol->m_PatrolPathWaitTiming = g.waits;
    patrol->m_Loop = g.loop;
    patrol->m_fSpeed = t.speed;
    auto* lampShow = root->AddComponent<EnemyAIDynamicPatrolling>();
    lampShow->m_Patrol = patrol;
    lampShow->m_Renderer = lamp;
    auto* sight = root->AddComponent<PatrolSight>();
    CatchMeter::Build(*root, *sight, 2.1f);
    root->AddComponent<engine::BlobShadow>(0.45f, 0.38f);
    return *root;
}

}  // namespace game::content
