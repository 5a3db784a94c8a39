#include "game/content/PlayContent.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Resources.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/content/CheatContent.h"
#include "game/content/DailyContent.h"
#include "game/content/Layers.h"
#include "game/content/PopupContent.h"
#include "game/content/UIBlocks.h"
#include "game/core/Tuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelMeshes.h"
#include "game/player/CamController.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/BlockPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PanelLoading.h"
#include "game/ui/hud/DangerHint.h"
#include "game/ui/hud/OffScreenPointer.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/pictures/GameSprites.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/popups/PopupCaller.h"

namespace game::content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using namespace ui;

// ---- The HUD

// The hints of new dangers, from the tuning file, in the order they are offered.
std::vector<DangerHint::Hint> DangerHints() {
    std::vector<DangerHint::Hint> hints;
    const auto list = Tuning::Section("hints").find("offered");
    if (list == Tuning::Section("hints").end() || !list->is_array()) {
        return hints;
    }
    for (const auto& h : *list) {
        // An entry needs a danger and a key that are not empty, while the text may be missing and
        // is then empty. The object test comes first because value() throws on anything else.
        // Entries that fail are skipped and the rest keep their order.
        if (h.is_object() && h.value("danger", "") != "" && h.value("key", "") != "") {
            hints.push_back({h.value("danger", ""), h.value("key", ""), h.value("text", "")});
        }
    }
    return hints;
}

// The day's level's button, the shop's mirror on the right, as high as it, so both stay clear of the banner
// strip along the bottom and of the play button between them; its tick in the top corner, the days won in a
// row on a pill over its top edge.
void BuildDailyButton(PanelInGame& hud, GameObject* content) {
    engine::Image* icon = nullptr;
    hud.btn_Daily = IconButton("Daily", content, {1, 0}, {-230, 560}, {340, 140}, kDailyPurple,
                               Sprite(GameSprite::Calendar), &icon, "DAILY", 58);
    hud.img_Daily = icon;
    GameObject* button = &hud.btn_Daily->gameObject();
    hud.g_Daily = button;
    if (engine::Transform* caption = button->transform().Find("Caption")) {
        hud.txt_Daily = caption->gameObject().GetComponent<engine::Text>();
    }
    GameObject* tick = UIObject("Tick", button, {1, 1}, {-6, -6}, {78, 78});
    AddImage(tick, Sprite(engine::BuiltinSprite::Circle), kPlayGreen)->SetRaycastTarget(false);
    AddImage(UIObject("Icon", tick, {0.5f, 0.5f}, {0, 0}, {50, 50}), Sprite(GameSprite::Tick), kWhite)
        ->SetRaycastTarget(false);
    tick->SetActive(false);
    hud.g_DailyTick = tick;
    GameObject* streak = UIObject("Streak", button, {0.5f, 1}, {0, 24}, {240, 58});
    AddImage(streak, Sprite(engine::BuiltinSprite::Panel), kPill, true)->SetRaycastTarget(false);
    hud.txt_DailyStreak = AddText(Stretched("Label", streak), "", 36, kHintYellow);
    streak->SetActive(false);
    hud.g_DailyStreak = streak;
    button->SetActive(false);
    hud.m_DailyTier = OfferedTier;
    hud.m_PlayDaily = PlayTodaysDaily;
}

