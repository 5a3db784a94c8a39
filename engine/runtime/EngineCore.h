#pragma once
// Internal state of the runtime, shared by its translation units. Game code uses Engine, SceneManager, Time,
// GameObject and Component instead.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Resources.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Service.h"

namespace engine {

struct SceneData {
    int handle = 0;
    std::string name;
    std::vector<GameObject*> roots;
};

class EngineCore {
  public:
    static EngineCore& Get();

    // Scenes. scenes[0] is the persistent scene; the others are loaded scenes.
    static constexpr int kPersistentScene = 1;
    SceneData* FindScene(int handle);
    SceneData& ActiveScene();
    void AddRoot(GameObject& o, int scene);
    void RemoveRoot(GameObject& o);
    void SetSceneRecursive(GameObject& o, int scene);
    void ActivateScene(const std::string& name);
    void AdvanceSceneLoad();

    // Lifecycle.
    void Refresh(Component& c);
    void RefreshTree(GameObject& o);
    void StopRoutinesBelow(GameObject& o);
    void BeginBuild();
    void EndBuild();
    bool Building() const { return buildDepth_ > 0; }
    void NoteCreated(GameObject& o);
    void RequestDestroy(GameObject& o);
    void RequestDestroy(Component& c);
    void DestroyNow(GameObject& o);
    void DestroyNow(Component& c);
    void FlushDestroys();
    void FreeGraveyard();

    void Step(float dt);
    void Reset();

    void ForEachService(const std::function<void(Service&)>& f);

    // Time.
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double fixedAccumulator = 0;
    int frameCount = 0;
    int targetFrameRate = 90;
    bool inFixedStep = false;

    std::vector<SceneData> scenes;
    int activeScene = 0;
    int nextSceneHandle = 2;
    std::unordered_map<std::string, SceneManager::Builder> sceneBuilders;
    std::vector<std::pair<int, SceneManager::ChangedListener>> sceneChanged;
    int nextSceneListener = 1;
    std::shared_ptr<AsyncOperation> pendingLoad;

    std::unordered_map<std::string, Template> resources;
    std::string assetRoot = "assets";

    std::vector<Component*> updateList;
    int updateHoles = 0;
    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> destroyComponentQueue;
    std::vector<GameObject*> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    std::vector<GameObject*> pendingBuild;
    // RefreshTree's snapshots of children, one stretch per level of the walk; kept so (re)activating an
    // object allocates nothing once the walk has been as deep and wide before.
    std::vector<Ref<GameObject>> refreshKids;
    int buildDepth_ = 0;

    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services;
    RoutineScheduler routines;
    std::vector<std::function<void()>> quitHooks;
    bool quitSent = false;
    bool quitRequested = false;

  private:
    EngineCore();
    void AddToUpdates(Component& c);
    void RemoveFromUpdates(Component& c);
    void CompactUpdates();
    void DestroyTree(GameObject& o);
    void TearDown(Component& c);
};

}  // namespace engine
