#pragma once
// Animation parameters: bools and triggers by name, read by whatever poses the model (the game's characters
// pose their parts procedurally from these). A trigger stays set until a pose consumes it or it is reset.
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Component.h"

namespace engine {

class Animator : public Component {
  public:
    void SetBool(std::string_view name, bool value);
    // False for a parameter never set.
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // True once per SetTrigger: clears the trigger as it reports it.
    bool ConsumeTrigger(std::string_view name);
    // The trigger consumed last and seconds (scaled) since then; empty before any.
    const std::string& lastTrigger() const { return lastTrigger_; }
    float secondsSinceTrigger() const;
    // Playback speed for the poses (1 = normal; 0 freezes them).
    float speed = 1.0f;

  private:
    struct Param {
        std::string name;
        bool value = false;
        bool trigger = false;
    };
    Param* Find(std::string_view name);
    const Param* Find(std::string_view name) const;
    Param& Get(std::string_view name);
    std::vector<Param> params_;
    std::string lastTrigger_;
    double lastTriggerTime_ = 0;
};

}  // namespace engine
