// The hints of new dangers on the HUD: which level shows which is read from the maps, each is shown once to
// a player (its own settings key), and it goes with the first push of the joystick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/maps/MapLoader.h"
#include "game/ui/hud/DangerHint.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using game::DangerHint;

class Hint : public PlayHarness {
  protected:
    void BootToLevel(int level) {
        Boot();
        ShowLevel(level);
    }
    // The same player (the same data folder) starting the game again, on `level`.
    void RestartOnLevel(int level) {
        Restart();
        ShowLevel(level);
    }
    void ShowLevel(int level) {
        game::ProfileManager::SetLevel(level);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        Frames(2);
        hint_ = engine::FindObjectOfType<DangerHint>();
        ASSERT_NE(hint_, nullptr);
    }
    bool Shown() const { return hint_->txt_Hint->gameObject().activeInHierarchy(); }
    std::string Line() const { return hint_->txt_Hint->text(); }
    // The first level whose map holds the danger, or 0.
    static int FirstLevelWith(const std::string& danger) {
        for (int level = 1; level <= game::content::MapLoader::kLevelCount; ++level) {
            const auto map = game::content::MapLoader::LoadLevel(level);
            const std::vector<std::string> d = map ? map.map->Dangers() : std::vector<std::string>{};
            if (std::find(d.begin(), d.end(), danger) != d.end()) {
                return level;
            }
        }
        return 0;
    }

    // The line's letters lie inside the pill with some room at each end, and the pill on the screen.
    void ExpectTheLineInItsPill() const {
        engine::Text* line = hint_->txt_Hint.Get();
        const engine::Canvas* canvas = line->GetComponentInParent<engine::Canvas>();
        const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
        const float letters = line->PreferredSize().x * scale;
        const engine::UIRect pill = engine::RectOf(hint_->gameObject()).ScreenRect();
        EXPECT_LE(letters + 20 * scale, pill.width()) << '"' << line->text() << "\" runs past its pill";
        EXPECT_GE(pill.min.x, 0.0f);
        EXPECT_LE(pill.max.x, static_cast<float>(engine::Screen::width()));
    }

    DangerHint* hint_ = nullptr;
};

TEST_F(Hint, LevelOneExplainsTheZombieOnceAndThePushTakesTheLineAway) {
    BootToLevel(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Line(), "ZOMBIES CATCH ON SIGHT");
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("HINT_ENEMY1", 0), 1) << "remembered under its own key";
    Seconds(1.2f);
    EXPECT_TRUE(Shown()) << "still up while the player has not moved";
    // The joystick publishes its axes every frame; with no finger on it the keys drive them.
    engine::Input::SetKey(engine::Key::W, true);
    Frames(1);
    EXPECT_FALSE(Shown());
    engine::Input::SetKey(engine::Key::W, false);
    // The same player starting the game again is not told twice.
    RestartOnLevel(1);
    EXPECT_FALSE(Shown());
}

TEST_F(Hint, TheFirstLevelThatBringsEachDangerExplainsIt) {
    const std::vector<DangerHint::Hint> offered = [this] {
        BootToLevel(2);
        return hint_->m_Hints;
    }();
    ASSERT_GE(offered.size(), 5u) << "zombie, water, lava, holes, ball and crate at least";
    for (const DangerHint::Hint& h : offered) {
        const int level = FirstLevelWith(h.danger);
        if (level == 0) {
            continue;  // no map brings it (yet)
        }
        SCOPED_TRACE(h.danger + " first on level " + std::to_string(level));
        std::printf("%s: level %d, \"%s\"\n", h.danger.c_str(), level, h.text.c_str());
        // A player who has met every other danger already.
        for (const DangerHint::Hint& other : offered) {
            engine::SettingsStore::Get().SetInt(other.key, other.key == h.key ? 0 : 1);
        }
        RestartOnLevel(level);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Line(), h.text);
        EXPECT_EQ(engine::SettingsStore::Get().GetInt(h.key, 0), 1);
        ExpectTheLineInItsPill();
    }
}

// The pill grows with its line, on every shape of screen: the line's letters inside the pill with room at
// both ends, the pill inside the screen.
TEST_F(Hint, EveryHintsPillHoldsItsLineOnEveryShapeOfScreen) {
    BootToLevel(2);
    const std::vector<DangerHint::Hint> offered = hint_->m_Hints;
    for (const DangerHint::Hint& h : offered) {
        for (const DangerHint::Hint& other : offered) {
            engine::SettingsStore::Get().SetInt(other.key, other.key == h.key ? 0 : 1);
        }
        const int level = FirstLevelWith(h.danger);
        if (level == 0) {
            continue;
        }
        RestartOnLevel(level);
        ASSERT_TRUE(Shown());
        for (const auto& [w, h2] : {std::pair{540, 960}, std::pair{1080, 2400}, std::pair{1200, 1600}, std::pair{720, 1280}}) {
            SCOPED_TRACE(h.text + " at " + std::to_string(w) + " x " + std::to_string(h2));
            engine::Screen::Set(w, h2);
            Frames(2);
            ExpectTheLineInItsPill();
        }
        engine::Screen::Set(540, 960);
    }
}

TEST_F(Hint, ALevelWithNothingNewShowsNoHint) {
    BootToLevel(2);
    for (const DangerHint::Hint& h : hint_->m_Hints) {
        engine::SettingsStore::Get().SetInt(h.key, 1);
    }
    RestartOnLevel(2);
    EXPECT_FALSE(Shown());
}

}  // namespace
