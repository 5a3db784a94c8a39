/*
 * Turns a loaded map into a tree of game objects under one root: colliders, merged meshes,
 * navigation sources, pick-ups, the door, spawn points and obstacles. Build first puts a
 * MapController on the root and copies the map's scalar facts into it, then runs one helper per
 * part of the map. The helpers for keys, the door and character spawns also record their
 * components in that controller, and the order in which they append is the order of its lists.
 * Small shared helpers make the children and attach boxes, meshes and navigation boxes. The
 * navigation surface is added last, once the ground, walls, deadly areas and obstacles have their
 * sources.
 */
#include "game/content/maps/MapSceneBuilder.h"

#include <string>

#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"
#include "game/content/Layers.h"
#include "game/content/PatrolContent.h"
#include "game/level/CharSpawnPoint.h"
#include "game/level/Door.h"
#include "game/level/DoorInMap.h"
#include "game/level/EnemySpawnPoint.h"
#include "game/level/GoldInGameSpawnPoint.h"
#include "game/level/KeyKey.h"
#include "game/level/LevelMeshes.h"
#include "game/level/MapController.h"

namespace game::content {
namespace {

using engine::Color;
using engine::GameObject;

constexpr const char* kDeadTag = "DeadCollider";
constexpr const char* kObstacleTag = "Obstacle Dynamic";
// Pick-ups hover this far above the ground they lie on.
constexpr float kHover = 0.8f;

// The new object is parented at once, so every position, rotation or scale set on it afterwards is
// relative to the parent. The layer goes on this object alone; each further child is given its
// own.
GameObject* Child(GameObject& parent, const char* name, int layer) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    o->SetLayer(layer);
    return o;
}

void Draw(GameObject& o, const std::shared_ptr<engine::Mesh>& mesh, const engine::Material& material) {
    o.AddComponent<engine::MeshFilter>(mesh);
    o.AddComponent<engine::MeshRenderer>(material);
}

// A child that shows one of the map's merged meshes (nothing when the map has none of it).
void DrawMapMesh(GameObject& parent, const char* name, int layer, const MapMesh& mesh,
                 const engine::Material& material) {
    if (mesh.mesh) {
        Draw(*Child(parent, name, layer), mesh.mesh, material);
    }
}

// Puts one collider per box on the same object, so all the boxes share its layer and tag. An empty
// list adds nothing.
void AddBoxes(GameObject& o, const std::vector<MapBox>& boxes, bool trigger) {
    for (const MapBox& b : boxes) {
        auto* c = o.AddComponent<engine::BoxCollider>(b.center, b.size);
        c->SetTrigger(trigger);
    }
}

// What the navigation mesh is baked from: walkable slabs, and footprints cut out of it.
void AddNavBox(GameObject& o, const engine::Vec3& center, const engine::Vec3& size,
               engine::NavSourceKind kind) {
    // Every call adds another source, so one object can carry many boxes. Centre and size are
    // given in the object's own space, which ramps and obstacles rely on.
    auto* source = o.AddComponent<engine::NavMeshSource>();
    source->SetBox(center, size);
    source->SetKind(kind);
}
void AddNavBoxes(GameObject& o, const std::vector<MapBox>& boxes, engine::NavSourceKind kind) {
    for (const MapBox& b : boxes) {
        AddNavBox(o, b.center, b.size, kind);
    }
}

// Sets only rim and outline; everything else keeps the material's defaults until the caller
// changes its copy, as the liquids, keys and door do.
engine::Material Surface(float rim, float outline = 0.0f) {
    engine::Material m;
    m.rim = rim;
    m.outlineWidth = outline;
    return m;
}

// Yaw in degrees about the vertical axis, with Forward as zero. The return after the switch covers
// a value outside the four named directions.
float FacingYaw(DoorInMapDir d) {
    switch (d) {
        case DoorInMapDir::Forward:
            return 0.0f;
        case DoorInMapDir::BackWard:
            return 180.0f;
        case DoorInMapDir::Right:
            return 90.0f;
        case DoorInMapDir::Left:
            return 270.0f;
    }
    return 0.0f;
}

// Ground: every walkable slab in one static object, its look in a few merged meshes.
void BuildGround(GameObject& root, const MapGeometry& g) {
    GameObject* ground = Child(root, "Ground", Layers::Ground);
    AddBoxes(*ground, g.floors, false);
    AddBoxes(*ground, g.raised, false);
    // Liquid beds are solid like the floors, but their navigation boxes below are obstacles, not
    // walkable slabs.
    AddBoxes(*ground, g.liquidBeds, false);
    AddNavBoxes(*ground, g.floors, engine::NavSourceKind::Walkable);
    AddNavBoxes(*ground, g.raised, engine::NavSourceKind::Walkable);
    for (const MapBox& bed : g.liquidBeds) {
        // Up past the floor, so the mesh beside a pool stops at its bank.
        const float top = MapHeights::Floor + 0.5f, bottom = bed.center.y - bed.size.y / 2;
        // The box is rebuilt from its two ends, keeping the bed's bottom. If the floor were at 0,
        // a bed centred at -1 and 1 high would have its bottom at -1.5 and its top at 0.5, giving
        // a centre of -0.5 and a height of 2.
        AddNavBox(*ground, engine::Vec3(bed.center.x, (top + bottom) / 2, bed.center.z),
                  engine::Vec3(bed.size.x, top - bottom, bed.size.z), engine::NavSourceKind::Obstacle);
    }
    if (g.floorMesh.mesh) {
        Draw(*ground, g.floorMesh.mesh, Surface(0.08f));
    }
    DrawMapMesh(*ground, "Raised", Layers::Ground, g.raisedMesh, Surface(0.15f));
    for (const MapRamp& r : g.ramps) {
        // A map box has a centre and size but no rotation here, so each sloped slab needs its own
        // object. The transform carries position and tilt, and both boxes sit at its origin to
        // stay aligned.
        GameObject* ramp = Child(*ground, "Ramp", Layers::Ground);
        ramp->transform().SetLocalPosition(r.center);
        ramp->transform().SetLocalRotation(r.rotation);
        ramp->AddComponent<engine::BoxCollider>(engine::Vec3(0), r.size);
        AddNavBox(*ramp, engine::Vec3(0), r.size, engine::NavSourceKind::Walkable);
    }
    engine::Material water = Surface(0.35f);
    water.emission = Color::Hex(0x0A2A48);
    // The water and lava children carry a mesh but no collider; the trigger boxes on the Deadly
    // layer are made in BuildDeadZones.
    DrawMapMesh(*ground, "Water", Layers::Deadly, g.waterMesh, water);
    engine::Material lava = Surface(0.2f);
    lava.emission = Color::Hex(0xB8400C);
    DrawMapMesh(*ground, "Lava", Layers::Deadly, g.lavaMesh, lava);
}

void BuildWalls(GameObject& root, const MapGeometry& g) {
    GameObject* walls = Child(root, "Walls", Layers::Wall);
    AddBoxes(*walls, g.walls, false);
    // The same boxes serve as colliders and as navigation cut-outs, so what blocks a body also
    // blocks a path.
    AddNavBoxes(*walls, g.walls, engine::NavSourceKind::Obstacle);
    if (g.wallMesh.mesh) {
        Draw(*walls, g.wallMesh.mesh, Surface(0.25f, 0.015f));
    }
}

// Deadly ground and the pit under the map: touching any of these ends the level.
void BuildDeadZones(GameObject& root, const MapData& m) {
    const MapGeometry& g = m.geometry;
    GameObject* dead = Child(root, "DeadZones", Layers::Deadly);
    dead->SetTag(kDeadTag);
    AddBoxes(*dead, g.deadly, true);
    dead->AddComponent<engine::BoxCollider>(g.pit.center, g.pit.size)->SetTrigger(true);
    DrawMapMesh(*dead, "Danger", Layers::Deadly, g.dangerMesh, Surface(0.1f));
    for (const MapData::Area& a : m.deadlyAreas) {
        // One height, sampled at the middle of the area, serves the whole rectangle, with the
        // floor height used where no surface is found. The box is 1 high and centred there, so it
        // reaches half a unit above and below. An area from x 2 to 5 and z -4 to -2 gives a centre
        // of (3.5, -3) and a size of 3 by 2.
        const float y = m.SurfaceHeight((a.x0 + a.x1) / 2, (a.z0 + a.z1) / 2).value_or(MapHeights::Floor);
        AddNavBox(*dead, engine::Vec3((a.x0 + a.x1) / 2, y, (a.z0 + a.z1) / 2),
                  engine::Vec3(a.x1 - a.x0, 1.0f, a.z1 - a.z0), engine::NavSourceKind::Obstacle);
    }
    // Solid, unlike the pit trigger, and kept outside DeadZones so that it has neither the dead
    // tag nor the Deadly layer.
    GameObject* pitFloor = Child(root, "PitFloor", Layers::Default);
    pitFloor->AddComponent<engine::BoxCollider>(g.pitFloor.center, g.pitFloor.size);
}

// Keys, in collection order.
void BuildKeys(GameObject& root, const MapData& m, MapController& controller) {
    engine::Material gold = Surface(0.6f, 0.012f);
    gold.emission = Color::Hex(0x4A3200);
    gold.seeThrough = LevelMeshes::kSeeThrough;
    for (std::size_t i = 0; i < m.keys.size(); ++i) {
        GameObject* key = Child(root, ("Key" + std::to_string(i)).c_str(), Layers::Pickup);
        key->transform().SetLocalPosition(m.keys[i].position + engine::Vec3(0, kHover, 0));
        // The sphere is centred on the lifted key, so it reaches down to 0.25 above the ground
        // (0.8 - 0.55). Changing the hover height or the radius moves that gap.
        key->AddComponent<engine::SphereCollider>(engine::Vec3(0), 0.55f)->SetTrigger(true);
        Draw(*key, LevelMeshes::Key(), gold);
        auto* shadow = key->AddComponent<engine::BlobShadow>(0.35f, 0.3f);
        // Cancels the lift: a key on ground at height 1 hangs at 1.8, and the offset of -0.8 leads
        // back to 1.
        shadow->groundOffset = -kHover;
        controller.m_Keys.emplace_back(key->AddComponent<KeyKey>());
    }
}

// The door, facing away from the wall at its back.
void BuildDoor(GameObject& root, const MapDoor& d, MapController& controller) {
    GameObject* door = Child(root, "Door", Layers::Pickup);
    door->transform().SetLocalPosition(d.point.position);
    door->transform().SetLocalEulerAngles(engine::Vec3(0, FacingYaw(d.facing), 0));
    auto* body = door->AddComponent<engine::Rigidbody>();
    // Kinematic, so forces and gravity do not move the door. DoorInMap is handed this same body
    // below.
    body->SetKinematic(true);
    // In the door's own space the trigger spans 0 to 2 in height and -0.35 to 0.55 in depth, so it
    // reaches further to the front and turns with the yaw set above.
    door->AddComponent<engine::BoxCollider>(engine::Vec3(0, 1.0f, 0.1f), engine::Vec3(1.1f, 2.0f, 0.9f))
        ->SetTrigger(true);
    engine::Material look = Surface(0.4f, 0.015f);
    look.emission = Color::Hex(0x0E3B33);
    look.seeThrough = LevelMeshes::kSeeThrough;
    Draw(*door, LevelMeshes::Door(), look);
    auto* inMap = door->AddComponent<DoorInMap>();
    inMap->rb_Owner = body;
    inMap->m_DoorDir = d.facing;
    controller.m_Door = door->AddComponent<Door>();
}

// Spawn points: 0 the hider, then the seekers in their order. Gold spawn points place their pick-ups
// themselves as soon as the map exists.
void BuildSpawnPoints(GameObject& root, const MapData& m, MapController& controller) {
    GameObject* hider = Child(root, "HiderSpawn", Layers::Default);
    hider->transform().SetLocalPosition(m.hider.position);
    // Must be appended before the seekers, since index 0 stands for the hider.
    controller.m_SpawnPoints.emplace_back(hider->AddComponent<CharSpawnPoint>());
    // Seekers are appended as the list gives them; the order number only goes into the object's
    // name. The list must therefore already be sorted.
    for (const MapSeekerSpawn& s : m.seekers) {
        GameObject* o = Child(root, ("SeekerSpawn" + std::to_string(s.order)).c_str(), Layers::Default);
        o->transform().SetLocalPosition(s.point.position);
        o->transform().SetLocalEulerAngles(engine::Vec3(0, s.heading, 0));
        auto* point = o->AddComponent<EnemySpawnPoint>();
        point->m_EnemyKeys = s.kind;
        controller.m_SpawnPoints.emplace_back(point);
    }
    // Gold points are not entered in the controller's list, so its indices cover characters only.
    for (const MapGoldSpawn& gs : m.golds) {
        GameObject* o = Child(root, ("GoldSpawn" + std::to_string(gs.point.id)).c_str(), Layers::Default);
        // The pick-up sits kPickupHeight above its spawn point; this puts it at hover height.
        o->transform().SetLocalPosition(gs.point.position +
                                        engine::Vec3(0, kHover - GoldInGameSpawnPoint::kPickupHeight, 0));
        o->AddComponent<GoldInGameSpawnPoint>()->m_GoldInGameKeys = gs.kind;
    }
}

// Pushable obstacles, baked where they stand: seekers plan round them.
void BuildObstacles(GameObject& root, const std::vector<MapObstacle>& obstacles) {
    for (const MapObstacle& ob : obstacles) {
        GameObject* o = Child(root, ("Obstacle" + std::to_string(ob.id)).c_str(), Layers::Obstacle);
        o->SetTag(kObstacleTag);
        o->transform().SetLocalPosition(ob.center);
        // The size enters only through this scale; the colliders and the navigation box below are
        // unit shapes. A crate of size (2, 1, 2) thus gets a box of 2 by 1 by 2, and a ball's
        // radius of 0.5 makes its size the diameter. Giving the real size to a shape as well would
        // apply it twice.
        o->transform().SetLocalScale(ob.size);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetMass(ob.mass);
        body->SetDrag(1.5f);
        body->SetAngularDrag(1.0f);
        if (ob.shape == ObstacleShape::Ball) {
            o->AddComponent<engine::SphereCollider>(engine::Vec3(0), 0.5f);
            Draw(*o, LevelMeshes::Ball(), Surface(0.4f, 0.012f));
        } else {
            o->AddComponent<engine::BoxCollider>(engine::Vec3(0), engine::Vec3(1));
            Draw(*o, LevelMeshes::Crate(), Surface(0.3f, 0.012f));
        }
        // Balls get a box here too, so their cut-out is the square around them.
        AddNavBox(*o, engine::Vec3(0), engine::Vec3(1), engine::NavSourceKind::Obstacle);
    }
}

}  // namespace

