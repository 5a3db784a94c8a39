/*
 * Turns what a tester types or taps into changes of the running game. Field text passes a strict
 * reader before anything else is touched, and a refusal ends in a notice and a logged warning. An
 * accepted level goes to the level world, then the camera, the level flag and the HUD are brought
 * in line with it; an accepted amount goes to the profile and the HUD total.
 */
#include "game/flow/CheatGame.h"

#include <charconv>

#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/CamController.h"
#include "game/player/Character.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ScreenLinks.h"
#include "game/ui/hud/PanelInGame.h"

namespace game {

void CheatGame::Awake() {
    GUIManager::AddClickEvent(btn_Mail.Get(), [this] { OpenMail(); });
    // The hook captures nothing and looks the panel's owner up on each call, so it holds no
    // pointer to a component that may have gone with its scene. It answers true for any key while
    // the panel shows, and false otherwise.
    ScreenLinks::HudOverlayKey = [](bool back) {
        CheatGame* cheats = engine::FindObjectOfType<CheatGame>();
        const engine::GameObject* panel = cheats != nullptr ? cheats->g_CheatPanel.Get() : nullptr;
        if (panel == nullptr || !panel->activeInHierarchy()) {
            return false;
        }
        if (back) {
            cheats->OpenCheatPanel();
        }
        return true;
    };
}

void CheatGame::OpenCheatPanel() {
    if (engine::GameObject* panel = g_CheatPanel.Get()) {
        panel->SetActive(!panel->activeInHierarchy());
        Notice("");
    }
}

void CheatGame::OnSecretTap() {
    if (!s_ForTesters) {
        return;
    }
    const double now = engine::Time::unscaledTimeAsDouble();
    // The window runs from the first tap, on unscaled time. Taps at 0, 0.5, 1, 1.5 and 2.0 s
    // toggle the panel; had the last come at 2.1 s, it would count as the first of a new series.
    if (m_Taps == 0 || now - m_FirstTap > kSecretSeconds) {
        m_Taps = 0;
        m_FirstTap = now;
    }
    if (++m_Taps >= kSecretTaps) {
        m_Taps = 0;
        OpenCheatPanel();
    }
}

std::optional<int> CheatGame::ReadLevel(std::string_view text) {
    int level = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(first, last, level);
    // Trailing characters ("12a"), overflow and values out of range ("51") are refused, while
    // leading zeros pass: "007" is level 7.
    if (error != std::errc() || end != last || level < kFirstLevel || level > kLastLevel) {
        return std::nullopt;
    }
    return level;
}

std::optional<BigNumber> CheatGame::ReadGold(std::string_view text) {
    std::optional<BigNumber> gold = BigNumber::TryParse(text);
    if (!gold || BigNumber(0) > *gold) {
        return std::nullopt;
    }
    return gold;
}

void CheatGame::JumpLevel() {
    const std::optional<int> level = ReadLevel(m_Level ? m_Level->text() : std::string());
    if (!level) {
        // Before anything is removed: a level that cannot be loaded must leave the one being played.
        Notice("LEVEL 1-50 ONLY");
        engine::LogWarning("Cheat panel: \"" + (m_Level ? m_Level->text() : std::string()) +
                           "\" is not a level from 1 to 50; nothing changed");
        return;
    }
    InGameObjectsManager* level_world = InGameObjectsManager::Instance();
    level_world->LoadMapCheat(*level);
    if (CamController* cam = CamController::Instance()) {
        cam->m_Char = engine::RefCast<Character>(level_world->m_Char);
    }
    // No event is raised, so the CHAR_WIN listener that credits the level's gold does not run for
    // the level left behind.
    GameManager::Instance()->AbandonLevel();
    if (PanelInGame* hud = m_PanelInGame.Get()) {
        hud->SetOutGame();
    }
    Notice("");
}

void CheatGame::AddGold() {
    const std::optional<BigNumber> gold = ReadGold(m_Gold ? m_Gold->text() : std::string());
    if (!gold) {
        Notice("NOT A GOLD AMOUNT");
        engine::LogWarning("Cheat panel: \"" + (m_Gold ? m_Gold->text() : std::string()) +
                           "\" is not a gold amount of zero or more; nothing changed");
        return;
    }
    // The typed amount replaces the total and is not added to it, whatever the method's name
    // suggests.
    ProfileManager::SetGold(*gold);
    if (PanelInGame* hud = m_PanelInGame.Get()) {
        if (engine::Text* total = hud->txt_TotalGold.Get()) {
            total->SetText(ProfileManager::GetGold());
        }
    }
    Notice("");
}

void CheatGame::Notice(const std::string& text) {
    if (engine::Text* notice = txt_Notice.Get()) {
        notice->SetText(text);
    }
}

}  // namespace game
