/*
 * Builds object trees from templates, and looks up templates by path and data files by name. The
 * registry and the asset root live in EngineCore, so these static methods hold no state of their
 * own.
 */
#include "engine/runtime/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/runtime/EngineCore.h"

namespace engine {

GameObject* Instantiate(const Template& t, Transform* parent) {
    return Instantiate(t, parent != nullptr ? parent->position() : Vec3(0.0f),
                       parent != nullptr ? parent->rotation() : Quat(1, 0, 0, 0), parent);
}

GameObject* Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
    auto& core = EngineCore::Get();
    core.BeginBuild();
    GameObject* root = GameObject::Create(t.name, parent);
    // The root is placed before build runs, so build code can already read its final position and
    // rotation.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    if (t.build) {
        t.build(*root);
    }
    // EndBuild can run game code that destroys the new root. The handle then gives nullptr instead
    // of a dangling pointer, so callers must expect null.
    Ref<GameObject> ref(root);
    core.EndBuild();
    return ref.Get();
}

// Registering a path again replaces its template.
void Resources::Register(const std::string& path, Template t) {
    EngineCore::Get().resources[path] = std::move(t);
}

const Template* Resources::Load(const std::string& path) {
    auto& r = EngineCore::Get().resources;
    auto it = r.find(path);
    return it == r.end() ? nullptr : &it->second;
}

bool Resources::Has(const std::string& path) {
    return Load(path) != nullptr;
}

void Resources::SetAssetRoot(std::string folder) {
    EngineCore::Get().assetRoot = std::move(folder);
}
const std::string& Resources::AssetRoot() {
    return EngineCore::Get().assetRoot;
}

std::string Resources::AssetPath(std::string_view relative) {
    std::string p = AssetRoot();
    if (!p.empty() && p.back() != '/') {
        p += '/';
    }
    p += relative;
    return p;
}

std::optional<std::string> Resources::ReadText(std::string_view relative) {
    std::ifstream in(AssetPath(relative), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    // Streaming an empty file sets the fail flag on ss, not the bad flag on in, so an empty file
    // yields an empty string rather than nothing.
    ss << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return ss.str();
}

}  // namespace engine
