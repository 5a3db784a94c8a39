// Calls on the event buses, for the build's compile-fail check: with no case chosen every call is right and
// the file must build; each EVENT_CASE_… adds one wrong call that must stop the build.
#include "game/core/BigNumber.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"

namespace {

using game::BigNumber;
using game::EventManager;
using game::EventManagerWithParam;
using game::GameEvent;
using game::Listener;
using game::ListenerWith;

// Checks at compile time that an event can be raised or heard only on the bus that matches what it
// carries. The empty handlers exist so that their addresses can be bound as template arguments
// through Of. EventPayloadSnippet first makes the right calls, which set out the pairings under
// test: LEVEL_START with no argument, the key and equip events with int, LEVEL_PAUSE with bool,
// the gold event with BigNumber. The preprocessor chain after them lets in at most one wrong call.
void OnPlain() {}
void OnInt(int) {}
void OnBool(bool) {}
void OnGold(BigNumber) {}

}  // namespace

// The parameter gives one case an event the compiler cannot know; the cast to void keeps it from
// counting as unused in the other builds.
void EventPayloadSnippet(GameEvent chosenAtRunTime) {
    (void)chosenAtRunTime;
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&OnPlain>());
    EventManager::CallEvent(GameEvent::LEVEL_START);
    EventManagerWithParam<int>::AddListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&OnInt>());
    EventManagerWithParam<int>::CallEvent(GameEvent::EQUIP_CHAR, 3);
    EventManagerWithParam<bool>::RemoveListener(GameEvent::LEVEL_PAUSE, ListenerWith<bool>::Of<&OnBool>());
    EventManagerWithParam<bool>::CallEvent(GameEvent::LEVEL_PAUSE, false);
    EventManagerWithParam<BigNumber>::AddListener(GameEvent::CLAIM_GOLD_IN_GAME,
                                                  ListenerWith<BigNumber>::Of<&OnGold>());
    EventManagerWithParam<BigNumber>::CallEvent(GameEvent::CLAIM_GOLD_IN_GAME, BigNumber(5));

#if defined(EVENT_CASE_GOLD_RAISED_WITH_BOOL)
    EventManagerWithParam<bool>::CallEvent(GameEvent::CLAIM_GOLD_IN_GAME, true);
#elif defined(EVENT_CASE_PAUSE_RAISED_WITH_INT)
    EventManagerWithParam<int>::CallEvent(GameEvent::LEVEL_PAUSE, 1);
#elif defined(EVENT_CASE_KEYS_HEARD_AS_GOLD)
    EventManagerWithParam<BigNumber>::AddListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                                  ListenerWith<BigNumber>::Of<&OnGold>());
#elif defined(EVENT_CASE_GOLD_UNHEARD_AS_INT)
    EventManagerWithParam<int>::RemoveListener(GameEvent::CLAIM_GOLD_IN_GAME, ListenerWith<int>::Of<&OnInt>());
#elif defined(EVENT_CASE_PLAIN_EVENT_ON_ARGUMENT_BUS)
    EventManagerWithParam<int>::CallEvent(GameEvent::LEVEL_START, 1);
#elif defined(EVENT_CASE_PAYLOAD_EVENT_RAISED_PLAIN)
    EventManager::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY);
#elif defined(EVENT_CASE_PAYLOAD_EVENT_HEARD_PLAIN)
    EventManager::AddListener(GameEvent::LEVEL_PAUSE, Listener::Of<&OnPlain>());
#elif defined(EVENT_CASE_DAILY_TIMER_ON_PLAIN_BUS)
    EventManager::CallEvent(GameEvent::NOTI_DAILY_TIMEOUT);
#elif defined(EVENT_CASE_EVENT_CHOSEN_AT_RUN_TIME)
    // The type is right, but a value known only at run time cannot be matched to a bus while
    // compiling.
    EventManager::CallEvent(chosenAtRunTime);
#endif
}
