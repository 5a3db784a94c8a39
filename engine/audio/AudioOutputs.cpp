// The two outputs: silent bookkeeping, and SDL2_mixer on a device (or SDL's dummy driver when there is none).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

std::string Extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Seconds of an Ogg Vorbis file without decoding it: the last page's granule position (samples) over the
// rate in the identification header. Negative when the file is not one.
double OggVorbisSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty string here, so it fails the marker checks below
    // and returns -1 like a file of another format.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t id = bytes.find("\x01vorbis");
    const std::size_t last = bytes.rfind("OggS");
    // The bounds cover the furthest bytes read below: the rate ends at id + 15 and the granule
    // position at last + 13.
    if (id == std::string::npos || last == std::string::npos || id + 16 > bytes.size() ||
        last + 14 > bytes.size()) {
        return -1;
    }
    const auto byte = [&](std::size_t at) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at]));
    };
    std::uint64_t rate = 0;
    // The rate is little-endian and sits 12 bytes past the marker's start (7 of marker, 4 of
    // version, 1 of channel count). Reading from the top byte down, 44 AC 00 00 becomes 0xAC44, or
    // 44100.
    for (int i = 3; i >= 0; --i) {
        rate = rate << 8 | byte(id + 12 + static_cast<std::size_t>(i));
    }
    std::uint64_t samples = 0;
    // Same byte order over eight bytes. 88200 samples at 44100 Hz then give 2 seconds.
    for (int i = 7; i >= 0; --i) {
        samples = samples << 8 | byte(last + 6 + static_cast<std::size_t>(i));
    }
    return rate > 0 ? static_cast<double>(samples) / static_cast<double>(rate) : -1;
}

// ---- Silent: every voice lasts its clip's length on the frame clock, and nothing is heard.

class SilentOutput final : public AudioOutput {
  public:
    std::string Name() const override { return "silent"; }
    bool UsesMixer() const override { return false; }

    bool Load(AudioClip& clip, std::string& error) override {
        const std::string& full = AudioClipAccess::FullPath(clip);
        const std::string ext = Extension(full);
        if (ext == ".wav") {
            // Only the header matters here, but SDL reads WAV files whole; they are small.
            SDL_AudioSpec wav;
            Uint8* buffer = nullptr;
            Uint32 bytes = 0;
            if (SDL_LoadWAV(full.c_str(), &wav, &buffer, &bytes) == nullptr) {
                error = SDL_GetError();
                return false;
            }
            // One frame holds a sample for every channel: 16-bit stereo is 4 bytes, so 176400
            // bytes at 44100 Hz last 1 second. The floor of one channel keeps a zero count out of
            // the divisor.
            const int frameBytes = (SDL_AUDIO_BITSIZE(wav.format) / 8) * std::max<int>(1, wav.channels);
            AudioClipAccess::SetLength(clip, wav.freq > 0 ? static_cast<float>(bytes) /
                                                                static_cast<float>(frameBytes) /
                                                                static_cast<float>(wav.freq)
                                                          : 0.0f);
            SDL_FreeWAV(buffer);
            return true;
        }
        if (ext == ".ogg") {
            const double seconds = OggVorbisSeconds(full);
            if (seconds < 0) {
                error = "not an Ogg Vorbis file";
                return false;
            }
            AudioClipAccess::SetLength(clip, static_cast<float>(seconds));
            return true;
        }
        // Other compressed files would need a decoder (and so a mixer) to know their length: it stays
        // unknown.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(full, ec)) {
            error = "no such file";
            return false;
        }
        AudioClipAccess::SetLength(clip, 0);
        return true;
    }
    void Free(AudioClip& /*clip*/) override {}
    // Success lets AudioSystem fill in the voice record, which is all that Busy works from.
    bool Start(int, const AudioClip&, bool, float) override { return true; }
    void SetVolume(int, float) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void Stop(int) override {}
    // The clock decides when a sound ends: started at 10.0 with length 0.5, it is busy at 10.4 and
    // finished at 10.5. Looping and paused voices keep their channel. A clip of unknown length (0)
    // is finished at once unless looped or paused.
    bool Busy(int /*channel*/, const Voice& v, double now) const override {
        if (v.stopped) {
            return false;
        }
        if (v.loop || v.userPaused || v.appPaused) {
            return true;
        }
        return now - v.startedAt < static_cast<double>(v.length);
    }
};

// ---- SDL2_mixer

