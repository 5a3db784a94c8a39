// A page buzzes the phone through the browser, where the browser can (navigator.vibrate is missing on some
// phones' browsers, and a desktop's ignores it).
#include "engine/platform/Haptics.h"

#include <emscripten/emscripten.h>

EM_JS(void, LurkVibrate, (int milliseconds), {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') {
        try {
            navigator.vibrate(milliseconds);
        } catch (e) {
        }
    }
});

namespace engine {

void PlatformVibrate(int milliseconds) {
    LurkVibrate(milliseconds);
}

}  // namespace engine
