// Sound and music: the toggles and their defaults, the volumes, one-shot scales, and the music staying
// silent until a level starts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/services/SoundManager.h"
#include "tests/profile/ProfileHarness.h"

namespace {

using game::ConfigKeys;
using game::EventManager;
using game::GameEvent;
using game::SoundManager;

class SoundTest : public testutil::GameTest {
  protected:
    SoundManager& Sound() { return *SoundManager::Instance(); }
    const std::vector<SoundManager::Source::Shot>& Shots() { return Sound().m_IngameShootingFx.shots; }
    // The flow manager's toggle: store, then announce.
    void SetSound(int on) {
        Store().SetInt(ConfigKeys::Sound, on);
        EventManager::CallEvent(GameEvent::SOUND_CHANGE);
    }
    void SetMusic(int on) {
        Store().SetInt(ConfigKeys::Music, on);
        EventManager::CallEvent(GameEvent::MUSIC_CHANGE);
    }
};

TEST_F(SoundTest, BothTogglesAreOnWhenNothingIsStored) {
    EXPECT_TRUE(SoundManager::IsSoundOn());
    EXPECT_TRUE(SoundManager::IsMusicOn());
    EXPECT_FLOAT_EQ(Sound().EffectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Sound().MusicVolume(), 0.6f);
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
    EXPECT_FALSE(sound.IsMusicPlaying());
    Frames(3);
    EXPECT_FALSE(sound.IsMusicPlaying());
    // PanelInGame.JumpToPlay, at LEVEL_START.
    sound.PlayMusic();
    EXPECT_TRUE(sound.IsMusicPlaying());
    EXPECT_TRUE(sound.m_BGM.loop);
    // Paused on a win or loss, playing again at the next start.
    sound.PauseMusic();
    EXPECT_FALSE(sound.IsMusicPlaying());
    sound.PlayMusic();
    EXPECT_TRUE(sound.IsMusicPlaying());
}

TEST_F(SoundTest, ReEnablingAfterTheFirstFrameStartsTheMusic) {
    SoundManager& sound = Sound();
    Frames(1);
    sound.gameObject().SetActive(false);
    SetSound(0);  // not heard while disabled
    EXPECT_FLOAT_EQ(sound.EffectsVolume(), 0.3f);
    sound.gameObject().SetActive(true);
    EXPECT_TRUE(sound.IsMusicPlaying());
    EXPECT_FLOAT_EQ(sound.EffectsVolume(), 0.0f);  // volumes applied on enable
}

TEST_F(SoundTest, SwitchingMusicOffWhilePlayingOnlyTurnsItDown) {
    SoundManager& sound = Sound();
    Frames(1);
    sound.PlayMusic();
    SetMusic(0);
    EXPECT_TRUE(sound.IsMusicPlaying());
    EXPECT_FLOAT_EQ(sound.MusicVolume(), 0.0f);
    SetMusic(1);
    EXPECT_TRUE(sound.IsMusicPlaying());
    EXPECT_FLOAT_EQ(sound.MusicVolume(), 0.6f);
}

TEST_F(SoundTest, EachEffectPlaysItsClipOnceWithItsScale) {
    SoundManager& sound = Sound();
    const struct {
        const char* what;
        std::function<void()> play;
        std::string clip;
        float scale;
    } cases[] = {
        {"click",
         [&] {
             sound.PlayButtonClick({1, 2, 3});
         },
         sound.m_ButtonClick, 1},
        {"gold", [&] { sound.PlaySoundGetGold({}); }, sound.m_SoundGetGold, 5},
        {"bump", [&] { sound.PlaySoundObstacleDynamic({}); }, sound.m_SoundObstacleDynamic, 2},
        {"buy", [&] { sound.PlaySoundBuySuccess(); }, sound.m_SoundBuySuccess, 5},
        {"win", [&] { sound.PlaySoundWin(); }, sound.m_SoundWin, 5},
        {"win long", [&] { sound.PlaySoundWinLong(false); }, sound.m_SoundWinLong, 5},
        {"lose", [&] { sound.PlaySoundLose(); }, sound.m_SoundLose, 5},
    };
    for (const auto& c : cases) {
        const std::size_t before = Shots().size();
        c.play();
        ASSERT_EQ(Shots().size(), before + 1) << c.what;
        EXPECT_EQ(Shots().back().clip, c.clip) << c.what;
        EXPECT_FLOAT_EQ(Shots().back().volumeScale, c.scale) << c.what;
    }
}

TEST_F(SoundTest, WithSoundOffNoEffectPlaysAndNoneIsReplayedLater) {
    SoundManager& sound = Sound();
    SetSound(0);
    sound.PlayButtonClick();
    sound.PlaySoundGetGold();
    sound.PlaySoundWinLong(false);
    EventManager::CallEvent(GameEvent::CHAR_WIN);
    EXPECT_TRUE(Shots().empty());
    SetSound(1);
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
    EXPECT_EQ(Shots().back().clip, sound.m_SoundWin);

    sound.PlayMusic();  // the next level starts
    EventManager::CallEvent(GameEvent::CHAR_SPOTTED);
    EXPECT_FALSE(sound.IsMusicPlaying());
    ASSERT_EQ(Shots().size(), 2u);
    EXPECT_EQ(Shots().back().clip, sound.m_SoundLose);
}

TEST_F(SoundTest, StoppingTheLongWinCutsTheEffectsSource) {
    SoundManager& sound = Sound();
    sound.PlaySoundWinLong(false);
    sound.PlaySoundWinLong(true);
    EXPECT_FALSE(sound.m_IngameShootingFx.playing);
    EXPECT_EQ(Shots().size(), 1u);
}

TEST_F(SoundTest, ADestroyedManagerHearsNothing) {
    SoundManager* sound = SoundManager::Instance();
    engine::DestroyImmediate(&sound->gameObject());
    for (GameEvent e :
         {GameEvent::SOUND_CHANGE, GameEvent::MUSIC_CHANGE, GameEvent::CHAR_WIN, GameEvent::CHAR_SPOTTED}) {
        EXPECT_TRUE(EventManager::EventDictionary().Lists()[static_cast<std::size_t>(e)].empty());
    }
    EventManager::CallEvent(GameEvent::CHAR_WIN);  // must not reach the dead manager
}

}  // namespace
