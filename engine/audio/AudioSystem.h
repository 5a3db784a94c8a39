#pragma once
// Internal to engine/audio: the process-wide output, the clip cache and the voices. Game code uses Audio,
// AudioClip, AudioSource and AudioCapture.
//
// A voice is one sound playing (a main clip or a one-shot) on one mixer channel. The bookkeeping of voices
// (owner, scale, clock, pauses) is the same for every output; an output only starts, stops and mixes them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Object.h"

namespace engine {

// The private parts of a clip, for the system and the outputs.
struct AudioClipAccess {
    static std::unique_ptr<AudioClip> Make(std::string name, std::string path, std::string fullPath) {
        std::unique_ptr<AudioClip> c(new AudioClip());
        c->name_ = std::move(name);
        c->path_ = std::move(path);
        c->fullPath_ = std::move(fullPath);
        return c;
    }
    static const std::string& FullPath(const AudioClip& c) { return c.fullPath_; }
    static void SetLength(AudioClip& c, float seconds) { c.length_ = seconds; }
    static void*& Native(AudioClip& c) { return c.native_; }
    static void* NativeOf(const AudioClip& c) { return c.native_; }
    static unsigned& Epoch(AudioClip& c) { return c.epoch_; }
};

struct Voice {
    std::uint32_t serial = 0;  // 0: never used
    Ref<AudioSource> owner;
    bool main = false;  // the owner's main clip, not a one-shot
    bool loop = false;
    float scale = 1;
    float length = 0;
    double startedAt = 0;  // real time it would have started had it never paused
    double pausedAt = 0;
    bool userPaused = false;  // AudioSource::Pause
    bool appPaused = false;   // the application is paused
    bool stopped = true;
};

// Where voices are heard.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // "silent" or the SDL driver in use.
    virtual std::string Name() const = 0;
    virtual bool UsesMixer() const = 0;
    // Reads the clip (length, and the samples for a mixer). False with a reason when it cannot.
    virtual bool Load(AudioClip& clip, std::string& error) = 0;
    virtual void Free(AudioClip& clip) = 0;
    virtual bool Start(int channel, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
    virtual void Stop(int channel) = 0;
    // Still sounding (paused counts). `voice` is the bookkeeping of what was started there.
    virtual bool Busy(int channel, const Voice& voice, double now) const = 0;
};

class AudioSystem {
  public:
    static constexpr int kVoices = 32;

    static AudioSystem& Get();
    // False once the process is tearing the system down (static destruction).
    static bool Alive();
    ~AudioSystem();

    void Configure(const AudioConfig& config);
    const AudioConfig& Config() const { return config_; }
    AudioOutput& Output();  // opens on first use
    void Close();

    const AudioClip* LoadClip(std::string_view relativePath);

    // Starts a voice for `source`; -1 when the clip cannot play or every channel is busy.
    int StartVoice(AudioSource& source, const AudioClip& clip, bool loop, float volume, bool main,
                   float scale);
    bool VoiceAlive(int channel, std::uint32_t serial);
    Voice& VoiceAt(int channel) { return voices_[static_cast<std::size_t>(channel)]; }
    void StopVoice(int channel);
    void PauseVoice(int channel);
    void ResumeVoice(int channel);
    void SetVoiceVolume(int channel, float volume);
    // Every live voice of `source`: stop / set volume from the source's volume.
    void StopVoicesOf(const AudioSource& source);
    void UpdateVolumesOf(const AudioSource& source);
    int CountOneShotsOf(const AudioSource& source);
    double VoiceSeconds(int channel);

    void PauseForApplication(bool paused);
    void StopAll();
    int VoicesInUse();

    void Record(PlayedSound sound);
    AudioCapture*& Capture() { return capture_; }

  private:
    AudioSystem() = default;
    bool EnsureLoaded(AudioClip& clip);
    static double Now();

    AudioConfig config_;
    std::unique_ptr<AudioOutput> output_;
    unsigned epoch_ = 0;  // bumped at every opening of an output
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::array<Voice, kVoices> voices_{};
    std::uint32_t nextSerial_ = 1;
    bool appPaused_ = false;
    AudioCapture* capture_ = nullptr;
};

// The outputs (AudioOutputs.cpp). OpenMixer returns nullptr, having logged why, when neither the device nor
// the dummy driver can be opened.
std::unique_ptr<AudioOutput> MakeSilentOutput();
std::unique_ptr<AudioOutput> OpenMixer(const AudioConfig& config);

}  // namespace engine
