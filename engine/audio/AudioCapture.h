#pragma once
// What the game asked to play, for tests: while an AudioCapture is alive, every Play and PlayOneShot of
// every AudioSource is recorded, whatever the output (silent or a device). Captures nest; the innermost one
// records.
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Object.h"

namespace engine {

class AudioSource;

struct PlayedSound {
    std::string clip;  // the clip's name ("gold")
    std::string path;  // as loaded ("audio/gold.ogg")
    Ref<AudioSource> source;
    // The sound's own volume when it started: the source's volume times the one-shot's scale (not limited to
    // 1 here; the mixer plays at most full volume).
    float volume = 0;
    float volumeScale = 1;  // 1 for Play
    bool oneShot = false;
    bool loop = false;
    bool muted = false;  // the source was muted: nothing was heard
    int frame = 0;       // Time::frameCount() when it started
};

class AudioCapture {
  public:
    AudioCapture();
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    const std::vector<PlayedSound>& Plays() const { return plays_; }
    // How many plays of the clip with this name.
    int Count(std::string_view clipName) const;
    void Clear() { plays_.clear(); }

  private:
    friend class AudioSystem;
    std::vector<PlayedSound> plays_;
    AudioCapture* previous_;
};

}  // namespace engine