PanelInGame* BuildHud() {
    GameObject* canvas = RootCanvas("HUD", 0);
    auto* hud = canvas->AddComponent<PanelInGame>();
    // Everything the HUD shows keeps clear of a notch and a home indicator.
    GameObject* content = Stretched("Content", canvas);
    engine::RectOf(*content).SetFitsSafeArea(true);
    hud->tf_Content = &engine::RectOf(*content);
    // The banner's strip along the bottom: the map is framed above it.
    GameObject* strip = UIObject("BottomStrip", content, {0.5f, 0}, {0, 0}, {1080, HouseAdNetwork::kBannerHeight});
    engine::RectOf(*strip).SetAnchors({0, 0}, {1, 0});
    engine::RectOf(*strip).SetPivot({0.5f, 0});
    engine::RectOf(*strip).SetSizeDelta({0, HouseAdNetwork::kBannerHeight});
    engine::RectOf(*strip).SetAnchoredPosition({0, 0});
    hud->tf_BottomStrip = &engine::RectOf(*strip);

    // Play layout first, so the home layout's buttons lie over the joystick's zone.
    GameObject* zone = UIObject("Joystick", content, {0.5f, 0}, {0, 0}, {1080, 1150});
    engine::RectOf(*zone).SetAnchors({0, 0}, {1, 0});
    engine::RectOf(*zone).SetPivot({0.5f, 0});
    engine::RectOf(*zone).SetSizeDelta({0, 1150});
    auto* joystick = zone->AddComponent<engine::Joystick>();
    GameObject* ring = UIObject("Ring", zone, {0.5f, 0.5f}, {0, 0}, {300, 300});
    AddImage(ring, Sprite(engine::BuiltinSprite::Ring), Color(1, 1, 1, 0.55f))->SetRaycastTarget(false);
    GameObject* knob = UIObject("Knob", ring, {0.5f, 0.5f}, {0, 0}, {140, 140});
    AddImage(knob, Sprite(engine::BuiltinSprite::Circle), Color(1, 1, 1, 0.85f))->SetRaycastTarget(false);
    joystick->SetGraphics(&engine::RectOf(*ring), &engine::RectOf(*knob));
    hud->g_Joystick = zone;

    GameObject* keys = nullptr;
    hud->txt_Keys =
        Counter("Keys", content, {0, 1}, {190, -120}, {300, 110}, Sprite(GameSprite::Key), "0/0", &keys);
    hud->ui_Keys = keys;
    GameObject* goldLevel = nullptr;
    hud->txt_GoldLevel = Counter("GoldLevel", content, {0.5f, 1}, {0, -120}, {300, 110},
                                 Sprite(GameSprite::Coin), "0", &goldLevel);
    hud->g_GoldLevel = goldLevel;

    // The way to the next key, or the door, while it is out of view; over the map, under the top row.
    GameObject* pointer = Stretched("Pointer", content);
    auto* way = pointer->AddComponent<OffScreenPointer>();
    GameObject* arrow = UIObject("Arrow", pointer, {0.5f, 0.5f}, {0, 0}, {110, 110});
    way->tf_Arrow = &engine::RectOf(*arrow);
    way->img_Arrow = AddImage(arrow, Sprite(GameSprite::Arrow), Color::White());
    way->img_Arrow->SetRaycastTarget(false);
    arrow->SetActive(false);
    way->m_PlayArea = [hud = engine::Ref<PanelInGame>(hud)] {
        const PanelInGame* h = hud.Get();
        return h != nullptr ? h->PlayArea() : Vec2(0, static_cast<float>(engine::Screen::height()));
    };

    hud->btn_Pause =
        IconButton("Pause", content, {1, 1}, {-110, -120}, {130, 130}, kRoundBlue, Sprite(GameSprite::Pause));
    hud->g_Pause = &hud->btn_Pause->gameObject();

    // Home layout.
    hud->txt_Level = ShadowedText("Level", content, {0.5f, 1}, {0, -330}, {900, 170}, "LEVEL", 130, kWhite);
    GameObject* gold = nullptr;
    hud->txt_TotalGold =
        Counter("Gold", content, {0, 1}, {230, -120}, {380, 110}, Sprite(GameSprite::Coin), "0", &gold);
    hud->g_Gold = gold;

    // Below the caption, clear of the buttons: what the player must know about their progress. Room for two
    // lines: the longest notice (a saved game kept aside) is a sentence.
    GameObject* notice = UIObject("Notice", content, {0.5f, 1}, {0, -490}, {1000, 120});
    AddImage(notice, Sprite(engine::BuiltinSprite::Panel), Color(0.45f, 0.08f, 0.05f, 0.8f), true);
    hud->txt_Notice = AddText(Stretched("Label", notice), "", 38, Color::Hex(0xFFE08A));
    hud->txt_Notice->SetWrap(true);
    notice->SetActive(false);
    hud->g_Notice = notice;

    hud->btn_Setting = IconButton("Setting", content, {1, 1}, {-110, -120}, {130, 130}, kRoundBlue,
                                  Sprite(GameSprite::Gear));
    hud->g_Setting = &hud->btn_Setting->gameObject();
    // The toggles drop down from the gear, one under another, 150 units apart.
    GameObject* options = UIObject("SettingOption", content, {1, 1}, {-110, -430}, {150, 450});
    AddImage(options, Sprite(engine::BuiltinSprite::Panel), kPill, true);
    engine::Image* soundIcon = nullptr;
    engine::Image* musicIcon = nullptr;
    engine::Image* vibrateIcon = nullptr;
    hud->btn_Sound = IconButton("Sound", options, {0.5f, 1}, {0, -75}, {120, 120}, Color::Hex(0x26A69A),
                                Sprite(GameSprite::Speaker), &soundIcon);
    hud->btn_Music = IconButton("Music", options, {0.5f, 0.5f}, {0, 0}, {120, 120}, Color::Hex(0xAB47BC),
                                Sprite(GameSprite::Note), &musicIcon);
    hud->btn_Vibrate = IconButton("Vibrate", options, {0.5f, 0}, {0, 75}, {120, 120}, Color::Hex(0xEF6C00),
                                  Sprite(GameSprite::Vibrate), &vibrateIcon);
    hud->img_Sound = soundIcon;
    hud->img_Music = musicIcon;
    hud->img_Vibrate = vibrateIcon;
    options->SetActive(false);
    hud->g_SettingOption = options;

    hud->btn_Outfit = IconButton("Shop", content, {0, 0}, {230, 560}, {340, 140}, kShopOrange,
                                 Sprite(GameSprite::Star), nullptr, "SHOP", 58);
    hud->g_Shop = &hud->btn_Outfit->gameObject();
    BuildDailyButton(*hud, content);
    hud->btn_Play = IconButton("Play", content, {0.5f, 0}, {0, 330}, {600, 210}, kPlayGreen,
                               Sprite(GameSprite::Play), nullptr, "PLAY", 96);
    hud->g_Play = &hud->btn_Play->gameObject();

    // The first level's hint: where to put a thumb.
    GameObject* hint = UIObject("TutMove", content, {0.5f, 0}, {0, 520}, {900, 300});
    engine::Image* ringHint = AddImage(UIObject("Ring", hint, {0.5f, 0}, {0, 110}, {200, 200}),
                                       Sprite(engine::BuiltinSprite::Ring), Color(1, 1, 1, 0.8f));
    ringHint->SetRaycastTarget(false);
    AddImage(UIObject("Dot", &ringHint->gameObject(), {0.5f, 0.5f}, {0, 0}, {90, 90}),
             Sprite(engine::BuiltinSprite::Circle), Color(1, 1, 1, 0.9f))
        ->SetRaycastTarget(false);
    ShadowedText("Caption", hint, {0.5f, 1}, {0, -40}, {900, 90}, "DRAG TO RUN", 70, kWhite);
    hud->g_TutMove = hint;

    // A new danger's hint, on a dark pill just above the first level's "DRAG TO RUN" and the home screen's
    // shop and play buttons, clear of the level caption at the top.
    GameObject* dangerHint = UIObject("DangerHint", content, {0.5f, 0}, {0, 790}, {1000, 110});
    auto* danger = dangerHint->AddComponent<DangerHint>();
    GameObject* line = Stretched("Line", dangerHint);
    AddImage(line, Sprite(engine::BuiltinSprite::Panel), kPill, true)->SetRaycastTarget(false);
    danger->txt_Hint = ShadowedText("Text", line, {0.5f, 0.5f}, {0, 2}, {980, 100}, "", 60, kHintYellow);
    line->SetActive(false);
    danger->m_Hints = DangerHints();
    return hud;
}

