// Clips and sources on the silent output: what plays, for how long, at what volume, and what stops it.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

// Plays clips through AudioSource components and judges them by playing state, position, voices in
// use and what an AudioCapture recorded. The fixture resets the engine, applies the default audio
// settings, then makes one source and loads two clips, so a test starts with nothing playing.
// Audio time moves only when a test steps the engine, which makes positions and endings exact
// without real waiting. A capture has to exist before the play it is meant to record.
class AudioTest : public ::testing::Test {
  protected:
    // The source is created after the reset, which would otherwise take it away again. A clip that
    // fails to load is a fatal failure here, so the test body is not run with a null pointer.
    void SetUp() override {
        Engine::Reset();
        Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        Audio::Configure({});
        fx = GameObject::Create("sound")->AddComponent<AudioSource>();
        gold = AudioClip::Load("audio/gold.ogg");
        music = AudioClip::Load("audio/music.ogg");
        ASSERT_NE(gold, nullptr);
        ASSERT_NE(music, nullptr);
    }
    void TearDown() override {
        Engine::Reset();
        Audio::Configure({});
    }
    // Steps the engine n times by dt seconds, so Frames(10, 0.25f) is 2.5 seconds of audio time.
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            Engine::Step(dt);
        }
    }
    // The engine owns the source: the pointer is dead once its object is destroyed or the engine
    // is reset, so nothing may use it after that.
    AudioSource* fx = nullptr;
    const AudioClip* gold = nullptr;
    const AudioClip* music = nullptr;
};

// Lengths are checked against a range, both ends included, so a clip can be re-encoded or trimmed
// a little without breaking the test.
struct ClipRow {
    const char* path;
    const char* name;
    float minSeconds, maxSeconds;
};

TEST_F(AudioTest, TheGamesClipsLoadWithTheirLengths) {
    const ClipRow rows[] = {
        {"audio/click.ogg", "click", 0.03f, 0.2f}, {"audio/gold.ogg", "gold", 0.2f, 1.0f},
        {"audio/bump.ogg", "bump", 0.1f, 0.6f},    {"audio/buy.ogg", "buy", 0.3f, 1.2f},
        {"audio/win.ogg", "win", 0.5f, 1.5f},      {"audio/win_long.ogg", "win_long", 1.5f, 4.0f},
        {"audio/lose.ogg", "lose", 0.8f, 2.5f},    {"audio/music.ogg", "music", 8.0f, 16.0f},
    };
    for (const ClipRow& row : rows) {
        const AudioClip* c = AudioClip::Load(row.path);
        ASSERT_NE(c, nullptr) << row.path;
        EXPECT_EQ(c->name(), row.name);
        EXPECT_EQ(c->path(), row.path);
        EXPECT_GE(c->length(), row.minSeconds) << row.path;
        EXPECT_LE(c->length(), row.maxSeconds) << row.path;
        EXPECT_EQ(AudioClip::Load(row.path), c) << "loaded once, the same clip after";
    }
}

TEST_F(AudioTest, AMissingClipIsNothingWithALogLine) {
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("audio/nope.wav"), nullptr);
    EXPECT_EQ(AudioClip::Load("audio/nope.ogg"), nullptr);
    // The text matches both file names, so a count of 2 means one line for each failed load,
    // whatever the extension.
    EXPECT_EQ(log.Count("audio/nope"), 2);
}

TEST_F(AudioTest, OneShotsAreRecordedWithTheirVolumeRelativeToTheSource) {
    AudioCapture capture;
    fx->SetVolume(0.3f);
    struct Row {
        const char* clip;
        float scale;
    };
    const Row rows[] = {{"audio/click.ogg", 1}, {"audio/gold.ogg", 5}, {"audio/bump.ogg", 2}};
    for (const Row& r : rows) {
        fx->PlayOneShot(AudioClip::Load(r.clip), r.scale);
    }
    ASSERT_EQ(capture.Plays().size(), 3u);
    const char* names[] = {"click", "gold", "bump"};
    for (int i = 0; i < 3; ++i) {
        const PlayedSound& p = capture.Plays()[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.clip, names[i]);
        EXPECT_TRUE(p.oneShot);
        EXPECT_EQ(p.source, Ref<AudioSource>(fx));
        EXPECT_FLOAT_EQ(p.volumeScale, rows[i].scale);
        EXPECT_FLOAT_EQ(p.volume, 0.3f * rows[i].scale);  // 1.5 for gold: the mixer plays it at full volume
    }
    EXPECT_EQ(capture.Count("gold"), 1);
    // No frame has been stepped since the plays, so even the short click still counts.
    EXPECT_EQ(fx->playingOneShots(), 3);
}

