/*
 * Holds the engine's one shared state and drives it: scenes own root objects, Refresh turns
 * changes of activity into lifecycle callbacks, and Step runs the enabled components and the
 * services through a frame. Callbacks may create, disable or destroy things at any moment, so
 * lists are walked by index or through handles, and removed update entries become holes.
 * Destruction has two stages: callbacks run and handles die first, while memory is freed at the
 * end of the frame or in Reset. Engine, Time and SceneManager are static fronts over this state.
 */
#include "engine/runtime/EngineCore.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

EngineCore& EngineCore::Get() {
    static EngineCore core;
    return core;
}

// There is a persistent scene and a nameless active one from the start, so ActiveScene has a scene
// to return before anything is loaded.
EngineCore::EngineCore() {
    scenes.push_back({kPersistentScene, "DontDestroyOnLoad", {}});
    scenes.push_back({nextSceneHandle++, "", {}});
    activeScene = scenes.back().handle;
    updateList.reserve(1024);
}

SceneData* EngineCore::FindScene(int handle) {
    for (auto& s : scenes) {
        if (s.handle == handle) {
            return &s;
        }
    }
    return nullptr;
}

SceneData& EngineCore::ActiveScene() {
    SceneData* s = FindScene(activeScene);
    return s != nullptr ? *s : scenes.back();
}

// An unknown scene handle falls back to the active scene. The handle written into the tree is that
// of the scene found, not the argument, because RemoveRoot later searches only the scene named by
// scene_.
void EngineCore::AddRoot(GameObject& o, int scene) {
    SceneData* s = FindScene(scene);
    if (s == nullptr) {
        s = &ActiveScene();
    }
    s->roots.push_back(&o);
    SetSceneRecursive(o, s->handle);
}

void EngineCore::RemoveRoot(GameObject& o) {
    if (SceneData* s = FindScene(o.scene_)) {
        std::erase(s->roots, &o);
    }
}

void EngineCore::SetSceneRecursive(GameObject& o, int scene) {
    o.scene_ = scene;
    for (Transform* child : o.transform_.children()) {
        SetSceneRecursive(child->gameObject(), scene);
    }
}

// ---- lifecycle
// -------------------------------------------------------------------------------------------------

void EngineCore::AddToUpdates(Component& c) {
    c.updateIndex_ = static_cast<int>(updateList.size());
    updateList.push_back(&c);
}

void EngineCore::RemoveFromUpdates(Component& c) {
    if (c.updateIndex_ >= 0) {
        // The slot is emptied rather than erased, so a pass walking the list by index neither
        // skips nor repeats a neighbour.
        updateList[static_cast<std::size_t>(c.updateIndex_)] = nullptr;
        c.updateIndex_ = -1;
        ++updateHoles;
    }
}

// Closes the holes while keeping the order of enabling: [A, null, B] becomes [A, B] and B's index
// drops from 2 to 1. It moves entries, so it must not run while a pass is walking the list.
void EngineCore::CompactUpdates() {
    if (updateHoles == 0) {
        return;
    }
    std::size_t w = 0;
    for (std::size_t r = 0; r < updateList.size(); ++r) {
        if (Component* c = updateList[r]) {
            c->updateIndex_ = static_cast<int>(w);
            updateList[w++] = c;
        }
    }
    updateList.resize(w);
    updateHoles = 0;
}

// Compares what the component should be with what its callbacks have been told, and calls only
// what is missing. Repeating it without a change does nothing.
void EngineCore::Refresh(Component& c) {
    GameObject& o = *c.owner_;
    if (o.destroyed_ || c.destroying_ || !c.IsAlive()) {
        return;
    }
    const bool active = o.activeInHierarchy();
    if (active && !c.awoken_) {
        // Set before the call, so a nested Refresh from inside Awake cannot wake it twice.
        c.awoken_ = true;
        c.Awake();
        if (!c.IsAlive() || c.destroying_) {
            return;
        }
    }
    // Activity and the enabled flag are read again because Awake may have changed either one.
    const bool want = active && c.enabled_ && o.activeInHierarchy();
    if (want && !c.enableCalled_) {
        // Flag and list entry come before OnEnable: if that callback leads to a nested Refresh
        // that disables the component, OnDisable runs and the entry is removed properly.
        c.enableCalled_ = true;
        AddToUpdates(c);
        c.OnEnable();
    } else if (!want && c.enableCalled_) {
        c.enableCalled_ = false;
        RemoveFromUpdates(c);
        c.OnDisable();
    }
}

