#pragma once
// The text-keyed bus: names → listeners that take no argument. Only the daily timer talks on it (the names
// are in ConfigKeys). It is a component, so it lives as long as its object; the persistent manager root
// carries it.
//
// Each name holds one callback, a list of listeners called in the order they were added. A raise calls the
// callback as it stood when the raise began: listeners added or removed by a listener take effect from the
// next raise.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "game/core/Listener.h"

namespace game {

class EventManager2 : public engine::Component {
  public:
    // The bus in use: the one found before while its object lives, else the first active one in the loaded
    // scenes, whose table is then made. Never creates one: nullptr when no scene carries it.
    static EventManager2* instance();

    // Adds the listener to the name's callback (an equal listener already there makes it run twice). Without
    // a bus in any scene there is nowhere to keep it: it is dropped, with a log line.
    static void StartListening(std::string_view name, Listener listener);
    // Removes one equal listener (the last added) from the name's callback. Does nothing, and does not search
    // the scenes, when no bus has been found yet or the one found is gone.
    static void StopListening(std::string_view name, Listener listener);
    // Runs the name's listeners; a name nobody listens to, or no bus, does nothing.
    static void TriggerEvent(std::string_view name);

    // Makes the (empty) table if there is none yet.
    void Init();

  private:
    using Callback = std::shared_ptr<const std::vector<Listener>>;
    struct Entry {
        std::string name;
        Callback callback;  // replaced, never changed in place, so a running raise keeps its own list
    };

    Entry* Find(std::string_view name);

    std::vector<Entry> eventDictionary;
    bool initialized_ = false;

    static inline engine::Ref<EventManager2> eventManager;
};

}  // namespace game
