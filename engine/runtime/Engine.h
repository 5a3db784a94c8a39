#pragma once
// The frame loop and the process-wide engine state. The window loop (or the headless driver, or a test) calls
// Step once per frame; everything the game does happens inside it, on this one thread.
#include <functional>
#include <memory>
#include <typeindex>

#include "engine/runtime/Service.h"

namespace engine {

class RoutineScheduler;

class Engine {
  public:
    // Runs one frame that took `unscaledDt` real seconds (see Service.h for the order inside a frame).
    static void Step(float unscaledDt);
    // Destroys every object (running their OnDisable/OnDestroy), every service, scene, template and routine,
    // and restarts time. Handles taken before read as absent afterwards. Tests call it between cases.
    static void Reset();

    // Application events from the platform: paused/resumed, focus gained/lost, quitting.
    static void SendPause(bool paused);
    static void SendFocus(bool focused);
    // Runs OnApplicationQuit on every component and service, then the quit hooks (once).
    static void SendQuit();
    // Functions run after OnApplicationQuit; for flushing what must not be lost.
    static void AddQuitHook(std::function<void()> hook);

    // Asks the driver to stop after this frame (the game's own quit button).
    static void RequestQuit();
    static bool QuitRequested();

    // The service of type S, created on first use.
    template <class S>
    static S& GetService() {
        if (Service* s = FindServiceByType(typeid(S))) {
            return static_cast<S&>(*s);
        }
        return static_cast<S&>(AddService(typeid(S), std::make_unique<S>()));
    }
    // The service of type S if it exists.
    template <class S>
    static S* FindService() {
        return static_cast<S*>(FindServiceByType(typeid(S)));
    }

    static RoutineScheduler& Routines();
    // Whether the current code runs inside a fixed step.
    static bool InFixedStep();

  private:
    static Service* FindServiceByType(std::type_index t);
    static Service& AddService(std::type_index t, std::unique_ptr<Service> s);
};

}  // namespace engine
