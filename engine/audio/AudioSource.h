#pragma once
// Plays clips from a scene object: one main clip (Play, Pause, UnPause, Stop; looped for music) and any
// number of one-shots on top (effects). Sounds are not placed in space.
//
// One-shots follow the source: their volume is the source's volume times their scale, also when the
// source's volume changes while they play, and Stop cuts them as well as the main clip. Disabling or
// destroying the source stops everything it plays. The application being paused pauses every sound until
// it resumes; the game's time scale does not touch sound.
#include <cstdint>

#include "engine/runtime/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
  public:
    // The main clip (nullptr: none).
    const AudioClip* clip() const { return clip_; }
    void SetClip(const AudioClip* clip) { clip_ = clip; }
    // 0-1 (clamped). Applies at once to everything the source plays.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // The main clip starts over when it ends. Takes effect at the next Play.
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Silences everything the source plays (it keeps playing unheard).
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Plays the main clip from its start (again, if it was playing). Without a clip: a log line.
    void Play();
    // Holds the main clip where it is / carries on from there. UnPause without a paused clip does nothing.
    void Pause();
    void UnPause();
    // Stops the main clip and every one-shot of this source.
    void Stop();
    // The main clip is playing (not paused, not finished).
    bool isPlaying() const;
    // The main clip is paused.
    bool isPaused() const;
    // Seconds into the main clip (by the frame clock's real time; 0 when stopped).
    float time() const;

    // Plays `clip` once on top of whatever plays, at volume() x volumeScale (the mixer plays at most full
    // volume). A null clip: a log line.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);
    // One-shots of this source still sounding.
    int playingOneShots() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    float Effective(float scale) const;

    const AudioClip* clip_ = nullptr;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    // The main clip's voice, and the clock of its play.
    int mainVoice_ = -1;
    std::uint32_t mainSerial_ = 0;
    bool paused_ = false;
    double startedAt_ = 0;  // real time the clip would have started had it never paused
    double pausedAt_ = 0;
    float mainLength_ = 0;
    bool mainLoops_ = false;
};

}  // namespace engine
