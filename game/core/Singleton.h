#pragma once
// Base of the one-per-game managers (SoundManager, UIManager, ...): Instance() finds the manager in the
// loaded scenes, or creates it on a new object named after the type and kept across scene loads.
//
//   class SoundManager : public Singleton<SoundManager> { ... };
//   SoundManager::Instance()->PlayClick();
//
// The object's name is the class's own name; a class may choose another with
// `static constexpr std::string_view kSingletonName = "...";`.
#include <string>
#include <string_view>

#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "game/core/TypeName.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
  public:
    // The manager: the one found earlier while its object lives, else the first active one in the loaded
    // scenes (left where it is), else a new one that survives scene loads. nullptr only if a new one
    // destroyed itself.
    static T* Instance() {
        if (T* found = instance.Get()) {
            return found;
        }
        instance = engine::FindObjectOfType<T>();
        if (!instance) {
            engine::GameObject* object = engine::GameObject::Create(std::string(ObjectName()));
            instance = object->AddComponent<T>();
            if (T* created = instance.Get()) {
                engine::DontDestroyOnLoad(&created->gameObject());
            }
        }
        return instance.Get();
    }

    // Name given to an object created by Instance().
    static constexpr std::string_view ObjectName() {
        if constexpr (requires { T::kSingletonName; }) {
            return T::kSingletonName;
        } else {
            return TypeName<T>();
        }
    }

  protected:
    Singleton() = default;

  private:
    // Reads as absent once the object is destroyed (for example with the scene it lived in).
    static inline engine::Ref<T> instance;
};

}  // namespace game
