/*
 * Loads the sentry and guard tables together on the first request for either, then returns
 * references to kept copies that Reload overwrites in place.
 */
#include "game/enemy/PatrolTuning.h"

namespace game {

namespace {
SentryTuning g_sentry;
GuardTuning g_guard;
bool g_loaded = false;
}  // namespace

void PatrolTuning::Reload() {
    g_sentry = kSentryTuning.Load();
    g_guard = kGuardTuning.Load();
    g_loaded = true;
}

const SentryTuning& PatrolTuning::Sentry() {
    if (!g_loaded) {
        Reload();
    }
    return g_sentry;
}

const GuardTuning& PatrolTuning::Guard() {
    if (!g_loaded) {
        Reload();
    }
    return g_guard;
}

}  // namespace game
