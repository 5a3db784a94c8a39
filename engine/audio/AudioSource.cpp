/*
 * Turns a component's play, pause and volume requests into voices held by the shared AudioSystem.
 * The source remembers only its main clip's voice, as a channel plus a serial number, because a
 * channel is reused once its sound ends. One-shots are not remembered here; the system finds them
 * by their owner. Requests check AudioSystem::Alive first, so a source that outlives the system
 * during process exit does nothing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

float AudioSource::Effective(float scale) const {
    // Muting changes only what is sent to the output; volume_ is kept, so unmuting restores it.
    return mute_ ? 0.0f : volume_ * scale;
}

void AudioSource::Awake() {
    // The service carries application pauses to the sounds and stops them when the engine resets.
    Engine::GetService<AudioService>();
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSystem::Alive()) {
        AudioSystem::Get().UpdateVolumesOf(*this);
    }
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (AudioSystem::Alive()) {
        AudioSystem::Get().UpdateVolumesOf(*this);
    }
}

void AudioSource::Play() {
    if (clip_ == nullptr) {
        LogWarning("AudioSource: no clip to play on " + gameObject().name());
        return;
    }
    if (!AudioSystem::Alive()) {
        return;
    }
    AudioSystem& sys = AudioSystem::Get();
    // Only the main voice is cut; one-shots already sounding carry on.
    if (sys.VoiceAlive(mainVoice_, mainSerial_)) {
        sys.StopVoice(mainVoice_);
    }
    paused_ = false;
    // Recorded before the voice starts, so a capture also sees sounds dropped for want of a free
    // channel.
    sys.Record({clip_->name(), clip_->path(), Ref<AudioSource>(this), volume_, 1.0f, false, loop_, mute_,
                Time::frameCount()});
    mainVoice_ = sys.StartVoice(*this, *clip_, loop_, Effective(1), true, 1);
    mainSerial_ = mainVoice_ >= 0 ? sys.VoiceAt(mainVoice_).serial : 0;
}

void AudioSource::Pause() {
    if (!AudioSystem::Alive()) {
        return;
    }
    AudioSystem& sys = AudioSystem::Get();
    // paused_ is set only for a live voice, so pausing a finished clip leaves no stale paused
    // state.
    if (!paused_ && sys.VoiceAlive(mainVoice_, mainSerial_)) {
        sys.PauseVoice(mainVoice_);
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    if (!AudioSystem::Alive()) {
        return;
    }
    AudioSystem& sys = AudioSystem::Get();
    if (paused_ && sys.VoiceAlive(mainVoice_, mainSerial_)) {
        sys.ResumeVoice(mainVoice_);
    }
    paused_ = false;
}

void AudioSource::Stop() {
    paused_ = false;
    mainVoice_ = -1;
    mainSerial_ = 0;
    if (AudioSystem::Alive()) {
        // Matches voices by owner, so the main voice is stopped too although its channel was just
        // forgotten.
        AudioSystem::Get().StopVoicesOf(*this);
    }
}

bool AudioSource::isPlaying() const {
    // A clip held only by an application pause still counts as playing, since paused_ records just
    // the source's own Pause.
    return !paused_ && AudioSystem::Alive() && AudioSystem::Get().VoiceAlive(mainVoice_, mainSerial_);
}

bool AudioSource::isPaused() const {
    return paused_ && AudioSystem::Alive() && AudioSystem::Get().VoiceAlive(mainVoice_, mainSerial_);
}

float AudioSource::time() const {
    if (!AudioSystem::Alive() || !AudioSystem::Get().VoiceAlive(mainVoice_, mainSerial_)) {
        return 0;
    }
    return static_cast<float>(AudioSystem::Get().VoiceSeconds(mainVoice_));
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    if (clip == nullptr) {
        LogWarning("AudioSource: no clip given to PlayOneShot on " + gameObject().name());
        return;
    }
    if (!AudioSystem::Alive()) {
        return;
    }
    const float scale = std::max(0.0f, volumeScale);
    AudioSystem& sys = AudioSystem::Get();
    // With volume 0.5 and scale 3 the record says 1.5, while the mixer limits what is heard to 1.
    sys.Record({clip->name(), clip->path(), Ref<AudioSource>(this), volume_ * scale, scale, true, false,
                mute_, Time::frameCount()});
    sys.StartVoice(*this, *clip, false, Effective(scale), false, scale);
}

int AudioSource::playingOneShots() const {
    return AudioSystem::Alive() ? AudioSystem::Get().CountOneShotsOf(*this) : 0;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