// The canvas the popups are made under, with the dark layer that sits among them.
void BuildPopupCanvas() {
    // The name is GUIManager's own constant, so the two cannot differ. It is passed on as a C
    // string, so the constant has to be null-terminated.
    GameObject* canvas = RootCanvas(GUIManager::kMainCanvasName.data(), 10);
    GameObject* block = Stretched("BlockPanel", canvas);
    auto* blockPanel = block->AddComponent<BlockPanel>();
    // A canvas nested in the popup canvas gives the dark layer a sorting order of its own, which
    // lets it be placed between popups.
    blockPanel->m_Canvas = block->AddComponent<engine::Canvas>();
    GameObject* dark = Stretched("BlackPanel", block);
    AddImage(dark, Sprite(engine::BuiltinSprite::White), Color(0.02f, 0.03f, 0.08f, 0.62f));
    // The dark image is a child, so it can be switched off while BlockPanel stays active.
    dark->SetActive(false);
    blockPanel->g_BlackPanel = dark;
    GameObject::Create("PopupCaller")->AddComponent<PopupCaller>();
}

struct LoadingScreens {
    GameObject* canvas = nullptr;
    PanelLoading* panel = nullptr;
};

// The loading screens, on a canvas over everything that lives as long as the screen manager.
LoadingScreens BuildSubCanvas() {
    // Above the HUD and the popups, so a loading screen covers them all.
    GameObject* canvas = RootCanvas("SubCanvas", 100);
    GameObject* loading = Stretched("PanelLoading", canvas);
    AddImage(loading, Sprite(engine::BuiltinSprite::White), Color::Hex(0x4F7BEA));
    GameObject* glow = UIObject("Glow", loading, {0.5f, 0.62f}, {0, 0}, {1300, 1300});
    AddImage(glow, Sprite(engine::BuiltinSprite::Circle), Color(1, 1, 1, 0.08f));
    ShadowedText("Title", loading, {0.5f, 0.62f}, {0, 60}, {1000, 220}, "LURKABOUT", 128, kWhite);
    ShadowedText("Tagline", loading, {0.5f, 0.62f}, {0, -110}, {1000, 90}, "sneak, grab the keys, slip out",
                 58, Color::Hex(0xDDE7FF));
    GameObject* track = UIObject("Bar", loading, {0.5f, 0}, {0, 420}, {760, 64});
    AddImage(track, Sprite(engine::BuiltinSprite::Panel), Color(0.05f, 0.08f, 0.25f, 0.55f), true);
    GameObject* fill = Stretched("Fill", track);
    engine::RectOf(*fill).Stretch({8, 8}, {8, 8});
    engine::Image* bar = AddImage(fill, Sprite(engine::BuiltinSprite::White), Color::Hex(0xFFD23F));
    // A filled image shows a share of its sprite, so progress is set by the amount and the
    // rectangle stays as it is. At 0 the bar is empty.
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    bar->SetFillAmount(0);
    ShadowedText("Loading", loading, {0.5f, 0}, {0, 520}, {700, 80}, "LOADING", 54, kWhite);
    GameObject* version = UIObject("Version", loading, {0.5f, 0}, {0, 120}, {600, 70});
    engine::Text* versionText = AddText(version, "", 40, Color(1, 1, 1, 0.7f), false);
    auto* panel = loading->AddComponent<PanelLoading>();
    panel->img_LoadingBar = bar;
    panel->txt_VersionCode = versionText;

    GameObject* ads = Stretched("PanelLoadingAds", canvas);
    // As with the danger hint, the component is on an object that stays active; the "loading" and
    // "no video" views are children, both hidden at first and switched separately.
    auto* adsPanel = ads->AddComponent<PanelLoadingAds>();
    GameObject* fetching = Stretched("Content", ads);
    AddImage(fetching, Sprite(engine::BuiltinSprite::White), Color(0.02f, 0.03f, 0.08f, 0.7f));
    AddText(UIObject("Text", fetching, {0.5f, 0.5f}, {0, 0}, {900, 120}), "LOADING VIDEO...", 64, kWhite);
    fetching->SetActive(false);
    GameObject* error = UIObject("NetworkError", ads, {0.5f, 0.5f}, {0, 0}, {900, 260});
    AddImage(error, Sprite(engine::BuiltinSprite::Panel), kPill, true);
    AddText(Stretched("Text", error), "NO VIDEO RIGHT NOW", 60, kWhite);
    error->SetActive(false);
    adsPanel->g_Content = fetching;
    adsPanel->g_NetworkError = error;

    return {canvas, panel};
}

