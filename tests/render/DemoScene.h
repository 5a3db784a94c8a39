/*
 * Builds a fixed scene out of engine objects for tests to draw and then change. Build places the
 * camera, floor, walls, props and two figures, and returns a Scene holding the pieces a caller may
 * want to reach again. Character puts a figure together under one root object, so moving or
 * turning the root carries all its parts. FillFan writes the vision fan's geometry into a mesh,
 * and the Scene keeps a pointer to that mesh so that it can be refilled later. Everything is
 * created in the running engine, so an Engine::Reset belongs before Build and ends the use of the
 * raw pointers.
 */
#pragma once
// A small level-like scene for the window tests: floor, a few walls, characters made of primitives with
// blob shadows and outlines, and a run-time vision fan on the ground.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/render/Render.h"
#include "engine/runtime/Runtime.h"

namespace demo {

using namespace engine;

struct Scene {
    Camera* camera = nullptr;
    GameObject* redBox = nullptr;
    GameObject* blueBall = nullptr;
    GameObject* hider = nullptr;
    std::shared_ptr<Mesh> fan;
    MeshRenderer* fanRenderer = nullptr;
    // World position of the fan's object. The mesh is built around the local origin, so adding
    // this to the vertices as well would move the fan twice.
    Vec3 fanOrigin{0, 0, 0};
};

// A fan of `rays` + 1 rays of length `reach` from `origin` around +z, from radius `start` outwards: the
// shape and winding of a seeker's cone.
inline void FillFan(Mesh& m, const Vec3& origin, float halfAngleDeg, float start, float reach, int rays) {
    // Each ray adds a near vertex at index 2k and a far one at 2k + 1. With 8 rays asked for there
    // are 9 rays, 18 vertices and 16 triangles.
    std::vector<Vec3> v;
    std::vector<int> t;
    const float a0 = glm::radians(-halfAngleDeg);
    // `rays` must be at least 1, since it divides here. A half angle of 40 with 8 rays gives steps
    // of 10 degrees from -40 to 40.
    const float step = glm::radians(2.0f * halfAngleDeg) / static_cast<float>(rays);
    for (int k = 0; k <= rays; ++k) {
        const float c = a0 + step * static_cast<float>(k);
        // Angle 0 points along +z, and growing angles turn towards -x. The winding below relies on
        // this direction.
        const Vec3 d{-std::sin(c), 0, std::cos(c)};
        v.push_back(origin + d * start);
        v.push_back(origin + d * reach);
    }
    for (int k = 0; k < rays; ++k) {
        const int c = 2 * k;
        // Two triangles fill the gap between ray k and ray k + 1. For k = 0 they are (0, 3, 1) and
        // (2, 3, 0), and both face +y.
        t.insert(t.end(), {c, c + 3, c + 1, c + 2, c + 3, c});
    }
    // The order matters: clearing first keeps old indices from being checked against a smaller
    // vertex array, triangles are checked against the vertices already set, and normals need both.
    m.Clear();
    m.SetVertices(v);
    m.SetTriangles(t);
    m.RecalculateNormals();
}

inline GameObject* Character(const char* name, const Vec3& at, const Color& body, const Color& accent) {
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(at);
    root->AddComponent<BlobShadow>(0.62f, 0.45f);
    GameObject* b = CreatePrimitive(PrimitiveType::Capsule, "Body", &root->transform(), body);
    // A capsule is 2 units tall, so a scale of 0.75 gives 1.5. Raising it by 0.75 puts its foot at
    // the root, which makes `at` the point on the ground.
    b->transform().SetLocalPosition({0, 0.75f, 0});
    b->transform().SetLocalScale({0.8f, 0.75f, 0.8f});
    b->GetComponent<MeshRenderer>()->material().outlineWidth = 0.035f;
    for (float side : {-1.0f, 1.0f}) {
        GameObject* eye = CreatePrimitive(PrimitiveType::Sphere, "Eye", &root->transform(), Color::White());
        eye->transform().SetLocalPosition({0.16f * side, 1.15f, -0.3f});
        eye->transform().SetLocalScale(Vec3(0.2f));
        GameObject* pupil =
            CreatePrimitive(PrimitiveType::Sphere, "Pupil", &root->transform(), Color::Hex(0x23223A));
        // The pupil's front is at z = -0.38 - 0.045 = -0.425 and the eye's at -0.3 - 0.1 = -0.4,
        // so the pupil shows through the white.
        pupil->transform().SetLocalPosition({0.16f * side, 1.15f, -0.38f});
        pupil->transform().SetLocalScale(Vec3(0.09f));
    }
    GameObject* hat = CreatePrimitive(PrimitiveType::Cone, "Hat", &root->transform(), accent);
    // The cone spans y from 1.495 to 1.945, so its base sinks just under the capsule's top at 1.5
    // and leaves no gap.
    hat->transform().SetLocalPosition({0, 1.72f, 0});
    hat->transform().SetLocalScale({0.55f, 0.45f, 0.55f});
    hat->GetComponent<MeshRenderer>()->material().outlineWidth = 0.03f;
    return root;
}

inline Scene Build() {
    Scene s;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().SetPosition({0, 10.5f, -8.5f});
    cam->transform().SetEulerAngles({52, 0, 0});
    s.camera = cam->AddComponent<Camera>();
    s.camera->fieldOfView = 50;

    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor", nullptr, Color::Hex(0xD9ECF2));
    // Scaled and moved, the floor covers x from -6 to 6 and z from -7 to 11, which matches the
    // outer faces of the side and far walls.
    floor->transform().SetLocalScale({12, 1, 18});
    floor->transform().SetPosition({0, 0, 2});
    floor->GetComponent<MeshRenderer>()->material().rim = 0;
    // Checker tiles a shade darker, like the level's floor.
    for (int x = -5; x <= 5; ++x) {
        for (int z = -6; z <= 10; ++z) {
            if (((x + z) & 1) != 0) {
                continue;
            }
            GameObject* t = CreatePrimitive(PrimitiveType::Plane, "Tile", nullptr, Color::Hex(0xC8E1EA));
            // Lifted by a millimetre-sized step so that the tile and the floor do not fight for
            // the same depth.
            t->transform().SetPosition({static_cast<float>(x), 0.001f, static_cast<float>(z)});
            t->GetComponent<MeshRenderer>()->material().rim = 0;
        }
    }
    // Walls around the edge and one across the middle.
    const Color wall = Color::Hex(0x7C8CD6);
    for (int z = -6; z <= 10; ++z) {
        for (float x : {-5.5f, 5.5f}) {
            GameObject* w = CreatePrimitive(PrimitiveType::Box, "Wall", nullptr, wall);
            w->transform().SetPosition({x, 0.5f, static_cast<float>(z)});
        }
    }
    for (int x = -5; x <= 5; ++x) {
        GameObject* w = CreatePrimitive(PrimitiveType::Box, "Wall", nullptr, wall);
        w->transform().SetPosition({static_cast<float>(x), 0.5f, 10.5f});
    }
    for (int x = -4; x <= -1; ++x) {
        GameObject* w = CreatePrimitive(PrimitiveType::Box, "Wall", nullptr, Color::Hex(0x9AA8E8));
        w->transform().SetPosition({static_cast<float>(x), 0.5f, 6.0f});
    }

    s.redBox = CreatePrimitive(PrimitiveType::Box, "RedBox", nullptr, Color::Hex(0xFF5A5F));
    s.redBox->transform().SetPosition({2.5f, 0.5f, 1.0f});
    // The box's origin is its centre, half a unit up, so the shadow is shifted down to the ground.
    // Figures need no shift because their root stands on it.
    s.redBox->AddComponent<BlobShadow>(0.85f, 0.4f)->groundOffset = -0.5f;
    s.blueBall = CreatePrimitive(PrimitiveType::Sphere, "BlueBall", nullptr, Color::Hex(0x3D8BFF));
    s.blueBall->transform().SetPosition({-2.5f, 0.6f, 1.0f});
    s.blueBall->transform().SetLocalScale(Vec3(1.2f));
    s.blueBall->AddComponent<BlobShadow>(0.62f, 0.45f)->groundOffset = -0.6f;
    GameObject* can = CreatePrimitive(PrimitiveType::Cylinder, "Barrel", nullptr, Color::Hex(0xFFC83D));
    can->transform().SetPosition({3.5f, 0.5f, 7.5f});
    can->transform().SetLocalScale({0.8f, 0.5f, 0.8f});
    can->AddComponent<BlobShadow>(0.55f, 0.4f)->groundOffset = -0.5f;

    s.hider = Character("Hider", {0, 0, -2.5f}, Color::Hex(0x4CD964), Color::Hex(0xFFD23F));
    GameObject* seeker = Character("Seeker", {0.5f, 0, 6.0f}, Color::Hex(0xB06CFF), Color::Hex(0xFF6B6B));
    seeker->transform().SetEulerAngles({0, 180, 0});

    // The seeker's vision fan on the ground, in world coordinates, pointing back at the hider (−z).
    s.fanOrigin = {0.5f, 0.02f, 5.4f};
    s.fan = std::make_shared<Mesh>("Seeker_VisConeMesh");
    FillFan(*s.fan, {0, 0, 0}, 40, 0.6f, 4.5f, 8);
    GameObject* fan = GameObject::Create("Seeker_VisConeMesh");
    fan->transform().SetPosition(s.fanOrigin);
    // Half a turn points the +z fan along -z, so on its middle line it covers z from 4.8 down to
    // 0.9.
    fan->transform().SetEulerAngles({0, 180, 0});
    fan->AddComponent<MeshFilter>(s.fan);
    s.fanRenderer = fan->AddComponent<MeshRenderer>();
    Material cone;
    cone.color = Color(1.0f, 0.55f, 0.1f, 0.6f);
    cone.unlit = true;
    cone.doubleSided = true;
    s.fanRenderer->SetMaterial(cone);
    return s;
}

}  // namespace demo
