#pragma once
// Templates and the resource registry. A template builds an object tree; the registry maps resource paths
// ("Maps/Map7", "UI/Popups/PopupWin") to templates. Text resources (data files) come from the asset folder.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Math.h"

namespace engine {

class GameObject;
class Transform;

struct Template {
    std::string name;                             // the root object is named after the template
    std::function<void(GameObject& root)> build;  // adds components and children to the root
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds a template. While it builds, components only attach; once the whole tree exists, Awake and OnEnable
// run for every object active in hierarchy, parents before children, components in order.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

class Resources {
  public:
    static void Register(const std::string& path, Template t);
    // The template behind a path, or nullptr when the path has nothing behind it.
    static const Template* Load(const std::string& path);
    static bool Has(const std::string& path);

    // Folder that holds the game's data files (maps/, data/, fonts/, audio/).
    static void SetAssetRoot(std::string folder);
    static const std::string& AssetRoot();
    // Full path of a file under the asset root.
    static std::string AssetPath(std::string_view relative);
    // Contents of a file under the asset root, or nothing when it cannot be read.
    static std::optional<std::string> ReadText(std::string_view relative);
};

}  // namespace engine
