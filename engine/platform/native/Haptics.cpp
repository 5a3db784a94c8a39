// A desktop has nothing to buzz.
#include "engine/platform/Haptics.h"

namespace engine {

void PlatformVibrate(int /*milliseconds*/) {}

}  // namespace engine
