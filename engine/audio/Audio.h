#pragma once
// The process's sound output. One setting decides where sound goes, made once by the app:
//
//   Silent  no device at all: nothing is opened, clips are read only for their length, and every sound is
//           still tracked (playing, paused, finished by the frame clock) and reported to AudioCapture.
//           The default, and what headless runs, tests and benchmarks use.
//   Device  SDL2_mixer on the sound device. When the device cannot be opened (as on machines without a
//           sound card) the game carries on silently through SDL's "dummy" driver, saying so in one log
//           line. A driver may be named ("disk" writes the mix to the file named by the environment
//           variable SDL_DISKAUDIOFILE, which lets a test hear what was played).
//
// The device is opened on first use (the first clip loaded or sound played), not by Configure.
#include <string>

namespace engine {

enum class AudioBackendKind { Silent, Device };

struct AudioConfig {
    AudioBackendKind backend = AudioBackendKind::Silent;
    // Device only: SDL's audio driver to use ("alsa", "pulseaudio", "disk", ...); empty: SDL's default.
    std::string driver;
    // Device only: output rate in Hz and samples per mixing buffer (smaller: less delay, more work).
    int frequency = 44100;
    int bufferSamples = 1024;
};

class Audio {
  public:
    // Chooses the output. Closes what is open (sounds stop; loaded clips stay valid and reload on their next
    // play). Called by the app at start: windowed -> Device, headless -> Silent.
    static void Configure(const AudioConfig& config);
    static const AudioConfig& Config();
    // Closes the device (sounds stop; clips stay valid). The app calls it before shutting SDL down; using
    // audio afterwards opens it again.
    static void Shutdown();

    // What actually plays: "silent", or the SDL driver in use ("alsa", "dummy", "disk", ...). Opens the
    // output if it is not open yet.
    static std::string OutputName();
    // True when sound goes to a real mixer (Device, whichever driver, "dummy" included).
    static bool UsesMixer();

    // Sounds playing right now (main clips and one-shots, paused ones included).
    static int VoicesInUse();
    // Stops every sound (Engine::Reset does this through the audio service).
    static void StopAll();
};

}  // namespace engine