void MapSceneBuilder::Build(GameObject& root, const std::shared_ptr<const MapData>& data) {
    MapController* controller = root.AddComponent<MapController>();
    // Without data the root still gets its controller, but with default values, no children and no
    // navigation surface.
    if (!data) {
        return;
    }
    const MapData& m = *data;
    controller->m_MapType = m.mapType;
    controller->m_LevelGold = BigNumber(m.levelGold);
    controller->m_Dangers = m.Dangers();
    // The map stretches from the origin along positive x and into negative depth: one 20 wide and
    // 12 high has bounds (0, -12) to (20, 0).
    controller->m_BoundsMin = engine::Vec2(0, -static_cast<float>(m.height));
    controller->m_BoundsMax = engine::Vec2(static_cast<float>(m.width), 0);
    BuildGround(root, m.geometry);
    BuildWalls(root, m.geometry);
    BuildDeadZones(root, m);
    BuildKeys(root, m, *controller);
    BuildDoor(root, m.door, *controller);
    BuildSpawnPoints(root, m, *controller);
    BuildObstacles(root, m.obstacles);
    // Sentries and guards are built under the root as well, but are not passed the controller.
    for (const MapSentry& s : m.sentries) {
        BuildSentry(root, s);
    }
    for (const MapGuard& g : m.guards) {
        BuildGuard(root, g);
    }
    // The bake's own defaults fit the maps: its erosion keeps one-tile passages open.
    controller->nav_Surface = root.AddComponent<engine::NavMeshSurface>();
}

}  // namespace game::content
