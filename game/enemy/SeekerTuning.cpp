/*
 * The seekers' numbers are read into one shared object on the first Get, and again on each Reload.
 * Get returns a reference to that object, so a holder of the reference sees the new values after a
 * Reload, while copied values stay as they were.
 */
#include "game/enemy/SeekerTuning.h"

#include "game/core/Tuning.h"

namespace game {

namespace {
SeekerTuning g_tuning;
bool g_loaded = false;
}  // namespace

void SeekerTuning::Reload() {
    // An untouched set of defaults supplies the fallbacks, so values from an earlier load never
    // carry over into this one.
    const SeekerTuning d;
    SeekerTuning t;
    constexpr const char* s = "seekers";
    t.moveSpeed = Tuning::Float(s, "moveSpeed", d.moveSpeed);
    t.turnSpeed = Tuning::Float(s, "turnSpeed", d.turnSpeed);
    t.catchTimeMax = Tuning::Float(s, "catchTimeMax", d.catchTimeMax);
    t.idleTimeMax = Tuning::Float(s, "idleTimeMax", d.idleTimeMax);
    t.idleTimeMaxEnemy1 = Tuning::Float(s, "idleTimeMaxEnemy1", d.idleTimeMaxEnemy1);
    t.patrolTimeMax = Tuning::Float(s, "patrolTimeMax", d.patrolTimeMax);
    t.rangeCatch = Tuning::Float(s, "rangeCatch", d.rangeCatch);
    t.rangeAngle = Tuning::Float(s, "rangeAngle", d.rangeAngle);
    t.rangeChase = Tuning::Float(s, "rangeChase", d.rangeChase);
    t.patrolRadius = Tuning::Float(s, "patrolRadius", d.patrolRadius);
    t.stoppingDistance = Tuning::Float(s, "stoppingDistance", d.stoppingDistance);
    t.lungeSeconds = Tuning::Float(s, "lungeSeconds", d.lungeSeconds);
    g_tuning = t;
    g_loaded = true;
}

const SeekerTuning& SeekerTuning::Get() {
    if (!g_loaded) {
        Reload();
    }
    return g_tuning;
}

}  // namespace game
