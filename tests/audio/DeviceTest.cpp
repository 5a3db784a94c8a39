// The mixer output: falling back to SDL's dummy driver when there is no device, and the disk driver proving
// that a clip really reaches the mix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets a freshly reset engine, one AudioSource to play through, and the default output,
// then picks its own driver with Audio::Configure. Teardown configures the default again, so a
// driver chosen by one test does not carry over into the next.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        source = GameObject::Create("sound")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        Engine::Reset();
        Audio::Configure({});
    }
    AudioSource* source = nullptr;
};

TEST_F(DeviceTest, WithoutAUsableDeviceTheGameCarriesOnThroughTheDummyDriverWithOneLogLine) {
    LogCapture log;
    Audio::Configure({AudioBackendKind::Device, "no-such-driver"});
    const AudioClip* music = AudioClip::Load("audio/music.ogg");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(Audio::OutputName(), "dummy");
    EXPECT_TRUE(Audio::UsesMixer());
    // The fallback is reported once. The same count at the end shows that playing, pausing and
    // stopping add no further lines.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Audio: no sound device"));
    EXPECT_NEAR(music->length(), 14.5f, 0.5f);  // measured from the mixer's own copy now
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    Engine::Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    source->Pause();
    EXPECT_TRUE(source->isPaused());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(DeviceTest, ClipsLoadedSilentlyPlayOnTheMixerAfterTheOutputChanges) {
    const AudioClip* gold = AudioClip::Load("audio/gold.ogg");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(Audio::OutputName(), "silent");
    LogCapture quiet;
    Audio::Configure({AudioBackendKind::Device, "dummy"});
    // The pointer must survive the change of output, since callers keep clips they loaded earlier.
    EXPECT_EQ(AudioClip::Load("audio/gold.ogg"), gold);  // the same clip, its samples loaded afresh
    source->PlayOneShot(gold, 1);
    EXPECT_EQ(Audio::OutputName(), "dummy");
    EXPECT_EQ(source->playingOneShots(), 1);
    // Asking for the dummy driver by name is no fallback, so unlike the unknown driver name it
    // logs nothing.
    EXPECT_TRUE(quiet.Lines().empty());
}

// Reads the 16-bit samples the disk driver wrote.
std::vector<std::int16_t> ReadSamples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An odd last byte is dropped: 5 bytes give 2 samples. A file that cannot be opened gives
    // none.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Low byte first: 0x34 0x12 becomes 0x1234. Without the unsigned casts a low byte of 0x80
        // or more could sign-extend and overwrite the high byte.
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

// Largest absolute sample in from up to but not including to, cut off at the end of the data. An
// empty range gives 0. Widening to int lets -32768 count as 32768.
int Peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    return peak;
}

TEST_F(DeviceTest, TheDiskDriverShowsAPlayedClipReallyReachedTheMix) {
    const testutil::TempDir dir;
    const fs::path out = dir / "mix.raw";
    // Set before Configure selects the disk driver, so that its output lands in this test's own
    // folder.
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    Audio::Configure({AudioBackendKind::Device, "disk"});
    const AudioClip* gold = AudioClip::Load("audio/gold.ogg");
    ASSERT_NE(gold, nullptr);
    if (Audio::OutputName() != "disk") {
        GTEST_SKIP() << "SDL has no disk driver here; the dummy driver test covers the mixer path";
    }
    // A stretch of silence first, then the coin.
    const auto bytesWritten = [&] {
        // The error_code form does not throw, so a file not yet created counts as 0 bytes.
        std::error_code ec;
        const auto n = fs::file_size(out, ec);
        return ec ? std::uintmax_t{0} : n;
    };
    const auto waitFor = [&](std::uintmax_t bytes) {
        // Gives up after 200 waits of 20 ms, about four seconds. It returns either way and leaves
        // the verdict to the checks below.
        for (int i = 0; i < 200 && bytesWritten() < bytes; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    const std::uintmax_t bytesPerSecond = 44100 * 2 * 2;
    waitFor(bytesPerSecond / 5);
    const std::uintmax_t before = bytesWritten();
    source->PlayOneShot(gold, 1);
    waitFor(before + bytesPerSecond);  // a second of mix: the whole clip and then some
    // Output is stopped before the file is read, so it is not still growing.
    Audio::Shutdown();
    const std::vector<std::int16_t> samples = ReadSamples(out);
    ASSERT_GT(samples.size(), before / 2);
    // Silence until the play, the coin after it (the clip peaks near full scale).
    EXPECT_EQ(Peak(samples, 0, before / 2 / 2), 0);
    // The mark is in bytes, so half of it is a sample index: 35280 bytes means sample 17640. The
    // silence check stops at half that index, well short of the play.
    EXPECT_GT(Peak(samples, before / 2, samples.size()), 16000);
}

}  // namespace