// Brings a whole subtree up to date after a change of activity, the object's own components before
// its children. Indexing lets a callback add components during the walk.
void EngineCore::RefreshTree(GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Refresh(*o.components_[i]);
        if (o.destroyed_) {
            return;
        }
    }
    // Routines survive a disabled component but not an inactive object, so the whole subtree's
    // routines stop here.
    if (!o.activeInHierarchy()) {
        StopRoutinesBelow(o);
    }
    // Callbacks may re-parent children; walk a snapshot of handles. Deeper levels append their own
    // snapshots past this one's (and may move the buffer), so this level reads by index.
    const std::size_t first = refreshKids.size();
    for (Transform* t : o.transform_.children()) {
        refreshKids.emplace_back(&t->gameObject());
    }
    const std::size_t end = refreshKids.size();
    for (std::size_t i = first; i < end; ++i) {
        // A child that an earlier callback destroyed or moved to another parent is skipped.
        if (GameObject* child = refreshKids[i].Get();
            child != nullptr && child->transform_.parent() == &o.transform_) {
            RefreshTree(*child);
        }
    }
    // Cuts the buffer back to where this level began, so it works as a stack. If three children
    // fill slots 0 to 2, the first child's own snapshot starts at 3 and is gone when its call
    // returns.
    refreshKids.erase(refreshKids.begin() + static_cast<std::ptrdiff_t>(first), refreshKids.end());
}

void EngineCore::StopRoutinesBelow(GameObject& o) {
    for (auto& c : o.components_) {
        if (c->routineCount_ > 0) {
            routines.StopAllOf(*c);
        }
    }
    for (Transform* t : o.transform_.children()) {
        StopRoutinesBelow(t->gameObject());
    }
}

void EngineCore::BeginBuild() {
    ++buildDepth_;
}

void EngineCore::EndBuild() {
    // Builds nest, and only the outermost end wakes the objects. Inner ends leave them in
    // pendingBuild.
    if (--buildDepth_ > 0) {
        return;
    }
    // Everything built exists now: wake it up, parents before children, in creation order.
    std::vector<GameObject*> built;
    // Taking the list first leaves pendingBuild empty for any build that a callback starts.
    // Handles then cover objects destroyed by an earlier object's Awake.
    built.swap(pendingBuild);
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    for (auto& r : refs) {
        if (GameObject* o = r.Get()) {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Refresh(*o->components_[i]);
                // The object was destroyed by its own component's callback, so its remaining
                // components are not woken.
                if (!r) {
                    break;
                }
            }
        }
    }
}

void EngineCore::NoteCreated(GameObject& o) {
    if (buildDepth_ > 0) {
        pendingBuild.push_back(&o);
    }
}

// Only queues the object; FlushDestroys does the work. The flag keeps repeated requests out of the
// queue.
void EngineCore::RequestDestroy(GameObject& o) {
    if (o.destroyRequested_ || o.destroyed_) {
        return;
    }
    o.destroyRequested_ = true;
    destroyQueue.emplace_back(&o);
}

void EngineCore::RequestDestroy(Component& c) {
    if (c.destroying_) {
        return;
    }
    // A component may be queued twice before the flush. The first entry kills its handles, so the
    // second reads as absent.
    destroyComponentQueue.emplace_back(&c);
}