int MixVolume(float v) {
    // Rounds to the mixer's 0 to 128 scale: 0.7 gives 89.6, plus 0.5, cut to 90. Values over 1,
    // possible with one-shot scales, end at 128.
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Owns an already opened mixer: OpenDevice must have succeeded before one is made, and the
// destructor closes what it opened.
class MixerOutput final : public AudioOutput {
  public:
    explicit MixerOutput(std::string driver) : driver_(std::move(driver)) {
        int channels = 2;
        Uint16 format = MIX_DEFAULT_FORMAT;
        // Asks what the device really runs at, which can differ from the configured rate; Load
        // needs the true figures to turn bytes into seconds.
        Mix_QuerySpec(&frequency_, &format, &channels);
        frameBytes_ = (SDL_AUDIO_BITSIZE(format) / 8) * std::max(1, channels);
    }
    ~MixerOutput() override {
        // Channels stop before the mixer closes, and the mixer closes before the audio subsystem
        // under it. Clearing the hint keeps a driver forced for this opening from carrying over to
        // the next.
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }

    std::string Name() const override { return driver_; }
    bool UsesMixer() const override { return true; }

    bool Load(AudioClip& clip, std::string& error) override {
        // Mix_LoadWAV converts the samples to the output's format, so the length below uses the
        // device's frame size and rate, not the file's.
        Mix_Chunk* chunk = Mix_LoadWAV(AudioClipAccess::FullPath(clip).c_str());
        if (chunk == nullptr) {
            error = Mix_GetError();
            return false;
        }
        AudioClipAccess::Native(clip) = chunk;
        AudioClipAccess::SetLength(clip, frequency_ > 0 ? static_cast<float>(chunk->alen) /
                                                              static_cast<float>(frameBytes_) /
                                                              static_cast<float>(frequency_)
                                                        : 0.0f);
        return true;
    }
    void Free(AudioClip& clip) override {
        if (AudioClipAccess::Native(clip) != nullptr) {
            Mix_FreeChunk(static_cast<Mix_Chunk*>(AudioClipAccess::Native(clip)));
            // Clearing the pointer turns a second Free into a no-op and makes Start refuse the
            // clip until it is loaded again.
            AudioClipAccess::Native(clip) = nullptr;
        }
    }
    bool Start(int channel, const AudioClip& clip, bool loop, float volume) override {
        auto* chunk = static_cast<Mix_Chunk*>(AudioClipAccess::NativeOf(clip));
        if (chunk == nullptr) {
            return false;
        }
        Mix_Volume(channel, MixVolume(volume));  // before it starts, so no blip at the old volume
        // A loop count of -1 repeats without end and 0 plays once. The call returns the channel it
        // used, or -1 on failure.
        return Mix_PlayChannel(channel, chunk, loop ? -1 : 0) == channel;
    }
    void SetVolume(int channel, float volume) override { Mix_Volume(channel, MixVolume(volume)); }
    void Pause(int channel) override { Mix_Pause(channel); }
    void Resume(int channel) override { Mix_Resume(channel); }
    void Stop(int channel) override { Mix_HaltChannel(channel); }
    bool Busy(int channel, const Voice& v, double /*now*/) const override {
        return !v.stopped && Mix_Playing(channel) != 0;  // paused channels count as playing
    }

  private:
    std::string driver_;
    int frequency_ = 0;
    int frameBytes_ = 4;
};

// Opens SDL's audio with `driver` (nullptr: SDL's own choice) and the mixer on it.
bool OpenDevice(const char* driver, const AudioConfig& config, std::string& error) {
    if (driver != nullptr) {
        // Override priority puts this choice above the SDL_AUDIODRIVER environment variable.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(config.frequency, MIX_DEFAULT_FORMAT, 2, std::max(64, config.bufferSamples)) != 0) {
        // The error text is read before the subsystem is shut, and the quit balances the
        // successful init above.
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<AudioOutput> MakeSilentOutput() {
    return std::make_unique<SilentOutput>();
}

std::unique_ptr<AudioOutput> OpenMixer(const AudioConfig& config) {
    std::string error;
    const char* wanted = config.driver.empty() ? nullptr : config.driver.c_str();
    // The first error is kept apart from the dummy driver's, so the log can still say why the real
    // device failed.
    if (!OpenDevice(wanted, config, error)) {
        std::string dummyError;
        if (!OpenDevice("dummy", config, dummyError)) {
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            LogError("Audio: no sound device (" + error + ") and no dummy driver (" + dummyError +
                "); carrying on without sound");
            // Null makes AudioSystem::Output fall back to the silent output.
            return nullptr;
        }
        LogWarning("Audio: no sound device (" + error + "); carrying on silently");
    }
    // One mixer channel per voice, since voice indices are passed straight through as channel
    // numbers.
    Mix_AllocateChannels(AudioSystem::kVoices);
    const char* name = SDL_GetCurrentAudioDriver();
    return std::make_unique<MixerOutput>(name != nullptr ? name : "unknown");
}

}  // namespace engine
