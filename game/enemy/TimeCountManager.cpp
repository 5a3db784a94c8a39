/*
 * TimePassed takes two stored moments off the present time; Start and Pause each overwrite one and
 * leave the other.
 */
#include "game/enemy/TimeCountManager.h"

#include "engine/runtime/Time.h"

namespace game {

float TimeCountManager::TimePassed() const {
    return engine::Time::time() - m_fStartTime - m_fPauseTime;
}

void TimeCountManager::Start() {
    m_fStartTime = engine::Time::time();
}

void TimeCountManager::Pause() {
    m_fPauseTime = engine::Time::time();
}

}  // namespace game
