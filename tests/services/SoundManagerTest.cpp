// Sound and music: the toggles and their defaults, the volumes, one-shot scales, and the music staying
// silent until a level starts. Runs on the silent audio output; the capture records what was played.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioCapture.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/services/SoundManager.h"
#include "tests/profile/ProfileHarness.h"

namespace {

using game::ConfigKeys;
using game::EventManager;
using game::GameEvent;
using game::SoundManager;

// Checks the sound manager from outside, by changing stored toggles, raising game events and
// calling its play methods, then looking at source volumes and at what the audio capture recorded.
// Toggles travel in two steps: the value goes into the store, and an event tells the manager to
// read it again. The manager is created on first use, so a test can prepare the store before
// asking for it. Effects and music use separate sources, which lets the tests tell one-shots from
// the looping tune.
class SoundTest : public testutil::GameTest {
  protected:
    SoundManager& Sound() { return *SoundManager::Instance(); }
    // One-shots heard so far.
    std::vector<engine::PlayedSound> Shots() const {
        std::vector<engine::PlayedSound> shots;
        // The capture holds the music as well, so only one-shots are picked out. The list keeps
        // growing during a test, and callers therefore compare sizes before and after.
        for (const engine::PlayedSound& p : capture_.Plays()) {
            if (p.oneShot) {
                shots.push_back(p);
            }
        }
        return shots;
    }
    // The flow manager's toggles: store, then announce.
    void SetSound(int on) {
        // The store comes first: the event carries no value, and the handler reads the stored one
        // while the event is being raised.
        Store().SetInt(ConfigKeys::Sound, on);
        EventManager::CallEvent(GameEvent::SOUND_CHANGE);
    }
    void SetMusic(int on) {
        Store().SetInt(ConfigKeys::Music, on);
        EventManager::CallEvent(GameEvent::MUSIC_CHANGE);
    }

