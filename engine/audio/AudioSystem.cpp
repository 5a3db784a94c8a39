/*
 * Keeps one table of voices and one cache of clips, and drives whichever output is open. A play
 * request loads the clip if needed, takes the first channel that is not busy and fills in its
 * voice record; later calls reach that voice by channel and serial, or by owner. The output opens
 * on first use, and every opening raises an epoch number that makes clips reload before they next
 * play. Voice times come from the unscaled frame clock, also with a mixer. The public Audio,
 * AudioClip, AudioCapture and AudioService classes are thin fronts over this one object.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioService.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Resources.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {
bool g_tornDown = false;  // set when the process's static destruction has reached the system
}  // namespace

// ---- AudioSystem

AudioSystem& AudioSystem::Get() {
    // Built on the first call. After static destruction the reference would point at a dead
    // object, which is what Alive lets callers rule out.
    static AudioSystem system;
    return system;
}

bool AudioSystem::Alive() {
    return !g_tornDown;
}

AudioSystem::~AudioSystem() {
    // Closing comes first, while the clips and voices it walks through still exist; members are
    // destroyed only after this body.
    Close();
    g_tornDown = true;
}

double AudioSystem::Now() {
    // Unscaled, so slowing or stopping game time does not stretch a sound's length.
    return Time::unscaledTimeAsDouble();
}

void AudioSystem::Configure(const AudioConfig& config) {
    // The old output closes under its old settings; the new ones take effect when Output next
    // opens.
    Close();
    config_ = config;
}

AudioOutput& AudioSystem::Output() {
    if (!output_) {
        if (config_.backend == AudioBackendKind::Device) {
            output_ = OpenMixer(config_);
        }
        // Reached for the Silent setting and also when OpenMixer returned null, so callers always
        // get a usable output.
        if (!output_) {
            output_ = MakeSilentOutput();
        }
        // Clips loaded for an earlier output now carry an older number, which EnsureLoaded takes
        // as not loaded.
        ++epoch_;
    }
    return *output_;
}

void AudioSystem::Close() {
    if (!output_) {
        return;
    }
    for (int c = 0; c < kVoices; ++c) {
        if (!voices_[static_cast<std::size_t>(c)].stopped) {
            output_->Stop(c);
        }
        voices_[static_cast<std::size_t>(c)] = Voice{};
    }
    // Clips stay (handed-out pointers must hold); only the output's copy of their samples goes.
    for (auto& [path, clip] : clips_) {
        // Must come before the reset below: sample buffers belong to the mixer, which has to be
        // open while they are freed.
        output_->Free(*clip);
    }
    output_.reset();  // a mixer closes with its output
    appPaused_ = false;
}

bool AudioSystem::EnsureLoaded(AudioClip& clip) {
    // Called before the epochs are compared, because opening the output changes epoch_. The other
    // way round, a clip from a closed output could pass as loaded.
    AudioOutput& out = Output();
    if (AudioClipAccess::Epoch(clip) == epoch_) {
        return true;
    }
    std::string error;
    if (!out.Load(clip, error)) {
        LogWarning("Audio: cannot load " + clip.path() + ": " + error);
        return false;
    }
    AudioClipAccess::Epoch(clip) = epoch_;
    return true;
}

const AudioClip* AudioSystem::LoadClip(std::string_view relativePath) {
    std::string full = Resources::AssetPath(relativePath);
    // The full path is the key, so repeated loads give the same object.
    if (auto it = clips_.find(full); it != clips_.end()) {
        return it->second.get();
    }
    std::string rel(relativePath);
    std::unique_ptr<AudioClip> clip =
        AudioClipAccess::Make(std::filesystem::path(rel).stem().string(), rel, full);
    // A failed clip is not cached, so a later call tries the file again.
    if (!EnsureLoaded(*clip)) {
        return nullptr;
    }
    AudioClip* raw = clip.get();
    // The map holds pointers, so clips stay at one address as it grows. The raw pointer is taken
    // first because the move empties `clip`.
    clips_.emplace(std::move(full), std::move(clip));
    return raw;
}

int AudioSystem::StartVoice(AudioSource& source, const AudioClip& clip, bool loop, float volume, bool main,
                            float scale) {
    // Callers hold clips as const, but reloading after a reopened output has to replace the
    // samples, length and epoch.
    auto& mutableClip = const_cast<AudioClip&>(clip);
    if (!EnsureLoaded(mutableClip)) {
        return -1;
    }
    AudioOutput& out = Output();
    const double now = Now();
    for (int c = 0; c < kVoices; ++c) {
        Voice& v = voices_[static_cast<std::size_t>(c)];
        // Busy also turns false when a sound ends by itself, so finished voices are reused without
        // having been marked stopped.
        if (out.Busy(c, v, now)) {
            continue;
        }
        if (!out.Start(c, clip, loop, volume)) {
            return -1;
        }
        v.serial = nextSerial_++;
        // Zero is skipped on wrap-around because AudioSource stores it for no voice.
        if (nextSerial_ == 0) {
            nextSerial_ = 1;
        }
        v.owner = Ref<AudioSource>(&source);
        v.main = main;
        v.loop = loop;
        v.scale = scale;
        v.length = clip.length();
        v.startedAt = now;
        // Matters when the sound starts during an application pause: started at 20 and resumed at
        // 25, its start moves to 25 and it has played 0 seconds.
        v.pausedAt = now;
        v.userPaused = false;
        v.appPaused = false;
        v.stopped = false;
        if (appPaused_) {
            // Started while the application is paused: it waits with the rest.
            out.Pause(c);
            v.appPaused = true;
        }
        return c;
    }
    return -1;  // every channel busy: this sound is dropped
}

bool AudioSystem::VoiceAlive(int channel, std::uint32_t serial) {
    if (channel < 0 || channel >= kVoices || !output_) {
        return false;
    }
    const Voice& v = voices_[static_cast<std::size_t>(channel)];
    // The serial tells this play from a later one on the same channel; Busy tells whether it is
    // still going.
    return v.serial == serial && output_->Busy(channel, v, Now());
}

void AudioSystem::StopVoice(int channel) {
    Voice& v = VoiceAt(channel);
    if (output_ && !v.stopped) {
        output_->Stop(channel);
    }
    v.stopped = true;
    // Without an owner the voice no longer matches its source in the per-source searches.
    v.owner.Reset();
}

// Needs an open output, which callers establish by checking VoiceAlive first.
void AudioSystem::PauseVoice(int channel) {
    Voice& v = VoiceAt(channel);
    if (v.userPaused) {
        return;
    }
    if (!v.appPaused) {
        output_->Pause(channel);
        v.pausedAt = Now();
    }
    v.userPaused = true;
}

void AudioSystem::ResumeVoice(int channel) {
    Voice& v = VoiceAt(channel);
    if (!v.userPaused) {
        return;
    }
    v.userPaused = false;
    if (!v.appPaused) {
        output_->Resume(channel);
        // Moves the start forward by the time spent paused: started at 10, paused at 12 and
        // resumed at 15, it now starts at 13 and stands at 2 seconds.
        v.startedAt += Now() - v.pausedAt;
    }
}

void AudioSystem::SetVoiceVolume(int channel, float volume) {
    if (output_) {
        output_->SetVolume(channel, volume);
    }
}

void AudioSystem::StopVoicesOf(const AudioSource& source) {
    if (!output_) {
        return;
    }
    for (int c = 0; c < kVoices; ++c) {
        Voice& v = voices_[static_cast<std::size_t>(c)];
        if (!v.stopped && v.owner.Get() == &source) {
            StopVoice(c);
        }
    }
}

void AudioSystem::UpdateVolumesOf(const AudioSource& source) {
    if (!output_) {
        return;
    }
    for (int c = 0; c < kVoices; ++c) {
        Voice& v = voices_[static_cast<std::size_t>(c)];
        if (!v.stopped && v.owner.Get() == &source) {
            // The main clip has no scale of its own; one-shots keep the scale they were started
            // with.
            output_->SetVolume(c, source.Effective(v.main ? 1.0f : v.scale));
        }
    }
}

int AudioSystem::CountOneShotsOf(const AudioSource& source) {
    if (!output_) {
        return 0;
    }
    int n = 0;
    const double now = Now();
    for (int c = 0; c < kVoices; ++c) {
        const Voice& v = voices_[static_cast<std::size_t>(c)];
        // The Busy test is needed because a one-shot that ended by itself keeps its owner until
        // the channel is reused.
        if (!v.main && v.owner.Get() == &source && output_->Busy(c, v, now)) {
            ++n;
        }
    }
    return n;
}

double AudioSystem::VoiceSeconds(int channel) {
    const Voice& v = VoiceAt(channel);
    // A paused voice is measured up to the moment it was paused, so its time stands still.
    const double until = (v.userPaused || v.appPaused) ? v.pausedAt : Now();
    double t = std::max(0.0, until - v.startedAt);
    if (v.length > 0) {
        // At 10 seconds into a 4-second clip, a loop reports 2 and a single play reports 4. With
        // an unknown length the elapsed time is returned as it is.
        t = v.loop ? std::fmod(t, static_cast<double>(v.length)) : std::min(t, static_cast<double>(v.length));
    }
    return t;
}

void AudioSystem::PauseForApplication(bool paused) {
    // A repeated pause must not overwrite pausedAt, or the time already spent paused would count
    // as played.
    if (paused == appPaused_) {
        return;
    }
    // Set even with no output open, so a sound started later in the pause is held by StartVoice.
    appPaused_ = paused;
    if (!output_) {
        return;
    }
    const double now = Now();
    for (int c = 0; c < kVoices; ++c) {
        Voice& v = voices_[static_cast<std::size_t>(c)];
        if (v.stopped || v.userPaused) {
            continue;  // what the game paused itself stays paused after the application resumes
        }
        if (paused) {
            if (output_->Busy(c, v, now)) {
                output_->Pause(c);
                v.pausedAt = now;
                v.appPaused = true;
            }
        } else if (v.appPaused) {
            output_->Resume(c);
            v.startedAt += now - v.pausedAt;
            v.appPaused = false;
        }
    }
}

void AudioSystem::StopAll() {
    if (!output_) {
        return;
    }
    for (int c = 0; c < kVoices; ++c) {
        StopVoice(c);
    }
    // Sounds started after this play at once instead of being held.
    appPaused_ = false;
}

int AudioSystem::VoicesInUse() {
    if (!output_) {
        return 0;
    }
    int n = 0;
    const double now = Now();
    for (int c = 0; c < kVoices; ++c) {
        if (output_->Busy(c, voices_[static_cast<std::size_t>(c)], now)) {
            ++n;
        }
    }
    return n;
}

void AudioSystem::Record(PlayedSound sound) {
    // Only the innermost capture gets the sound; the ones it nests in see nothing until it is
    // gone.
    if (capture_ != nullptr) {
        capture_->plays_.push_back(std::move(sound));
    }
}

// ---- Audio

void Audio::Configure(const AudioConfig& config) {
    if (AudioSystem::Alive()) {
        AudioSystem::Get().Configure(config);
    }
}

const AudioConfig& Audio::Config() {
    return AudioSystem::Get().Config();
}

void Audio::Shutdown() {
    if (AudioSystem::Alive()) {
        AudioSystem::Get().Close();
    }
}

std::string Audio::OutputName() {
    // Asking for the name opens the output, since the driver in use is known only then.
    return AudioSystem::Get().Output().Name();
}

bool Audio::UsesMixer() {
    return AudioSystem::Get().Output().UsesMixer();
}

int Audio::VoicesInUse() {
    return AudioSystem::Alive() ? AudioSystem::Get().VoicesInUse() : 0;
}

void Audio::StopAll() {
    if (AudioSystem::Alive()) {
        AudioSystem::Get().StopAll();
    }
}

// ---- AudioClip

AudioClip::~AudioClip() = default;

const AudioClip* AudioClip::Load(std::string_view relativePath) {
    if (!AudioSystem::Alive()) {
        return nullptr;
    }
    return AudioSystem::Get().LoadClip(relativePath);
}

// ---- AudioCapture

AudioCapture::AudioCapture() {
    // Captures form a stack linked through previous_, so they must be destroyed in the reverse
    // order of their creation; scoped locals do this naturally.
    AudioCapture*& top = AudioSystem::Get().Capture();
    previous_ = top;
    top = this;
}

AudioCapture::~AudioCapture() {
    if (AudioSystem::Alive()) {
        AudioSystem::Get().Capture() = previous_;
    }
}

int AudioCapture::Count(std::string_view clipName) const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(),
                                          [&](const PlayedSound& p) { return p.clip == clipName; }));
}

// ---- AudioService

AudioService::~AudioService() {
    Audio::StopAll();
}

void AudioService::OnApplicationPause(bool paused) {
    if (AudioSystem::Alive()) {
        AudioSystem::Get().PauseForApplication(paused);
    }
}

}  // namespace engine
