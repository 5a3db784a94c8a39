/*
 * Builds a version label that takes taps and a cheat panel with two input fields, four buttons and
 * a notice line, all under the HUD's canvas. One CheatGame component on that canvas does the work:
 * the widgets forward their events to it, and it receives pointers to the fields, the mail button,
 * the notice and the panel's root. The callbacks hold an engine::Ref to the component and call it
 * only when Get() gives a non-null pointer. The component is therefore added first, and the
 * panel's active state is set last.
 */
#include "game/content/CheatContent.h"

#include "engine/platform/AppInfo.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/UIBlocks.h"
#include "game/flow/CheatGame.h"
#include "game/ui/hud/PanelInGame.h"

namespace game::content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace ui;

namespace {

// The typed text and the hint are two separate children stretched over the same box, and the
// InputField is handed both. The caller keeps the returned pointer to read the field or hook its
// submit event.
engine::InputField* Field(const char* name, GameObject* parent, Vec2 offset, const char* hint,
                          engine::InputField::ContentType type, int limit) {
    GameObject* o = UIObject(name, parent, {0.5f, 0.5f}, offset, {560, 110});
    AddImage(o, Sprite(engine::BuiltinSprite::Panel), Color(1, 1, 1, 0.95f), true);
    auto* field = o->AddComponent<engine::InputField>();
    field->textComponent = AddText(Stretched("Text", o), "", 56, Color(0.1f, 0.12f, 0.25f, 1));
    field->placeholder = AddText(Stretched("Hint", o), hint, 48, Color(0.45f, 0.47f, 0.55f, 1), false);
    field->contentType = type;
    field->characterLimit = limit;
    return field;
}

}  // namespace

void BuildCheatPanel(PanelInGame& hud) {
    GameObject* canvas = &hud.gameObject();
    auto* cheats = canvas->AddComponent<CheatGame>();
    cheats->m_PanelInGame = &hud;

    // The version label, small in the bottom corner; a tester's five quick taps open the panel.
    // Above the banner strip, beside the play button.
    GameObject* version = UIObject("Version", canvas, {1, 0}, {-110, 190}, {200, 60});
    engine::Text* label = AddText(version, "v" + engine::AppInfo::Version(), 34, Color(1, 1, 1, 0.55f), false);
    // The label's object has no image, so the text itself has to take the hit for the button added
    // next.
    label->SetRaycastTarget(true);
    auto* tap = version->AddComponent<engine::Button>();
    tap->minTouchSizeDp = 40;
    // Nothing is counted here: each tap is one OnSecretTap call.
    tap->AddListener([ref = engine::Ref<CheatGame>(cheats)] {
        if (CheatGame* c = ref.Get()) {
            c->OnSecretTap();
        }
    });

    // Over the whole screen, a dim layer that takes every tap beside the panel: nothing behind it acts.
    GameObject* cover = Stretched("CheatPanel", canvas);
    AddImage(cover, Sprite(engine::BuiltinSprite::White), Color(0.02f, 0.03f, 0.08f, 0.45f));
    GameObject* panel = UIObject("Card", cover, {0.5f, 0.5f}, {0, 120}, {760, 760});
    AddImage(panel, Sprite(engine::BuiltinSprite::Panel), Color(0.08f, 0.1f, 0.22f, 0.95f), true);
    AddText(UIObject("Title", panel, {0.5f, 1}, {0, -70}, {700, 90}), "CHEATS", 60, kWhite);
    // Four characters at most, so 9999 is the largest level that can be typed.
    cheats->m_Level = Field("Level", panel, {-90, 190}, "LEVEL", engine::InputField::ContentType::IntegerNumber, 4);
    // Standard content, so unlike the level field this one does not limit input to digits.
    cheats->m_Gold = Field("Gold", panel, {-90, 40}, "GOLD", engine::InputField::ContentType::Standard, 16);
    // Enter in a field presses the button beside it.
    cheats->m_Level->onSubmit = [ref = engine::Ref<CheatGame>(cheats)](const std::string&) {
        if (CheatGame* c = ref.Get()) {
            c->JumpLevel();
        }
    };
    // The submitted string is ignored. AddGold takes no argument and is the same call the coin
    // button makes, so Enter and a tap share one path.
    cheats->m_Gold->onSubmit = [ref = engine::Ref<CheatGame>(cheats)](const std::string&) {
        if (CheatGame* c = ref.Get()) {
            c->AddGold();
        }
    };
    engine::Button* jump = IconButton("Jump", panel, {0.5f, 0.5f}, {250, 190}, {180, 110}, kPlayGreen,
                                      Sprite(GameSprite::Play));
    jump->AddListener([ref = engine::Ref<CheatGame>(cheats)] {
        if (CheatGame* c = ref.Get()) {
            c->JumpLevel();
        }
    });
    engine::Button* gold = IconButton("SetGold", panel, {0.5f, 0.5f}, {250, 40}, {180, 110}, kShopOrange,
                                      Sprite(GameSprite::Coin));
    gold->AddListener([ref = engine::Ref<CheatGame>(cheats)] {
        if (CheatGame* c = ref.Get()) {
            c->AddGold();
        }
    });
    cheats->btn_Mail = IconButton("Mail", panel, {0.5f, 0.5f}, {-170, -200}, {300, 110}, kRoundBlue,
                                  Sprite(GameSprite::Star), nullptr, "MAIL", 44);
    engine::Button* close = IconButton("Close", panel, {0.5f, 0.5f}, {170, -200}, {300, 110},
                                       Color(0.4f, 0.44f, 0.6f, 1), Sprite(GameSprite::Close), nullptr, "CLOSE", 44);
    close->AddListener([ref = engine::Ref<CheatGame>(cheats)] {
        if (CheatGame* c = ref.Get()) {
            c->OpenCheatPanel();
        }
    });
    // Starts empty. With boxes centred on their offsets, the gold row ends at 40 - 55 = -15 and
    // the bottom row starts at -200 + 55 = -145, so a 70 high line at -80 fits between them.
    cheats->txt_Notice = AddText(UIObject("Notice", panel, {0.5f, 0.5f}, {0, -80}, {700, 70}), "", 44,
                                 Color::Hex(0xFF7A7A));
    // The cover, not the card, is the handle: switching it off hides the card with it and also
    // removes the layer that swallows taps.
    cheats->g_CheatPanel = cover;
    cover->SetActive(CheatGame::s_ForTesters);
}

}  // namespace game::content
