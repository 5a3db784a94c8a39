/*
 * Keeps named parameters in a small list searched from the front, each holding a bool and a
 * trigger that do not affect each other. Setting adds a missing name, while reading, resetting and
 * consuming leave the list as it is. Consuming a trigger also stamps its name and the scaled time.
 */
#include "engine/runtime/Animator.h"

#include "engine/runtime/Time.h"

namespace engine {

Animator::Param* Animator::Find(std::string_view name) {
    for (auto& p : params_) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

const Animator::Param* Animator::Find(std::string_view name) const {
    for (const auto& p : params_) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

// The reference lasts only until the next new name, since push_back may move the list.
Animator::Param& Animator::Get(std::string_view name) {
    if (Param* p = Find(name)) {
        return *p;
    }
    params_.push_back({std::string(name), false, false});
    return params_.back();
}

void Animator::SetBool(std::string_view name, bool value) {
    Get(name).value = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    return p != nullptr && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    Get(name).trigger = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Find(name)) {
        p->trigger = false;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = Find(name);
    return p != nullptr && p->trigger;
}

bool Animator::ConsumeTrigger(std::string_view name) {
    Param* p = Find(name);
    if (p == nullptr || !p->trigger) {
        return false;
    }
    p->trigger = false;
    lastTrigger_ = p->name;
    lastTriggerTime_ = Time::timeAsDouble();
    return true;
}

// Zero also means consumed this very frame; lastTrigger() tells the two cases apart.
float Animator::secondsSinceTrigger() const {
    return lastTrigger_.empty() ? 0.0f : static_cast<float>(Time::timeAsDouble() - lastTriggerTime_);
}

}  // namespace engine
