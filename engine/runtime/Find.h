#pragma once
// Lookups across the loaded scenes (the loaded scene first, then the persistent objects). Not for hot paths.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/runtime/GameObject.h"

namespace engine {

namespace detail {
// Visits every object of every loaded scene depth first; stops early when the visitor returns false.
void ForEachObject(const std::function<bool(GameObject&)>& visit);
}  // namespace detail

// First component of type T on an object active in hierarchy, or nullptr.
template <class T>
T* FindObjectOfType() {
    T* found = nullptr;
    detail::ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) {
            return true;
        }
        found = o.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

// Every component of type T (on active objects unless includeInactive).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    detail::ForEachObject([&](GameObject& o) {
        if (includeInactive || o.activeInHierarchy()) {
            o.GetComponents<T>(out);
        }
        return true;
    });
    return out;
}

// First object active in hierarchy with this name, or nullptr.
GameObject* FindGameObject(std::string_view name);

// Root objects of the loaded (non-persistent) scene, in creation order.
std::vector<GameObject*> SceneRoots();

}  // namespace engine
