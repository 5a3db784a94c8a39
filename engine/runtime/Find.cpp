/*
 * Walks the object trees held by EngineCore and lets a visitor end the walk early. A false answer
 * travels up through each level of the recursion, so the name lookup here and the templates in the
 * header share one walk and stop as soon as they have a match.
 */
#include "engine/runtime/Find.h"

#include "engine/runtime/EngineCore.h"

namespace engine {
namespace detail {
namespace {
bool Visit(GameObject& o, const std::function<bool(GameObject&)>& visit) {
    if (!visit(o)) {
        return false;
    }
    for (Transform* c : o.transform().children()) {
        if (!Visit(c->gameObject(), visit)) {
            return false;
        }
    }
    return true;
}
}  // namespace

void ForEachObject(const std::function<bool(GameObject&)>& visit) {
    auto& core = EngineCore::Get();
    // The loaded scene first, the persistent objects last.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& s : core.scenes) {
            // Pass 0 skips the persistent scene and pass 1 skips the others: with handles 1 and 2,
            // scene 2 is visited first and scene 1 last.
            if ((s.handle == EngineCore::kPersistentScene) != (pass == 1)) {
                continue;
            }
            for (std::size_t i = 0; i < s.roots.size(); ++i) {
                if (!Visit(*s.roots[i], visit)) {
                    return;
                }
            }
        }
    }
}
}  // namespace detail

GameObject* FindGameObject(std::string_view name) {
    GameObject* found = nullptr;
    detail::ForEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.name() == name) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

// The result is a copy of the root pointers, so later root changes don't alter it.
std::vector<GameObject*> SceneRoots() {
    std::vector<GameObject*> out;
    for (auto& s : EngineCore::Get().scenes) {
        if (s.handle != EngineCore::kPersistentScene) {
            out.insert(out.end(), s.roots.begin(), s.roots.end());
        }
    }
    return out;
}

}  // namespace engine
