#pragma once
// Built-in shapes, made once and shared by every object that shows them (do not modify them; copy one to
// change it). All are centred on their origin with smooth normals where the surface is round:
//
//   Box       1 × 1 × 1
//   Plane     1 × 1 in x-z, facing up (+y), at y = 0, in a grid of squares
//   Sphere    diameter 1
//   Capsule   diameter 1, height 2 along y (a cylinder of height 1 between two half spheres)
//   Cylinder  diameter 1, height 2 along y
//   Cone      base diameter 1 at y = -0.5, tip at y = +0.5
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;
class Transform;

enum class PrimitiveType : std::uint8_t { Box, Plane, Sphere, Capsule, Cylinder, Cone };

// The shared mesh of a shape.
const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type);

// The same shape with fewer facets, for a renderer to draw where it covers few pixels: a round shape (sphere,
// capsule, cylinder, cone) with half the facets at level 1, whose outline strays from the true one by under
// 2 % of its radius along its rings and 4 % across a facet; a quarter of them at level 2 (under 8 % and 11 %),
// and 6 around at level 3 (under 14 % and 18 %). The plane as one square instead of a grid at any level.
// nullptr for any other mesh, or a level below 1.
const Mesh* CoarsePrimitive(const Mesh& mesh, int level = 1);

// A new object showing a shape with its own material of the given colour (no collider: physics is the
// caller's).
GameObject* CreatePrimitive(PrimitiveType type, std::string name, Transform* parent = nullptr,
                            const Color& color = Color::White());

}  // namespace engine
