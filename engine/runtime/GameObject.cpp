/*
 * Links new objects into the hierarchy and turns changes of state into calls on EngineCore, which
 * runs the lifecycle. Active flags, enabled flags and new components are recorded first and then
 * refreshed, except on objects listed in pendingBuild during a template build, where recording is
 * all that happens. Destruction and coroutines are handed to the core and its scheduler in the
 * same way.
 */
#include "engine/runtime/GameObject.h"

#include "engine/runtime/EngineCore.h"
#include "engine/runtime/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components die with their object; their slots were killed when it was destroyed.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto& core = EngineCore::Get();
    auto* o = new GameObject(std::move(name));
    // A destroyed parent counts as none, so the object becomes a root of the active scene. A child
    // takes its parent's scene, which needn't be the active one.
    if (parent != nullptr && !parent->gameObject().destroyed_) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->scene_ = parent->gameObject().scene_;
    } else {
        core.AddRoot(*o, core.activeScene);
    }
    core.NoteCreated(*o);
    return o;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogWarning("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layer_ = layer;
}

// Climbs from this object to its root and stops at the first inactive flag. A destroyed object is
// inactive whatever the flags say.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf_) {
            return false;
        }
    }
    return !destroyed_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) {
        return;
    }
    // Stored before the build check, so a pending object keeps the new state even though nothing
    // is refreshed yet.
    activeSelf_ = active;
    auto& core = EngineCore::Get();
    if (core.Building()) {
        // Objects of a template being built wake up when it is complete; others change now.
        bool pending = false;
        for (GameObject* p : core.pendingBuild) {
            if (p == this) {
                pending = true;
                break;
            }
        }
        if (pending) {
            return;
        }
    }
    core.RefreshTree(*this);
}

bool GameObject::persistent() const {
    return scene_ == EngineCore::kPersistentScene;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Taken before the move, which leaves `c` empty; the component itself stays at the same
    // address inside components_.
    Component& ref = *c;
    components_.push_back(std::move(c));
    auto& core = EngineCore::Get();
    if (core.Building()) {
        for (GameObject* p : core.pendingBuild) {
            if (p == this) {
                return;
            }
        }
    }
    core.Refresh(ref);
}

// Null and already destroyed objects are ignored, here and in the three functions below.
void Destroy(GameObject* object) {
    if (object != nullptr && object->IsAlive()) {
        EngineCore::Get().RequestDestroy(*object);
    }
}

void Destroy(Component* component) {
    if (component != nullptr && component->IsAlive()) {
        EngineCore::Get().RequestDestroy(*component);
    }
}

void DestroyImmediate(GameObject* object) {
    if (object != nullptr && object->IsAlive()) {
        EngineCore::Get().DestroyNow(*object);
    }
}

void DestroyImmediate(Component* component) {
    if (component != nullptr && component->IsAlive()) {
        EngineCore::Get().DestroyNow(*component);
    }
}

void DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    // Persistence applies to whole trees, so asking for a child moves its root and everything
    // below it.
    GameObject& root = object->transform().root().gameObject();
    if (root.persistent()) {
        return;
    }
    auto& core = EngineCore::Get();
    // Taken off the old scene's list first, so the root isn't listed under two scenes.
    core.RemoveRoot(root);
    core.AddRoot(root, EngineCore::kPersistentScene);
}

// ---- Component
// -------------------------------------------------------------------------------------------------

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    auto& core = EngineCore::Get();
    if (core.Building()) {
        // The build list holds objects, so a component is looked up by its owner.
        for (GameObject* p : core.pendingBuild) {
            if (p == owner_) {
                return;
            }
        }
    }
    core.Refresh(*this);
}

RoutineId Component::StartCoroutine(Routine routine) {
    return EngineCore::Get().routines.Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    EngineCore::Get().routines.Stop(id);
}

void Component::StopAllCoroutines() {
    // The count spares components without routines a call to the scheduler.
    if (routineCount_ > 0) {
        EngineCore::Get().routines.StopAllOf(*this);
    }
}

}  // namespace engine
