#pragma once
// A sound loaded from a WAV or OGG file under the asset root. Clips are loaded once per path and live for
// the whole process, so a `const AudioClip*` may be kept anywhere (components, templates, managers).
#include <string>
#include <string_view>

namespace engine {

class AudioClip {
  public:
    // The clip at `relativePath` under the asset root ("audio/gold.ogg"), loaded on the first call and the
    // same object afterwards; nullptr (with a log line) when the file is missing or cannot be read.
    static const AudioClip* Load(std::string_view relativePath);

    // The file's name without folder and extension ("gold").
    const std::string& name() const { return name_; }
    // The path it was loaded by, relative to the asset root.
    const std::string& path() const { return path_; }
    // Seconds of sound (0 when unknown: an OGG file read without a device).
    float length() const { return length_; }

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

  private:
    friend struct AudioClipAccess;
    AudioClip() = default;

    std::string name_;
    std::string path_;
    std::string fullPath_;
    float length_ = 0;
    void* native_ = nullptr;  // the mixer's copy of the samples, when loaded for a mixer
    unsigned epoch_ = 0;      // which opening of the output `native_` belongs to
};

}  // namespace engine
