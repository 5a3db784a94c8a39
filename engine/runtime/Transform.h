#pragma once
// Placement of a scene object: local position, rotation and scale relative to the parent, and the hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/runtime/Contract.h"
#include "engine/runtime/Math.h"

namespace engine {

class GameObject;

class Transform {
  public:
    GameObject& gameObject() const { return *owner_; }

    // World-space placement (world units, degrees).
    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(FromEuler(degrees)); }
    // Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vec3 lossyScale() const;

    // Placement relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        ++changes_;
    }
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        ++changes_;
    }
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        ++changes_;
    }

    // Unit axes of the world rotation.
    Vec3 forward() const { return rotation() * axis::Forward; }
    Vec3 right() const { return rotation() * axis::Right; }
    Vec3 up() const { return rotation() * axis::Up; }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    // Moves by a world-space offset.
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler degrees about the object's own axes.
    void Rotate(const Vec3& degrees) { SetLocalRotation(localRotation_ * FromEuler(degrees)); }
    // Turns the forward axis towards a world point.
    void LookAt(const Vec3& worldTarget, const Vec3& up = axis::Up);

    // Hierarchy. Children are kept in sibling order.
    Transform* parent() const { return parent_; }
    // Re-parents (nullptr: to the scene root). With worldPositionStays the world placement is kept, otherwise
    // the local values are kept. Activity changes that follow (a parent that is inactive) run their
    // callbacks.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const {
        LURK_EXPECT(index >= 0 && static_cast<std::size_t>(index) < children_.size(),
                    "child index out of range");
        return children_[static_cast<std::size_t>(index)];
    }
    const std::vector<Transform*>& children() const { return children_; }
    // Child by name, or a path of names separated by '/'; nullptr when absent. Inactive children count.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform& root();

    // How many placement or hierarchy changes any transform has had: equal readings mean nothing has moved
    // in between (a world that mirrors placements can skip re-reading them).
    static std::uint64_t changeCount() { return changes_; }

  private:
    friend class GameObject;
    friend class EngineCore;
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    inline static std::uint64_t changes_ = 0;
};

}  // namespace engine