// The stage, far below the map on a layer of its own, turned so that the character faces the day's light,
// and its camera, which frames it from its feet to above its hops, a little from the side.
void BuildStudio() {
    GameObject* stage = GameObject::Create("MiniCharacterStudio");
    stage->SetLayer(Layers::Preview);
    // Set before the camera is aimed, because LookAt below needs the stage's world position. The
    // half turn also applies to the camera, which is a child: its local place (1.4, 1.1, 4.8) is
    // (-1.4, -198.9, -4.8) in the world.
    stage->transform().SetPosition({0, -200, 0});
    stage->transform().SetEulerAngles({0, 180, 0});
    auto* studio = stage->AddComponent<MiniCharacterStudio>();
    studio->m_Layer = Layers::Preview;
    GameObject* eye = GameObject::Create("StageCamera", &stage->transform());
    eye->SetLayer(Layers::Preview);
    eye->transform().SetLocalPosition({1.4f, 1.1f, 4.8f});
    // Aims 0.9 above the stage's floor, about the middle of a character. The camera is then 5
    // units away, well between the clip planes at 0.5 and 12.
    eye->transform().LookAt(stage->transform().position() + Vec3(0, 0.9f, 0));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 30;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 12;
    // The stage camera sees the preview layer alone, and BuildCamera's mask leaves out just that
    // layer. Changing one without the other would put map objects in the preview or the preview in
    // the game view.
    camera->cullingMask = static_cast<std::uint32_t>(Layers::Mask(Layers::Preview));
    // Off until the studio needs it, so the stage is not rendered for nothing.
    eye->SetActive(false);
    studio->cam_Stage = camera;
}