TEST_F(AudioTest, OneShotsLastTheirClipsLengthAndStopCutsThem) {
    fx->PlayOneShot(gold, 1);
    fx->PlayOneShot(gold, 1);
    // Two steps of 0.4 make 0.8 of the clip, so both shots still play; the third step makes 1.2
    // and ends them.
    Frames(2, gold->length() * 0.4f);
    EXPECT_EQ(fx->playingOneShots(), 2);
    Frames(1, gold->length() * 0.4f);
    EXPECT_EQ(fx->playingOneShots(), 0);
    fx->PlayOneShot(AudioClip::Load("audio/win_long.ogg"), 5);
    EXPECT_EQ(fx->playingOneShots(), 1);
    fx->Stop();  // the win popup closing cuts its fanfare
    EXPECT_EQ(fx->playingOneShots(), 0);
    // Stop has to give the voice back as well as drop the shot from the source's count.
    EXPECT_EQ(Audio::VoicesInUse(), 0);
}

TEST_F(AudioTest, MusicLoopsPausesAndCarriesOnWhereItWas) {
    AudioCapture capture;
    AudioSource* bgm = GameObject::Create("bgm")->AddComponent<AudioSource>();
    bgm->SetClip(music);
    bgm->SetLoop(true);
    bgm->SetVolume(0.6f);
    bgm->Play();
    ASSERT_EQ(capture.Plays().size(), 1u);
    EXPECT_FALSE(capture.Plays()[0].oneShot);
    EXPECT_TRUE(capture.Plays()[0].loop);
    Frames(10, 0.25f);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_NEAR(bgm->time(), 2.5f, 1e-3);
    bgm->Pause();
    EXPECT_FALSE(bgm->isPlaying());
    EXPECT_TRUE(bgm->isPaused());
    // Two more seconds pass while paused, and the position must stay at 2.5.
    Frames(8, 0.25f);
    EXPECT_NEAR(bgm->time(), 2.5f, 1e-3);
    bgm->UnPause();
    // Music switched off only turns it down: it keeps its place.
    bgm->SetVolume(0);
    // Four quarter seconds at volume 0 still count: 2.5 + 1 = 3.5.
    Frames(4, 0.25f);
    bgm->SetVolume(0.6f);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_NEAR(bgm->time(), 3.5f, 1e-3);
    // Past its end it wraps round.
    Frames(static_cast<int>(music->length() / 0.25f), 0.25f);
    // The clip's length in quarter-second steps, on top of the 3.5 already played, runs past the
    // end. With a clip of 14.5 seconds that is 58 steps, to 18.0, which wraps to 3.5.
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_LT(bgm->time(), music->length());
    EXPECT_EQ(capture.Plays().size(), 1u);  // nothing restarted it
}

