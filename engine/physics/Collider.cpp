/*
 * Connects collider components to the physics world and turns their settings into shape
 * descriptions. Enabling adds the collider to the world and disabling removes it; proxy_ is
 * non-null while the world holds it, and the code branches on that. A shape setter checks its
 * value, stores it, then calls ShapeChanged, which passes the change to the world. Describe gives
 * the shape with the object's scale worked in. A value that fails its check is logged and leaves
 * the old shape in place.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/physics/PhysicsInternal.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Infinity would pass the comparison alone, hence the finite test. Zero is accepted, so a box may
// be flat.
bool NonNegative(float v) {
    return std::isfinite(v) && v >= 0.0f;
}
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Reads the owner's name, so the constructors, which run before the component has an owner, log
// their own message instead.
void Refuse(const Component& c, const char* what) {
    LogWarning(std::string(what) + " on '" + c.gameObject().name() + "' refused: value out of range");
}
float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

}  // namespace

// ---- Collider ---------------------------------------------------------------------------------------------

void Collider::OnEnable() {
    Engine::GetService<PhysicsWorld>().impl().Add(*this);
}

void Collider::OnDisable() {
    auto* world = Engine::FindService<PhysicsWorld>();
    // An enabled collider can still lack a proxy, for example a mesh without triangles.
    if (world == nullptr || proxy_ == nullptr) {
        return;
    }
    // Read the body before Remove, because it is reached through the proxy that Remove takes out
    // of the world.
    Rigidbody* carried = proxy_->body;
    world->impl().Remove(*this);
    // The body lost its shape: another collider of its object may carry it now.
    if (carried != nullptr && carried->isActiveAndEnabled()) {
        world->impl().RefreshBody(carried->gameObject());
    }
}

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) {
        return;
    }
    trigger_ = trigger;
    // Without a proxy there is nothing in the world to rebuild, so storing the flag is enough.
    if (proxy_ != nullptr) {
        Engine::GetService<PhysicsWorld>().impl().Rebuild(*this);
    }
}

// Searched afresh on each call, from the collider's own object up to the root, so the answer
// follows reparenting and enabling. A disabled body does not end the search: under a parent with
// an enabled body, the parent's is returned.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb != nullptr && rb->IsAlive() && rb->isActiveAndEnabled()) {
                return rb;
            }
        }
    }
    return nullptr;
}

// A disabled collider without a proxy does nothing here; its new values wait for OnEnable.
void Collider::ShapeChanged() {
    if (proxy_ != nullptr) {
        Engine::GetService<PhysicsWorld>().impl().ShapeChanged(*this);
    } else if (isActiveAndEnabled()) {
        Engine::GetService<PhysicsWorld>().impl().Add(*this);  // an empty mesh that now has triangles
    }
}

// ---- BoxCollider ------------------------------------------------------------------------------------------

BoxCollider::BoxCollider(const Vec3& center, const Vec3& size) {
    // All or nothing: one bad component keeps both the default centre and the default size.
    if (Finite(center) && NonNegative(size.x) && NonNegative(size.y) && NonNegative(size.z)) {
        center_ = center;
        size_ = size;
    } else {
        LogWarning("BoxCollider: centre or size out of range; the default box is used");
    }
}

void BoxCollider::SetCenter(const Vec3& center) {
    if (!Finite(center)) {
        Refuse(*this, "BoxCollider center");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
    // All three edges are checked before the store, so a bad z cannot leave a half-changed size.
    if (!NonNegative(size.x) || !NonNegative(size.y) || !NonNegative(size.z)) {
        Refuse(*this, "BoxCollider size");
        return;
    }
    size_ = size;
    ShapeChanged();
}

void BoxCollider::Describe(physics_detail::ShapeDesc& out, const Vec3& s) const {
    out = {};
    out.type = physics_detail::ShapeType::Box;
    // The centre keeps the sign of the scale and the extents drop it. With centre x 1, size x 2
    // and scale x -3, the centre goes to -3 and the half extent is 3.
    out.center = center_ * s;
    out.halfExtents = glm::abs(size_ * s) * 0.5f;
}

// ---- SphereCollider ---------------------------------------------------------------------------------------

SphereCollider::SphereCollider(const Vec3& center, float radius) {
    if (Finite(center) && NonNegative(radius)) {
        center_ = center;
        radius_ = radius;
    } else {
        LogWarning("SphereCollider: centre or radius out of range; the default sphere is used");
    }
}

void SphereCollider::SetCenter(const Vec3& center) {
    if (!Finite(center)) {
        Refuse(*this, "SphereCollider center");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!NonNegative(radius)) {
        Refuse(*this, "SphereCollider radius");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::Describe(physics_detail::ShapeDesc& out, const Vec3& s) const {
    out = {};
    out.type = physics_detail::ShapeType::Sphere;
    out.center = center_ * s;
    // The largest absolute axis wins, so the shape stays a sphere: radius 0.5 under scale (1, -4,
    // 2) becomes 2.
    out.radius = radius_ * std::max(MaxAbs(s.x, s.y), std::abs(s.z));
}

// ---- CapsuleCollider --------------------------------------------------------------------------------------

CapsuleCollider::CapsuleCollider(const Vec3& center, float radius, float height) {
    if (Finite(center) && NonNegative(radius) && NonNegative(height)) {
        center_ = center;
        radius_ = radius;
        height_ = height;
    } else {
        LogWarning("CapsuleCollider: centre, radius or height out of range; the default capsule is used");
    }
}

void CapsuleCollider::SetCenter(const Vec3& center) {
    if (!Finite(center)) {
        Refuse(*this, "CapsuleCollider center");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!NonNegative(radius)) {
        Refuse(*this, "CapsuleCollider radius");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!NonNegative(height)) {
        Refuse(*this, "CapsuleCollider height");
        return;
    }
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::Describe(physics_detail::ShapeDesc& out, const Vec3& s) const {
    out = {};
    out.type = physics_detail::ShapeType::Capsule;
    out.center = center_ * s;
    out.radius = radius_ * MaxAbs(s.x, s.z);
    // Raising the length to two radii keeps halfHeight from going negative. Radius 0.5 and height
    // 2 at scale 1 give halfHeight 0.5; at scale (3, 1, 1) the radius is 1.5, the length 3 and
    // halfHeight 0, a plain sphere.
    const float full = std::max(height_ * std::abs(s.y), 2.0f * out.radius);
    out.halfHeight = 0.5f * full - out.radius;
}

// ---- MeshCollider -----------------------------------------------------------------------------------------

namespace {
// Stops at the first fault. Empty lists pass, so a mesh can be cleared, and vertices that no
// triangle uses must be finite too.
bool WellFormed(const std::vector<Vec3>& vertices, const std::vector<int>& indices) {
    bool ok = indices.size() % 3 == 0;
    for (std::size_t i = 0; ok && i < indices.size(); ++i) {
        ok = indices[i] >= 0 && static_cast<std::size_t>(indices[i]) < vertices.size();
    }
    for (std::size_t i = 0; ok && i < vertices.size(); ++i) {
        ok = Finite(vertices[i]);
    }
    return ok;
}
constexpr const char* kMalformedMesh =
    "malformed mesh refused (three in-range indices per triangle, finite vertices)";
}  // namespace

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<int> indices) {
    // Not attached yet: nothing to rebuild, and no object name to report.
    if (!WellFormed(vertices, indices)) {
        LogWarning(std::string("MeshCollider: ") + kMalformedMesh);
        return;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
}

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    if (!WellFormed(vertices, indices)) {
        LogWarning("MeshCollider on '" + gameObject().name() + "': " + kMalformedMesh);
        return false;
    }
    // Both lists are replaced before ShapeChanged, so the world never sees new vertices with old
    // indices.
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
    return true;
}

void MeshCollider::Describe(physics_detail::ShapeDesc& out, const Vec3& s) const {
    out = {};
    out.type = physics_detail::ShapeType::Mesh;
    // These point at the collider's own lists, so the description must not outlive it. The
    // vertices stay unscaled and the scale travels beside them, unlike in the other shapes.
    out.vertices = &vertices_;
    out.indices = &indices_;
    out.meshScale = s;
}

}  // namespace engine
