// The data folder on a desktop is a real folder: it is there at once and every write already lands on disk.
#include "engine/platform/PersistentFolder.h"

namespace engine {

void PersistentFolder::Mount(const std::string& /*folder*/, std::function<void()> ready) {
    ready();
}

void PersistentFolder::Changed() {}

void PersistentFolder::SayWhenStored() {}

}  // namespace engine
