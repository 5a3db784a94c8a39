/*
 * Loads the seeker tuning on first use and returns the same kept copy until Reload overwrites it.
 */
#include "game/enemy/SeekerTuning.h"

namespace game {

namespace {
SeekerTuning g_tuning;
bool g_loaded = false;
}  // namespace

void SeekerTuning::Reload() {
    g_tuning = kSeekerTuning.Load();
    g_loaded = true;
}

const SeekerTuning& SeekerTuning::Get() {
    if (!g_loaded) {
        Reload();
    }
    return g_tuning;
}

}  // namespace game
