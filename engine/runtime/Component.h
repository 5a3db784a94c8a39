#pragma once
// A component is game logic attached to a scene object. The engine calls its lifecycle operations at fixed
// moments:
//
//   Awake       once in its life, when its object is first active in hierarchy (at once if it already is)
//   OnEnable    each time it becomes enabled while its object is active in hierarchy
//   Start       once, just before its first Update, in a frame in which it is enabled
//   FixedUpdate every fixed step (physics rate), before the frame's updates
//   Update      every frame, in order of enabling
//   LateUpdate  every frame, after all updates and the normal-phase tweens
//   OnDisable   each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy   when destroyed, if it was ever awake
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit: application events
#include <vector>

#include "engine/runtime/Contract.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  public:
    ~Component() override = default;

    GameObject& gameObject() const {
        LURK_EXPECT(owner_ != nullptr, "a component used before it is attached to a scene object");
        return *owner_;
    }
    Transform& transform() const;

    // A disabled component gets no updates and no OnEnable; its routines keep running.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in hierarchy.
    bool isActiveAndEnabled() const { return enableCalled_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Runs the routine until its first wait, then from the frame loop. Refused (logged, empty id) when the
    // object is not active in hierarchy.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class EngineCore;
    friend class RoutineScheduler;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool destroying_ = false;
    int routineCount_ = 0;
    int updateIndex_ = -1;  // position in the engine's update list while enabled
};

}  // namespace engine
