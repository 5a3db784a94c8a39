/*
 * Sentry and guard numbers are read from the tuning file on first request and kept in two
 * file-level objects. Both getters share g_loaded, so whichever is called first loads both sets.
 */
#include "game/enemy/PatrolTuning.h"

#include "game/core/Tuning.h"

namespace game {

namespace {
SentryTuning g_sentry;
GuardTuning g_guard;
bool g_loaded = false;

// The value already in v serves as the fallback, so one reader suits both kinds: without a
// viewRadius key a sentry keeps 4 and a guard 3.5.
void ReadView(const char* section, PatrolViewTuning& v) {
    v.viewRadius = Tuning::Float(section, "viewRadius", v.viewRadius);
    v.viewAngle = Tuning::Float(section, "viewAngle", v.viewAngle);
    v.meshResolution = Tuning::Float(section, "meshResolution", v.meshResolution);
    v.edgeResolveIterations = Tuning::Int(section, "edgeResolveIterations", v.edgeResolveIterations);
    v.edgeDstThreshold = Tuning::Float(section, "edgeDstThreshold", v.edgeDstThreshold);
    v.opacity = Tuning::Float(section, "opacity", v.opacity);
    v.edgeWidth = Tuning::Float(section, "edgeWidth", v.edgeWidth);
    v.edgeShade = Tuning::Float(section, "edgeShade", v.edgeShade);
}
}  // namespace

// Starts from fresh defaults, so a key gone from the file returns to its default instead of
// keeping the last value read.
void PatrolTuning::Reload() {
    SentryTuning s;
    ReadView("sentries", s.view);
    s.turnSpeed = Tuning::Float("sentries", "turnSpeed", s.turnSpeed);
    s.blendRate = Tuning::Float("sentries", "blendRate", s.blendRate);
    GuardTuning g;
    ReadView("guards", g.view);
    g.speed = Tuning::Float("guards", "speed", g.speed);
    g_sentry = s;
    g_guard = g;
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
