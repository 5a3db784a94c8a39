/*
 * Files on disk need no mirroring, so only Mount acts, by calling ready.
 */
#include "engine/platform/PersistentFolder.h"

namespace engine {

void PersistentFolder::Mount(const std::string& /*folder*/, std::function<void()> ready) {
    ready();
}

void PersistentFolder::Changed() {}

void PersistentFolder::SayWhenStored() {}

}  // namespace engine