void EngineCore::DestroyTree(GameObject& o) {
    // Marked first, so a DestroyNow or Refresh on this object from one of the callbacks below
    // returns at once.
    o.destroyed_ = true;
    // Children first.
    while (!o.transform_.children_.empty()) {
        Transform* child = o.transform_.children_.back();
        GameObject& co = child->gameObject();
        // Unlinked before the recursion, so the loop always advances and no dead child stays
        // reachable from its parent.
        o.transform_.children_.pop_back();
        child->parent_ = nullptr;
        if (!co.destroyed_) {
            DestroyTree(co);
        }
    }
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        TearDown(*o.components_[i]);
    }
    // Handles die in a second pass, after every component's callbacks, so an OnDestroy can still
    // reach its sibling components.
    for (auto& c : o.components_) {
        Registry::Kill(*c);
    }
    Registry::Kill(o);
    graveyard.push_back(&o);
}

void EngineCore::DestroyNow(GameObject& o) {
    if (o.destroyed_) {
        return;
    }
    // The object leaves its parent or scene before any callback runs; DestroyTree then handles
    // only what lies below it.
    if (Transform* p = o.transform_.parent_) {
        std::erase(p->children_, &o.transform_);
        o.transform_.parent_ = nullptr;
    } else {
        RemoveRoot(o);
    }
    DestroyTree(o);
}

// OnDisable (if enabled), OnDestroy (if it ever woke), its routines stopped. Its handles stay valid until the
// caller kills them, so the callbacks can still reach the object.
void EngineCore::TearDown(Component& c) {
    if (c.destroying_) {
        return;
    }
    c.destroying_ = true;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        RemoveFromUpdates(c);
        c.OnDisable();
    }
    if (c.awoken_) {
        c.OnDestroy();
    }
    if (c.routineCount_ > 0) {
        routines.StopAllOf(c);
    }
}

