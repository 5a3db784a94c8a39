/*
 * Passes each start-of-frame call on to the current ad network, looked up anew every time, with
 * unscaled time.
 */
#include "engine/platform/AdService.h"

#include "engine/platform/AdNetwork.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"

namespace engine {

void AdService::OnFrameStart() {
    AdNetwork::Current().Update(Time::unscaledTimeAsDouble());
}

void AdService::Ensure() {
    Engine::GetService<AdService>();
}

}  // namespace engine