    engine::AudioCapture capture_;
};

TEST_F(SoundTest, BothTogglesAreOnWhenNothingIsStored) {
    EXPECT_TRUE(SoundManager::IsSoundOn());
    EXPECT_TRUE(SoundManager::IsMusicOn());
    EXPECT_FLOAT_EQ(Sound().EffectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Sound().MusicVolume(), 0.6f);
}

TEST_F(SoundTest, TheShippedClipsAndBothSourcesAreThere) {
    SoundManager& sound = Sound();
    for (const engine::AudioClip* clip :
         {sound.m_ButtonClick, sound.m_SoundGetGold, sound.m_SoundObstacleDynamic, sound.m_SoundBuySuccess,
          sound.m_SoundWin, sound.m_SoundWinLong, sound.m_SoundLose, sound.m_Music}) {
        EXPECT_NE(clip, nullptr);
    }
    ASSERT_TRUE(sound.m_IngameShootingFx);
    ASSERT_TRUE(sound.m_BGM);
    // Two different sources are needed because cutting the effects must not stop the music, and
    // pausing the music must not stop a win or lose clip.
    EXPECT_NE(sound.m_IngameShootingFx.Get(), sound.m_BGM.Get());
    EXPECT_EQ(sound.m_BGM->clip(), sound.m_Music);
    EXPECT_TRUE(sound.m_BGM->loop());
}

TEST_F(SoundTest, StoredTogglesSetTheVolumesWhenItIsCreated) {
    const struct {
        int sound, music;
        float effects, musicVolume;
    } cases[] = {{1, 1, 0.3f, 0.6f},
                 {0, 1, 0.0f, 0.6f},
                 {1, 0, 0.3f, 0.0f},
                 {0, 0, 0.0f, 0.0f},
                 {7, 1, 0.0f, 0.6f}};  // only 1 is on
    for (const auto& c : cases) {
        // Removes the manager of the previous case, so the next call to Sound() creates a new one
        // that reads the toggles stored here.
        engine::Engine::Reset();
        Store().SetInt(ConfigKeys::Sound, c.sound);
        Store().SetInt(ConfigKeys::Music, c.music);
        EXPECT_FLOAT_EQ(Sound().EffectsVolume(), c.effects) << c.sound;
        EXPECT_FLOAT_EQ(Sound().MusicVolume(), c.musicVolume) << c.music;
    }
}

TEST_F(SoundTest, TogglingFollowsTheStoredStateOnEachChangeEvent) {
    SoundManager& sound = Sound();
    SetSound(0);
    EXPECT_FLOAT_EQ(sound.EffectsVolume(), 0.0f);
    SetSound(1);
    EXPECT_FLOAT_EQ(sound.EffectsVolume(), 0.3f);
    SetMusic(0);
    EXPECT_FLOAT_EQ(sound.MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(sound.EffectsVolume(), 0.3f);  // the other toggle is untouched
    SetMusic(1);
    EXPECT_FLOAT_EQ(sound.MusicVolume(), 0.6f);
}

TEST_F(SoundTest, TheMusicIsSilentUntilALevelStarts) {
    SoundManager& sound = Sound();
    Frames(3);
    EXPECT_FALSE(sound.IsMusicPlaying());
    // Checks the capture as well as the state: a tune that had started and stopped again would
    // still be counted.
    EXPECT_EQ(capture_.Count("music"), 0);
    // PanelInGame.JumpToPlay, at LEVEL_START.
    sound.PlayMusic();
    EXPECT_TRUE(sound.IsMusicPlaying());
    ASSERT_EQ(capture_.Count("music"), 1);
    EXPECT_TRUE(capture_.Plays().back().loop);
    EXPECT_FLOAT_EQ(capture_.Plays().back().volume, 0.6f);
    // Paused on a win or loss; the next start carries on rather than starting the tune over.
    Frames(30);
    sound.PauseMusic();
    EXPECT_FALSE(sound.IsMusicPlaying());
    sound.PlayMusic();
    EXPECT_TRUE(sound.IsMusicPlaying());
    // Resuming a paused source is not recorded as a new play, so the count stays at 1, and the
    // position checked next is past the start.
    EXPECT_EQ(capture_.Count("music"), 1);
    EXPECT_GT(sound.m_BGM->time(), 0.0f);
}

TEST_F(SoundTest, SwitchingMusicOffWhilePlayingOnlyTurnsItDown) {
    SoundManager& sound = Sound();
    Frames(1);
    sound.PlayMusic();
    Frames(45);
    SetMusic(0);
    // The toggle changes only the volume. The source keeps running at zero, which is why the tune
    // has moved on when music is switched back on.
    EXPECT_TRUE(sound.IsMusicPlaying());
    EXPECT_FLOAT_EQ(sound.MusicVolume(), 0.0f);
    const float position = sound.m_BGM->time();
    Frames(9);
    SetMusic(1);
    EXPECT_TRUE(sound.IsMusicPlaying());
    EXPECT_FLOAT_EQ(sound.MusicVolume(), 0.6f);
    EXPECT_GE(sound.m_BGM->time(), position);  // went on, not back to the start
    EXPECT_EQ(capture_.Count("music"), 1);
}

TEST_F(SoundTest, ReEnablingAfterTheFirstFrameStartsTheMusic) {
    SoundManager& sound = Sound();
    Frames(1);
    // Disabling takes the manager off the event bus, so the next change reaches the store but not
    // the volume, which stays at 0.3 until the manager is enabled again.
    sound.gameObject().SetActive(false);
    SetSound(0);  // not heard while disabled
    EXPECT_FLOAT_EQ(sound.EffectsVolume(), 0.3f);
    sound.gameObject().SetActive(true);
    // Unlike the first enable, which leaves the music silent, enabling again after a frame has run
    // starts it without a call to PlayMusic.
    EXPECT_TRUE(sound.IsMusicPlaying());
    EXPECT_FLOAT_EQ(sound.EffectsVolume(), 0.0f);  // volumes applied on enable
}

TEST_F(SoundTest, EachEffectPlaysItsClipOnceAtTheEffectsVolumeTimesItsScale) {
    SoundManager& sound = Sound();
    const struct {
        std::function<void()> play;
        const char* clip;
        float scale;
    } cases[] = {
        {[&] {
             sound.PlayButtonClick({1, 2, 3});
         },
         "click", 1},
        {[&] { sound.PlaySoundGetGold({}); }, "gold", 5},
        {[&] { sound.PlaySoundObstacleDynamic({}); }, "bump", 2},
        {[&] { sound.PlaySoundBuySuccess(); }, "buy", 5},
        {[&] { sound.PlaySoundWin(); }, "win", 5},
        {[&] { sound.PlaySoundWinLong(false); }, "win_long", 5},
        {[&] { sound.PlaySoundLose(); }, "lose", 5},
    };
    for (const auto& c : cases) {
        // Taken before each call because the shots of earlier cases are still in the list.
        const std::size_t before = Shots().size();
        c.play();
        ASSERT_EQ(Shots().size(), before + 1) << c.clip;
        const engine::PlayedSound shot = Shots().back();
        EXPECT_EQ(shot.clip, c.clip);
        EXPECT_FLOAT_EQ(shot.volumeScale, c.scale) << c.clip;
        // The product is not capped at 1: a scale of 5 gives 0.3 * 5 = 1.5, and the bump with its
        // scale of 2 gives 0.6.
        EXPECT_FLOAT_EQ(shot.volume, 0.3f * c.scale) << c.clip;
        // Effects share one source, so stopping that source cuts whichever of them are still
        // sounding.
        EXPECT_EQ(shot.source.Get(), sound.m_IngameShootingFx.Get()) << c.clip;
    }
}

TEST_F(SoundTest, WithSoundOffNoEffectPlaysAndNoneIsReplayedLater) {
    SoundManager& sound = Sound();
    SetSound(0);
    sound.PlayButtonClick();
    sound.PlaySoundGetGold();
    sound.PlaySoundWinLong(false);
    // Covers the path through the event too, where the win clip is requested by the manager's own
    // handler.
    EventManager::CallEvent(GameEvent::CHAR_WIN);
    EXPECT_TRUE(Shots().empty());
    SetSound(1);
    // Gives a queued effect time to come out, if requests made while muted were kept.
    Frames(2);
    EXPECT_TRUE(Shots().empty());
    sound.PlayButtonClick();
    EXPECT_EQ(Shots().size(), 1u);
}

TEST_F(SoundTest, WinningAndLosingPauseTheMusicAndPlayTheirClip) {
    SoundManager& sound = Sound();
    Frames(1);
    sound.PlayMusic();
    EventManager::CallEvent(GameEvent::CHAR_WIN);
    EXPECT_FALSE(sound.IsMusicPlaying());
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(Shots().back().clip, "win");

    sound.PlayMusic();  // the next level starts
    // Being spotted is the losing event: it pauses the music just as a win does, but plays the
    // other clip.
    EventManager::CallEvent(GameEvent::CHAR_SPOTTED);
    EXPECT_FALSE(sound.IsMusicPlaying());
    ASSERT_EQ(Shots().size(), 2u);
    EXPECT_EQ(Shots().back().clip, "lose");
}

TEST_F(SoundTest, StoppingTheLongWinCutsTheEffectsSource) {
    SoundManager& sound = Sound();
    sound.PlaySoundWinLong(false);
    EXPECT_EQ(sound.m_IngameShootingFx->playingOneShots(), 1);
    // The argument true means stop: the sounding one-shot is cut and no new one is recorded, so
    // the shot count below stays at 1.
    sound.PlaySoundWinLong(true);
    EXPECT_EQ(sound.m_IngameShootingFx->playingOneShots(), 0);
    EXPECT_EQ(Shots().size(), 1u);
}

TEST_F(SoundTest, ADestroyedManagerHearsNothing) {
    SoundManager* sound = SoundManager::Instance();
    // Destroyed at once rather than at the end of a frame, so the listener lists can be checked
    // straight away. The pointer must not be used after this.
    engine::DestroyImmediate(&sound->gameObject());
    for (GameEvent e :
         {GameEvent::SOUND_CHANGE, GameEvent::MUSIC_CHANGE, GameEvent::CHAR_WIN, GameEvent::CHAR_SPOTTED}) {
        // Lists are indexed by the event's number. An empty list means that the manager removed
        // its listener and that nothing else listens in this test.
        EXPECT_TRUE(EventManager::EventDictionary().Lists()[static_cast<std::size_t>(e)].empty());
    }
    EventManager::CallEvent(GameEvent::CHAR_WIN);  // must not reach the dead manager
    EXPECT_TRUE(Shots().empty());
}

}  // namespace