void EngineCore::DestroyNow(Component& c) {
    if (c.destroying_ || !c.IsAlive()) {
        return;
    }
    TearDown(c);
    Registry::Kill(c);
    auto& list = c.owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            // Ownership moves to the graveyard instead of ending here, because the component's own
            // code may still be on the call stack.
            componentGraveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void EngineCore::FlushDestroys() {
    // Destroying can queue more destroys (OnDestroy of one object destroying another): drain until empty.
    while (!destroyQueue.empty() || !destroyComponentQueue.empty()) {
        std::vector<Ref<Component>> comps;
        // Swapped out so that requests made by the callbacks land in a fresh queue, not in the
        // vector being walked. The outer loop picks them up.
        comps.swap(destroyComponentQueue);
        for (auto& r : comps) {
            if (Component* c = r.Get()) {
                DestroyNow(*c);
            }
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue);
        for (auto& r : objs) {
            if (GameObject* o = r.Get()) {
                DestroyNow(*o);
            }
        }
    }
}

void EngineCore::FreeGraveyard() {
    componentGraveyard.clear();
    std::vector<GameObject*> dead;
    dead.swap(graveyard);
    for (GameObject* o : dead) {
        delete o;
    }
}

// ---- scenes
// ----------------------------------------------------------------------------------------------------

void EngineCore::ActivateScene(const std::string& name) {
    // Copied, because the scene holding this name is erased before the listeners are told.
    const std::string previous = ActiveScene().name;
    // Everything but the persistent objects goes, with its callbacks.
    for (auto& s : scenes) {
        if (s.handle == kPersistentScene) {
            continue;
        }
        while (!s.roots.empty()) {
            GameObject* root = s.roots.back();
            DestroyNow(*root);
        }
    }
    std::erase_if(scenes, [](const SceneData& s) { return s.handle != kPersistentScene; });
    scenes.push_back({nextSceneHandle++, name, {}});
    activeScene = scenes.back().handle;
    auto it = sceneBuilders.find(name);
    if (it != sceneBuilders.end() && it->second) {
        // Building as one batch delays Awake until the builder has returned, so components can
        // find each other whatever the order of creation.
        BeginBuild();
        it->second();
        EndBuild();
    }
    // Walks a copy, so a listener may add or remove listeners. One removed during the round is
    // still called this time.
    auto listeners = sceneChanged;
    for (auto& [id, fn] : listeners) {
        if (fn) {
            fn(previous, name);
        }
    }
}

void EngineCore::AdvanceSceneLoad() {
    if (!pendingLoad) {
        return;
    }
    // The local pointer keeps the operation, and the scene name passed by reference, alive after
    // the reset. The reset comes before activation so that a load requested by the builder or a
    // listener is not wiped.
    auto op = pendingLoad;
    op->framesWaited_++;
    // An operation starting below 0.9 spends one call getting there and activates on a later one.
    // Requested in Update of frame 10, it reaches 0.9 in frame 11 and activates in frame 12 at the
    // earliest, or waits for allowSceneActivation.
    if (op->progress_ < 0.9f) {
        op->progress_ = 0.9f;
        return;
    }
    if (!op->allowSceneActivation) {
        return;
    }
    pendingLoad.reset();
    ActivateScene(op->scene_);
    op->progress_ = 1.0f;
    op->done_ = true;
}

// ---- frame
// -----------------------------------------------------------------------------------------------------

void EngineCore::ForEachService(const std::function<void(Service&)>& f) {
    // By index, because a callback may create a service and make the vector reallocate.
    for (std::size_t i = 0; i < services.size(); ++i) {
        f(*services[i].second);
    }
}

void EngineCore::Step(float dt) {
    if (dt < 0) {
        dt = 0;
    }
    ++frameCount;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    time += static_cast<double>(deltaTime);
    unscaledTime += static_cast<double>(dt);

    for (std::size_t i = 0; i < services.size(); ++i) {
        services[i].second->OnFrameStart();
    }
    AdvanceSceneLoad();

    // Fixed steps at the physics rate; a long frame runs at most a few so a stall cannot spiral.
    fixedAccumulator += static_cast<double>(deltaTime);
    int steps = 0;
    const float frameDelta = deltaTime;
    // The small tolerance stops rounding from delaying a step that is due. A 0.05 s frame at a
    // 0.02 s step runs two steps and carries about 0.01 s over.
    while (fixedAccumulator + 1e-9 >= static_cast<double>(fixedDeltaTime) && steps < 8) {
        inFixedStep = true;
        // Time::deltaTime() reads as the fixed step inside this loop; the frame's own value is put
        // back afterwards.
        deltaTime = fixedDeltaTime;
        // Components enabled during this pass lie past n and wait for a later one.
        const std::size_t n = updateList.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = updateList[i];
            // Start runs further down, so a new component gets no fixed steps in its first frame.
            if (c != nullptr && c->started_) {
                c->FixedUpdate();
            }
        }
        for (std::size_t i = 0; i < services.size(); ++i) {
            services[i].second->OnFixedStep(fixedDeltaTime);
        }
        fixedAccumulator -= static_cast<double>(fixedDeltaTime);
        ++steps;
    }
    // Time beyond the limit is dropped. At 0.02 s, eight steps cover 0.16 s, so a 0.5 s frame
    // gives up the other 0.34 s. A remainder of one step or less is kept.
    if (steps == 8 && fixedAccumulator > static_cast<double>(fixedDeltaTime)) {
        fixedAccumulator = 0;
    }
    inFixedStep = false;
    deltaTime = frameDelta;

    for (std::size_t i = 0; i < services.size(); ++i) {
        services[i].second->OnPreUpdate();
    }

    // Start runs once, just before the first Update; components enabled by a Start are started too.
    for (std::size_t i = 0; i < updateList.size(); ++i) {
        Component* c = updateList[i];
        if (c != nullptr && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
    {
        // Counted after the Start loop, so those components also get an Update this frame. One
        // first enabled during an Update has not started, so it gets no LateUpdate until the next
        // frame.
        const std::size_t n = updateList.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = updateList[i];
            if (c != nullptr && c->started_) {
                c->Update();
            }
        }
    }
    routines.RunFramePass(time, unscaledTime);
    for (std::size_t i = 0; i < services.size(); ++i) {
        services[i].second->OnPostUpdate();
    }
    {
        const std::size_t n = updateList.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = updateList[i];
            if (c != nullptr && c->started_) {
                c->LateUpdate();
            }
        }
    }
    for (std::size_t i = 0; i < services.size(); ++i) {
        services[i].second->OnPostLateUpdate();
    }
    for (std::size_t i = 0; i < services.size(); ++i) {
        services[i].second->OnRender();
    }
    routines.RunEndOfFramePass();
    // The order matters: destroying leaves holes for CompactUpdates to close, and memory goes
    // last, once no pass can still be using a dead object.
    FlushDestroys();
    CompactUpdates();
    FreeGraveyard();
    for (std::size_t i = 0; i < services.size(); ++i) {
        services[i].second->OnFrameEnd();
    }
}