// ---- Scenes

GameObject* BuildCamera(const char* name) {
    const CameraTuning tuning = CameraTuningData();
    GameObject* rig = GameObject::Create(name);
    rig->transform().SetPosition(tuning.offset);
    rig->transform().SetEulerAngles(tuning.rotation);
    auto* camera = rig->AddComponent<engine::Camera>();
    camera->fieldOfView = tuning.fieldOfView;
    camera->keepWidthBelowAspect = tuning.keepWidthBelowAspect;
    camera->farClipPlane = 120;
    camera->cullingMask = ~static_cast<std::uint32_t>(Layers::Mask(Layers::Preview));
    return rig;
}

void BuildInitScene() {
    BuildCamera("Main Camera");
}

void BuildPlayScene() {
    const CameraTuning tuning = CameraTuningData();
    GameObject* rig = BuildCamera("CameraRig");
    // What the camera sees past the map's edges reads as open ground rather than sky: the green a lit,
    // lightly hazed lawn far below the map shows at phone size, as the screen's clear colour (no pixel of
    // it is shaded).
    rig->GetComponent<engine::Camera>()->backgroundColor = Color::Hex(0x88C799);
    auto* cam = rig->AddComponent<CamController>();
    cam->tf_Owner = rig;
    cam->v3_Offset = tuning.offset;
    cam->m_SmoothSpd = tuning.smoothSpeed;
    cam->m_MaxZoomOut = tuning.maxZoomOut;
    cam->m_WidthMargin = tuning.widthMargin;

    GameObject::Create("InGameObjectsManager")->AddComponent<InGameObjectsManager>();
    PanelInGame* hud = BuildHud();
    BuildCheatPanel(*hud);
    // The play view frames the map in the rows the HUD leaves free.
    cam->m_PlayArea = [hud = engine::Ref<PanelInGame>(hud)] {
        const PanelInGame* h = hud.Get();
        return h != nullptr ? h->PlayArea() : Vec2(0, static_cast<float>(engine::Screen::height()));
    };
    BuildPopupCanvas();
    BuildStudio();
}

}  // namespace

CameraTuning CameraTuningData() {
    return kCameraTuning.Load();
}

void RegisterPlayContent() {
    engine::SceneManager::Register(kInitScene, BuildInitScene);
    engine::SceneManager::Register(kPlayScene, BuildPlayScene);
    RegisterHiderContent();
    RegisterPopupContent();
}

void AddPersistentManagers(GameObject& root) {
    root.AddComponent<GameManager>();
    SoundManager::Instance();
    VibrationManager::Instance();
    const LoadingScreens screens = BuildSubCanvas();
    // Made as a template, so its references are in place before it wakes (it marks the canvas persistent).
    engine::Instantiate(engine::Template{"GUIManager", [screens](GameObject& object) {
                                             auto* gui = object.AddComponent<GUIManager>();
                                             gui->g_SubCanvas = screens.canvas;
                                             gui->m_PanelLoading = screens.panel;
                                             gui->g_PanelLoading = &screens.panel->gameObject();
                                         }});
}

}  // namespace game::content
