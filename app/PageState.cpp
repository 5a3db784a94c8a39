// What a browser page's test reads of the running game (the desktop's tests hold the game itself): the
// page calls _lurkabout_report_state() and finds the answer in Module.gameState. Positions of buttons are
// fractions of the picture from its top-left corner, so the page maps them onto its canvas; a button not
// shown is left out.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/UIID.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupPause.h"

// Builds one JSON object as text from the engine's and the game's current state, then hands it to
// JavaScript to parse. Number formats the fractions, and Place turns a button into a fragment with
// its own leading comma, or into nothing, so the report grows by plain appending. Level fields are
// added only once a level is loaded, so a reader must check "loaded" first. Names are written
// without escaping and must hold no quotes or backslashes.
EM_JS(void, SetGameState, (const char* json), { Module['gameState'] = JSON.parse(UTF8ToString(json)); });

namespace {

// Rounds to three decimals, so 2/3 reads 0.667. The value must be finite, since JSON.parse rejects
// nan and inf.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// ,"name":[fx,fy] for a button that is shown and takes taps.
std::string Place(const char* name, const engine::Button* button) {
    if (button == nullptr || !button->isActiveAndEnabled() || !button->interactable()) {
        return "";
    }
    const engine::Vec2 c =
        engine::RectOf(const_cast<engine::GameObject&>(button->gameObject())).ScreenRect().center();
    const double w = engine::Screen::width() > 0 ? engine::Screen::width() : 1;
    const double h = engine::Screen::height() > 0 ? engine::Screen::height() : 1;
    // Screen y grows upward and the page's grows downward, hence the flip: a c.y of 900 in a
    // picture 1000 high gives 0.100.
    return std::string(",\"") + name + "\":[" + Number(c.x / w) + "," + Number(1.0 - c.y / h) + "]";
}

}  // namespace

// extern "C" keeps the name unmangled and EMSCRIPTEN_KEEPALIVE stops the linker from dropping it,
// so JavaScript can call it.
extern "C" EMSCRIPTEN_KEEPALIVE void lurkabout_report_state() {
    std::string s = "{\"frame\":" + std::to_string(engine::Time::frameCount());
    s += ",\"picture\":[" + std::to_string(engine::Screen::width()) + "," + std::to_string(engine::Screen::height()) +
         "]";
    const engine::Renderer* renderer = engine::Engine::FindService<engine::Renderer>();
    s += std::string(",\"graphics\":") + (renderer != nullptr && renderer->hasGraphics() ? "true" : "false");
    s += ",\"timeScale\":" + Number(engine::Time::timeScale());
    const game::GameManager* flow = game::GameManager::Instance();
    const game::GUIManager* gui = game::GUIManager::Instance();
    const engine::GameObject* loading = gui != nullptr ? gui->GetGOPanelLoading() : nullptr;
    // True only with no change under way, an in-game panel present and no loading panel showing.
    // The block below relies on it to use flow and that panel without further null checks.
    const bool loaded = flow != nullptr && !flow->IsChanging && flow->GetPanelInGame() != nullptr &&
                        (loading == nullptr || !loading->activeInHierarchy());
    s += std::string(",\"loaded\":") + (loaded ? "true" : "false");
    if (loaded) {
        s += ",\"level\":" + std::to_string(game::ProfileManager::GetLevel());
        s += std::string(",\"running\":") + (flow->LevelRunning() ? "true" : "false");
        game::UICanvas* popup = const_cast<game::GUIManager*>(gui)->GetCurrentPopup();
        const bool shown = popup != nullptr && popup->gameObject().activeInHierarchy();
        // Written for every loaded level: an empty name means that no popup is showing.
        s += ",\"popup\":\"" +
             std::string(shown ? game::UIIDTemplateName(static_cast<std::int32_t>(popup->m_ID)) : "") + "\"";
        if (const game::InGameObject* hider = game::InGameObjectsManager::Instance()->m_Char.Get()) {
            const engine::Vec3 p = hider->transform().position();
            s += ",\"hider\":[" + Number(p.x) + "," + Number(p.z) + "]";
        }
        const game::PanelInGame* hud = flow->GetPanelInGame();
        s += Place("play", hud->btn_Play.Get()) + Place("pause", hud->btn_Pause.Get());
        // GetPopupPause() is called either way, but the button is reported only while a popup is
        // showing.
        if (const game::PopupPause* pause = game::PopupCaller::GetPopupPause(); pause != nullptr && shown) {
            s += Place("resume", pause->btn_Resume.Get());
        }
    }
    s += "}";
    SetGameState(s.c_str());
}
#endif