TEST_F(AudioTest, AMainClipWithoutLoopEndsByItselfAndPlayRestartsIt) {
    fx->SetClip(gold);
    fx->Play();
    Frames(1, gold->length() * 0.5f);
    EXPECT_NEAR(fx->time(), gold->length() * 0.5f, 1e-4);
    // Playing again while the clip is half way goes back to the start and replaces the running
    // voice, so one voice is in use and not two.
    fx->Play();
    EXPECT_NEAR(fx->time(), 0, 1e-6);
    EXPECT_EQ(Audio::VoicesInUse(), 1);
    Frames(1, gold->length() * 1.01f);
    EXPECT_FALSE(fx->isPlaying());
    fx->UnPause();  // nothing paused, nothing to resume
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(AudioTest, PausingTheApplicationHoldsEverySoundButNotTheOnesTheGamePaused) {
    AudioSource* bgm = GameObject::Create("bgm")->AddComponent<AudioSource>();
    bgm->SetClip(music);
    bgm->SetLoop(true);
    bgm->Play();
    AudioSource* other = GameObject::Create("other")->AddComponent<AudioSource>();
    other->SetClip(music);
    other->SetLoop(true);
    other->Play();
    fx->PlayOneShot(gold, 1);
    Frames(2, 0.1f);
    // This source is paused by the game before the application pauses, so the resume below has two
    // kinds of paused sound to tell apart.
    other->Pause();
    Engine::SendPause(true);
    Frames(30, 0.1f);  // three seconds away: the coin would long be over
    EXPECT_EQ(fx->playingOneShots(), 1);
    EXPECT_NEAR(bgm->time(), 0.2f, 1e-3);
    Engine::SendPause(false);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_TRUE(other->isPaused());  // the game's own pause outlives the application's
    Frames(1, 0.1f);
    EXPECT_NEAR(bgm->time(), 0.3f, 1e-3);
    // The coin has now played 0.2 + 0.1 + 0.5 = 0.8 seconds, the time away not counted. The test
    // relies on its clip being longer than 0.2 seconds and shorter than 0.8.
    Frames(5, 0.1f);
    EXPECT_EQ(fx->playingOneShots(), 0);
}

TEST_F(AudioTest, TimeScaleZeroDoesNotStopSound) {
    fx->PlayOneShot(gold, 1);
    Time::SetTimeScale(0);
    // With the time scale at 0 the shot still runs out, so sound follows the unscaled step and not
    // game time.
    Frames(1, gold->length() + 0.01f);
    EXPECT_EQ(fx->playingOneShots(), 0);
}

TEST_F(AudioTest, DisablingOrDestroyingASourceAndResettingTheEngineStopItsSounds) {
    AudioSource* bgm = GameObject::Create("bgm")->AddComponent<AudioSource>();
    bgm->SetClip(music);
    bgm->SetLoop(true);
    bgm->Play();
    fx->PlayOneShot(gold, 1);
    // Disabling cuts this source's shot only; the music on the other object goes on.
    fx->SetEnabled(false);
    EXPECT_EQ(fx->playingOneShots(), 0);
    EXPECT_TRUE(bgm->isPlaying());
    fx->SetEnabled(true);
    fx->PlayOneShot(gold, 1);
    Destroy(&fx->gameObject());
    // The frame lets the destruction take effect; the one voice left is the music.
    Frames(1, 0.01f);
    EXPECT_EQ(Audio::VoicesInUse(), 1);
    Engine::Reset();
    EXPECT_EQ(Audio::VoicesInUse(), 0);
}

TEST_F(AudioTest, MutedSourcesPlayUnheardAndSayWhenRecorded) {
    AudioCapture capture;
    fx->SetMute(true);
    fx->PlayOneShot(gold, 2);
    ASSERT_EQ(capture.Plays().size(), 1u);
    EXPECT_TRUE(capture.Plays()[0].muted);
    // A muted shot still takes its place among the playing ones, so muting is not the same as not
    // playing.
    EXPECT_EQ(fx->playingOneShots(), 1);
}

TEST_F(AudioTest, PlayingNothingIsLoggedAndRecordsNothing) {
    AudioCapture capture;
    LogCapture log;
    // The fixture gives the source no clip, so Play has nothing to start, just like the null
    // one-shot after it.
    fx->Play();
    fx->PlayOneShot(nullptr, 1);
    EXPECT_EQ(log.Count("AudioSource: no clip"), 2);
    EXPECT_TRUE(capture.Plays().empty());
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(AudioTest, CapturesNestAndTheInnermostRecords) {
    AudioCapture outer;
    {
        AudioCapture inner;
        fx->PlayOneShot(gold, 1);
        EXPECT_EQ(inner.Plays().size(), 1u);
    }
    fx->PlayOneShot(gold, 1);
    // Had the outer capture also recorded the shot played inside the block, it would hold two
    // here.
    EXPECT_EQ(outer.Plays().size(), 1u);
}

TEST_F(AudioTest, EveryChannelBusyDropsTheNewSoundQuietly) {
    for (int i = 0; i < 40; ++i) {
        fx->PlayOneShot(gold, 1);
    }
    // There are 32 voices, so 8 of the 40 shots are turned away and the ones already playing are
    // kept.
    EXPECT_EQ(fx->playingOneShots(), 32);
    Frames(1, gold->length() + 0.01f);
    // Once the first shots have run out their voices are free again, so a new one plays.
    fx->PlayOneShot(gold, 1);
    EXPECT_EQ(fx->playingOneShots(), 1);
}

}  // namespace