void EngineCore::Reset() {
    // Objects first, so components can still reach the services while they unregister from them. An OnDestroy
    // may create objects (a manager looked up once more): keep sweeping until every scene is empty.
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            while (!scenes[i].roots.empty()) {
                any = true;
                DestroyNow(*scenes[i].roots.back());
            }
        }
        FlushDestroys();
        if (!any) {
            break;
        }
    }
    routines.Clear();
    FreeGraveyard();
    // From the back, so services with the highest Order go first.
    while (!services.empty()) {
        services.pop_back();
    }
    scenes.clear();
    scenes.push_back({kPersistentScene, "DontDestroyOnLoad", {}});
    // The handle counter is not rewound, so the handle of a scene loaded before the reset matches
    // no new scene.
    scenes.push_back({nextSceneHandle++, "", {}});
    activeScene = scenes.back().handle;
    sceneBuilders.clear();
    sceneChanged.clear();
    pendingLoad.reset();
    resources.clear();
    updateList.clear();
    updateHoles = 0;
    destroyQueue.clear();
    destroyComponentQueue.clear();
    pendingBuild.clear();
    buildDepth_ = 0;
    quitHooks.clear();
    quitSent = false;
    quitRequested = false;
    time = unscaledTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    fixedAccumulator = 0;
    frameCount = 0;
    targetFrameRate = 90;
    inFixedStep = false;
    Input::Clear();
}

// ---- Engine facade
// ---------------------------------------------------------------------------------------------

void Engine::Step(float unscaledDt) {
    EngineCore::Get().Step(unscaledDt);
}
void Engine::Reset() {
    EngineCore::Get().Reset();
}

namespace {
// Collects handles to all components first, then calls, so callbacks may change the tree freely.
// Pushing roots and children in reverse makes the stack yield them in their listed order, parents
// first. A component disabled or destroyed by an earlier callback is skipped, and new ones are not
// visited.
template <class F>
void ForEachComponent(F&& f) {
    auto& core = EngineCore::Get();
    std::vector<Ref<Component>> all;
    for (auto& s : core.scenes) {
        std::vector<GameObject*> stack(s.roots.rbegin(), s.roots.rend());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (auto& c : o->components()) {
                all.emplace_back(c.get());
            }
            const auto& kids = o->transform().children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                stack.push_back(&(*it)->gameObject());
            }
        }
    }
    for (auto& r : all) {
        if (Component* c = r.Get(); c != nullptr && c->isActiveAndEnabled()) {
            f(*c);
        }
    }
}
}  // namespace

void Engine::SendPause(bool paused) {
    ForEachComponent([&](Component& c) { c.OnApplicationPause(paused); });
    EngineCore::Get().ForEachService([&](Service& s) { s.OnApplicationPause(paused); });
}

void Engine::SendFocus(bool focused) {
    ForEachComponent([&](Component& c) { c.OnApplicationFocus(focused); });
    EngineCore::Get().ForEachService([&](Service& s) { s.OnApplicationFocus(focused); });
}

void Engine::SendQuit() {
    auto& core = EngineCore::Get();
    if (core.quitSent) {
        return;
    }
    // Set before the callbacks, so a SendQuit from inside one of them returns at once.
    core.quitSent = true;
    ForEachComponent([&](Component& c) { c.OnApplicationQuit(); });
    core.ForEachService([&](Service& s) { s.OnApplicationQuit(); });
    // Copied after the callbacks, so hooks they add still run, while a hook added by another hook
    // does not.
    auto hooks = core.quitHooks;
    for (auto& h : hooks) {
        h();
    }
}

