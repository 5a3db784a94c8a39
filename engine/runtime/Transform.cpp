/*
 * Computes world placement on demand from local values by walking up the parent chain, with no
 * cached matrices, so a parent's move shows in its descendants at the next read. World setters
 * convert back into the parent's space and store only local values. Each placement setter here
 * bumps the counter shared by all transforms. Re-parenting keeps the child lists, the engine
 * core's root list and the owner's scene in step.
 */
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/EngineCore.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

namespace engine {

// Applied to a point, the product scales first, then rotates, then translates, and the parent's
// matrix comes last.
Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    return parent_ != nullptr ? parent_->localToWorldMatrix() * m : m;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    // An object's own rotation and scale don't move its origin, so the parent's matrix is enough.
    return parent_ != nullptr ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.0f))
                              : localPosition_;
}

void Transform::SetPosition(const Vec3& world) {
    localPosition_ = parent_ != nullptr ? Vec3(parent_->worldToLocalMatrix() * Vec4(world, 1.0f)) : world;
    ++changes_;
}

Quat Transform::rotation() const {
    // Normalizing keeps rounding errors from building up along the chain.
    return parent_ != nullptr ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& world) {
    localRotation_ = parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * world)
                                        : glm::normalize(world);
    ++changes_;
}

Vec3 Transform::lossyScale() const {
    return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    const Vec3 d = worldTarget - position();
    // Compares squared length, so a target closer than about 1e-6 units gives no usable direction
    // and the rotation stays.
    if (glm::dot(d, d) < 1e-12f) {
        return;
    }
    SetRotation(LookRotation(d, up));
}

// A transform counts as its own child, which lets SetParent reject self-parenting and cycles with
// one test.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return *t;
}

// Leaves the transform in no list at all; SetParent must then add it to a parent or to the roots.
void Transform::DetachFromParent() {
    if (parent_ != nullptr) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else {
        EngineCore::Get().RemoveRoot(*owner_);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(*this)) {
        LogWarning("Cannot make '" + owner_->name() + "' a child of its own descendant '" + parent->owner_->name() +
            "'");
        return;
    }
    ++changes_;
    // World values must be read before detaching, while the old parent still contributes to them.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    auto& core = EngineCore::Get();
    const int scene = owner_->sceneHandle();
    DetachFromParent();
    if (parent != nullptr) {
        parent_ = parent;
        parent->children_.push_back(this);
        core.SetSceneRecursive(*owner_, parent->gameObject().sceneHandle());
    } else {
        core.AddRoot(*owner_, scene);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = parent_ != nullptr ? parent_->lossyScale() : Vec3(1.0f);
        // Divides out the new parent's scale per axis: world 6 under parent 2 gives local 3. A
        // zero parent axis takes the world value, avoiding division by zero.
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                           ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    core.RefreshTree(*owner_);
}

// Descends one name per pass: "Body/Arm" finds child Body, then its child Arm. The first
// same-named sibling wins without backtracking; an empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->owner_->name() == name) {
                next = c;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_ != nullptr) {
        list = &parent_->children_;
    } else {
        return 0;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        return;
    }
    auto& list = parent_->children_;
    // Removal comes first, so the index counts the other siblings: moving A to 1 in A, B, C gives
    // B, A, C.
    std::erase(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_ != nullptr) {
        // The count is one too high once this transform is removed, and the clamp brings it to the
        // end.
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
    }
}

}  // namespace engine
