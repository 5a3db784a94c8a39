#pragma once
// Scenes are builder functions registered by name. Loading replaces every loaded scene except the persistent
// objects: progress rises to 0.9 while activation is held back; activation destroys the old scene's objects,
// builds the new one and fires the active-scene-changed notification.
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Progress of an asynchronous scene load.
class AsyncOperation {
  public:
    // 0 when requested, 0.9 once loaded and waiting for activation, 1 when activated.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false, the load stops at 0.9. Loads start with activation allowed.
    bool allowSceneActivation = true;

  private:
    friend class EngineCore;
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    int framesWaited_ = 0;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;
    using ChangedListener = std::function<void(const std::string& previous, const std::string& next)>;

    // Registers (or replaces) the builder of a scene. The builder creates the scene's root objects.
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // Starts replacing all loaded scenes by the named one. An unknown name logs and returns nullptr.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Replaces all loaded scenes now. Returns false for an unknown name.
    static bool LoadScene(const std::string& name);
    // Name of the active scene (the one new root objects go to).
    static const std::string& ActiveSceneName();
    static int ActiveSceneHandle();
    // Called after each activation with the previous and new active scene names. Returns an id for removal.
    static int AddActiveSceneChanged(ChangedListener listener);
    static void RemoveActiveSceneChanged(int id);
};

}  // namespace engine