void Engine::AddQuitHook(std::function<void()> hook) {
    EngineCore::Get().quitHooks.push_back(std::move(hook));
}
void Engine::RequestQuit() {
    EngineCore::Get().quitRequested = true;
}
bool Engine::QuitRequested() {
    return EngineCore::Get().quitRequested;
}
RoutineScheduler& Engine::Routines() {
    return EngineCore::Get().routines;
}
bool Engine::InFixedStep() {
    return EngineCore::Get().inFixedStep;
}

Service* Engine::FindServiceByType(std::type_index t) {
    // Matches the exact type a service was created under; asking for its base class does not find
    // it.
    for (auto& [type, s] : EngineCore::Get().services) {
        if (type == t) {
            return s.get();
        }
    }
    return nullptr;
}

Service& Engine::AddService(std::type_index t, std::unique_ptr<Service> s) {
    auto& list = EngineCore::Get().services;
    const int order = s->Order();
    // Keeps the list sorted by Order, with equal orders in order of creation. Among 0, 10, 10 a
    // new 5 goes second and a new 10 goes last.
    auto pos = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.second->Order() > order; });
    auto it = list.insert(pos, {t, std::move(s)});
    return *it->second;
}

// ---- Time
// ------------------------------------------------------------------------------------------------------

float Time::deltaTime() {
    return EngineCore::Get().deltaTime;
}
float Time::unscaledDeltaTime() {
    return EngineCore::Get().unscaledDeltaTime;
}
float Time::timeScale() {
    return EngineCore::Get().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so game time can stop but not run backwards. The current frame's
    // delta is already computed, so the change shows from the next Step.
    EngineCore::Get().timeScale = scale < 0 ? 0 : scale;
}
float Time::time() {
    // Float grows coarse with time: near 100000 s its steps are about 0.008 s. Use timeAsDouble
    // for differences in long sessions.
    return static_cast<float>(EngineCore::Get().time);
}
double Time::timeAsDouble() {
    return EngineCore::Get().time;
}
float Time::unscaledTime() {
    return static_cast<float>(EngineCore::Get().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return EngineCore::Get().unscaledTime;
}
float Time::fixedDeltaTime() {
    return EngineCore::Get().fixedDeltaTime;
}
int Time::frameCount() {
    return EngineCore::Get().frameCount;
}
int Time::targetFrameRate() {
    return EngineCore::Get().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    EngineCore::Get().targetFrameRate = fps;
}

// ---- SceneManager
// ----------------------------------------------------------------------------------------------

void SceneManager::Register(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder.
    EngineCore::Get().sceneBuilders[name] = std::move(builder);
}

bool SceneManager::Has(const std::string& name) {
    return EngineCore::Get().sceneBuilders.count(name) > 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto& core = EngineCore::Get();
    if (!Has(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    // One load is pending at a time; a newer request takes the place of an older one, which is
    // then no longer advanced.
    core.pendingLoad = op;
    return op;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    // Happens at once, in the middle of the caller's code. A caller outside the persistent scene
    // has been torn down when this returns, though its memory lasts until the graveyard is freed.
    EngineCore::Get().ActivateScene(name);
    return true;
}

const std::string& SceneManager::ActiveSceneName() {
    return EngineCore::Get().ActiveScene().name;
}
int SceneManager::ActiveSceneHandle() {
    return EngineCore::Get().activeScene;
}

int SceneManager::AddActiveSceneChanged(ChangedListener listener) {
    auto& core = EngineCore::Get();
    // Ids are not reused, even across Reset, so a stale id cannot remove someone else's listener.
    const int id = core.nextSceneListener++;
    core.sceneChanged.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveActiveSceneChanged(int id) {
    std::erase_if(EngineCore::Get().sceneChanged, [id](auto& e) { return e.first == id; });
}

}  // namespace engine
