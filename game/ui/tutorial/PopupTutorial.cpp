#include "game/ui/tutorial/PopupTutorial.h"

#include <algorithm>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ScreenLinks.h"

namespace game {

namespace {

// How far in from the widget's corner the fingertip rests, as a share of its width and height.
constexpr float kTipInset = 0.15f;

}  // namespace

void PopupTutorial::Awake() {
    m_ID = UIID::POPUP_TUTORIAL;
    Init(false);
}

void PopupTutorial::OnStartOpen() {
    UICanvas::OnStartOpen();
    // Only the alpha fades: a lifted widget must stay exactly over its place in its own screen, and the
    // usual swell of an opening popup would carry it off and back.
    engine::Tweens::Kill(gameObject());
    transform().SetLocalScale(engine::Vec3(1));
}

void PopupTutorial::LateUpdate() {
    FollowStandIn();
    PointAtLifted();
}

void PopupTutorial::Setup(TutorialType _tutType) {
    if (_tutType == TutorialType::SHOP_BUYBYGOLD) {
        SetupTutShopByBuyGold_ClickShopIcon();
    }
}

void PopupTutorial::SetupTutShopByBuyGold_ClickShopIcon() {
    Lift(ScreenLinks::HudShop());
}

void PopupTutorial::SetupTutShopByBuyGold_UnClickShopIcon() {
    PutBack(ScreenLinks::HudShop());
}

void PopupTutorial::SetupTutShopByBuyGold_ClickCharUI(engine::RectTransform* _rect) {
    Lift(_rect);
}

void PopupTutorial::SetupTutShopByBuyGold_UnClickCharUI(engine::RectTransform* _rect) {
    PutBack(_rect);
    SetupTutShopByBuyGold_ClickBuyByGoldUI();
}

void PopupTutorial::SetupTutShopByBuyGold_ClickBuyByGoldUI() {
    Lift(ScreenLinks::ShopBuyByGold());
}

void PopupTutorial::SetupTutShopByBuyGold_UnClickBuyByGoldUI(engine::RectTransform* /*_rect*/) {
    // The button goes back to where it was in the shop, which is under the shop's own rectangle.
    PutBack();
    gameObject().SetActive(false);
    // Hidden for good: were it left in the open list, closing the shop would show it again over the home
    // screen, pointing at nothing.
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->ForgetUIPopup(this);
    }
}

void PopupTutorial::OnBackKey() {
    if (IsClosing) {
        return;
    }
    TutorialManager::PutOff();
    PutBack();
    // Out of the open list without showing what lies under it again (it shows already), then faded away.
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->ForgetUIPopup(this);
    }
    IsClosing = true;
    HidePopup();
    engine::Log("Shop lesson: left, due again after the next claim");
}

engine::Button* PopupTutorial::LiftedButton() const {
    engine::RectTransform* widget = m_Lifted.widget.Get();
    return widget != nullptr ? widget->gameObject().GetComponentInChildren<engine::Button>() : nullptr;
}

void PopupTutorial::Lift(engine::RectTransform* widget) {
    engine::RectTransform* content = tf_Content.Get();
    if (widget == nullptr || content == nullptr || widget == m_Lifted.widget.Get()) {
        return;
    }
    PutBack();
    engine::Transform& t = widget->transform();
    engine::Transform* home = t.parent();
    if (home == nullptr) {
        return;
    }
    m_Lifted.widget = widget;
    m_Lifted.parent = &home->gameObject();
    m_Lifted.sibling = t.GetSiblingIndex();
    m_Lifted.anchorMin = widget->anchorMin();
    m_Lifted.anchorMax = widget->anchorMax();
    m_Lifted.pivot = widget->pivot();
    m_Lifted.sizeDelta = widget->sizeDelta();
    m_Lifted.anchoredPosition = widget->anchoredPosition();
    m_Lifted.localScale = t.localScale();
    m_Lifted.localRotation = t.localRotation();
    engine::ScrollList* grid = home->gameObject().GetComponentInParent<engine::ScrollList>();
    if (grid != nullptr) {
        grid->SetHeld(true);
    }
    m_Lifted.heldGrid = grid;
    // An empty stand-in keeps the widget's place in its screen, laid out as the widget was; the widget
    // follows it every frame, so it shows exactly over its place while its screen still fades in or the
    // window changes.
    engine::GameObject* standIn = engine::GameObject::Create(widget->gameObject().name() + " (lifted)", home);
    engine::RectTransform& stand = engine::RectOf(*standIn);
    stand.SetAnchors(m_Lifted.anchorMin, m_Lifted.anchorMax);
    stand.SetPivot(m_Lifted.pivot);
    stand.SetSizeDelta(m_Lifted.sizeDelta);
    stand.SetAnchoredPosition(m_Lifted.anchoredPosition);
    standIn->transform().SetLocalScale(m_Lifted.localScale);
    standIn->transform().SetLocalRotation(m_Lifted.localRotation);
    standIn->transform().SetSiblingIndex(m_Lifted.sibling);
    m_Lifted.standIn = &stand;
    t.SetParent(&content->transform(), /*worldPositionStays=*/true);
    t.SetAsLastSibling();
    if (engine::GameObject* hand = rect_Hand ? &rect_Hand->gameObject() : nullptr) {
        hand->SetActive(true);
        hand->transform().SetAsLastSibling();
    }
    FollowStandIn();
    PointAtLifted();
}

void PopupTutorial::FollowStandIn() {
    engine::RectTransform* widget = m_Lifted.widget.Get();
    engine::RectTransform* stand = m_Lifted.standIn.Get();
    engine::RectTransform* content = tf_Content.Get();
    if (widget == nullptr || stand == nullptr || content == nullptr) {
        return;
    }
    stand->WorldCorners();  // lays out the stand-in's screen first
    widget->WorldCorners();
    const engine::Vec3 home = stand->transform().lossyScale();
    const engine::Vec3 here = content->transform().lossyScale();
    widget->transform().SetLocalScale({home.x / here.x, home.y / here.y, home.z / here.z});
    widget->SetSizeDelta(stand->rect().size() - (widget->anchorMax() - widget->anchorMin()) * content->size());
    widget->transform().SetPosition(stand->transform().position());
}

void PopupTutorial::PutBack(engine::RectTransform* widget) {
    engine::RectTransform* lifted = m_Lifted.widget.Get();
    if (lifted == nullptr || (widget != nullptr && widget != lifted)) {
        return;
    }
    Place place = m_Lifted;
    m_Lifted = Place{};
    engine::Transform& t = lifted->transform();
    if (engine::GameObject* home = place.parent.Get()) {
        t.SetParent(&home->transform(), /*worldPositionStays=*/false);
        t.SetSiblingIndex(place.sibling);
    }
    if (engine::RectTransform* stand = place.standIn.Get()) {
        // Out of the screen at once, so no sibling index counts it.
        stand->transform().SetParent(&transform(), /*worldPositionStays=*/false);
        engine::Destroy(&stand->gameObject());
        if (engine::GameObject* home = place.parent.Get(); home != nullptr) {
            t.SetSiblingIndex(place.sibling);
        }
    }
    lifted->SetAnchors(place.anchorMin, place.anchorMax);
    lifted->SetPivot(place.pivot);
    lifted->SetSizeDelta(place.sizeDelta);
    lifted->SetAnchoredPosition(place.anchoredPosition);
    t.SetLocalScale(place.localScale);
    t.SetLocalRotation(place.localRotation);
    if (engine::ScrollList* grid = place.heldGrid.Get()) {
        grid->SetHeld(false);
    }
    if (engine::RectTransform* hand = rect_Hand.Get()) {
        hand->gameObject().SetActive(false);
    }
}

namespace {

// Where the letters of a label lie on the screen: its rectangle narrowed to the text's own size, placed as
// the label aligns it.
engine::UIRect LettersOf(engine::Text& label) {
    const engine::UIRect box = engine::RectOf(label.gameObject()).ScreenRect();
    const engine::Canvas* canvas = label.GetComponentInParent<engine::Canvas>();
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    const engine::Vec2 size = glm::min(label.PreferredSize() * scale, box.size());
    const int anchor = static_cast<int>(label.alignment());
    const float fx = (anchor % 3) * 0.5f;         // left, centre, right
    const float fy = 1.0f - (anchor / 3) * 0.5f;  // upper, middle, lower
    const engine::Vec2 min{box.min.x + (box.width() - size.x) * fx, box.min.y + (box.height() - size.y) * fy};
    return {min, min + size};
}

bool Overlaps(const engine::UIRect& a, const engine::UIRect& b) {
    return !engine::UIRect::Intersect(a, b).Empty();
}

}  // namespace

void PopupTutorial::PointAtLifted() {
    engine::RectTransform* widget = m_Lifted.widget.Get();
    engine::RectTransform* hand = rect_Hand.Get();
    engine::RectTransform* screen = m_RectTransform.Get();
    if (widget == nullptr || hand == nullptr || screen == nullptr) {
        return;
    }
    const engine::UIRect target = widget->ScreenRect();
    const engine::UIRect bounds = screen->ScreenRect();
    // The hand's own size on the screen, whichever way it is turned now.
    const engine::UIRect handNow = hand->ScreenRect();
    const float handW = handNow.width();
    const float handH = handNow.height();
    const engine::Vec2 pivot = hand->pivot();
    // What the player must still read on the widget: a price, a name, a caption.
    std::vector<engine::UIRect>& words = m_Words;
    words.clear();
    m_Labels.clear();
    widget->gameObject().GetComponentsInChildren<engine::Text>(m_Labels);
    for (engine::Text* label : m_Labels) {
        if (label->gameObject().activeInHierarchy() && !label->text().empty()) {
            words.push_back(LettersOf(*label));
        }
    }
    // The fingertip rests near a corner of the widget and the hand hangs away from it, out over what lies
    // beside the widget: below it first, then above; the first way that leaves every word of the widget
    // readable and the whole hand on the screen.
    struct Way {
        float fx, fy;  // the fingertip, as fractions of the widget from its lower left corner
        bool mirrored, above;
    };
    constexpr Way kWays[] = {{1 - kTipInset, kTipInset, false, false},
                             {kTipInset, kTipInset, true, false},
                             {1 - kTipInset, 1 - kTipInset, false, true},
                             {kTipInset, 1 - kTipInset, true, true}};
    const Way* chosen = nullptr;
    engine::Vec2 tip{};
    for (const Way& way : kWays) {
        const engine::Vec2 at{target.min.x + target.width() * way.fx, target.min.y + target.height() * way.fy};
        const float left = way.mirrored ? at.x - handW * (1 - pivot.x) : at.x - handW * pivot.x;
        const float bottom = way.above ? at.y - handH * (1 - pivot.y) : at.y - handH * pivot.y;
        const engine::UIRect drawn{{left, bottom}, {left + handW, bottom + handH}};
        const bool onScreen = drawn.min.x >= bounds.min.x && drawn.max.x <= bounds.max.x &&
                              drawn.min.y >= bounds.min.y && drawn.max.y <= bounds.max.y;
        const bool readable =
            std::none_of(words.begin(), words.end(), [&drawn](const engine::UIRect& w) { return Overlaps(w, drawn); });
        if (onScreen && readable) {
            chosen = &way;
            tip = at;
            break;
        }
    }
    if (chosen == nullptr) {
        // Nowhere leaves it all clear: the first way, on the screen at least.
        chosen = &kWays[0];
        tip = {target.min.x + target.width() * chosen->fx, target.min.y + target.height() * chosen->fy};
    }
    hand->transform().SetLocalScale({chosen->mirrored ? -1.0f : 1.0f, chosen->above ? -1.0f : 1.0f, 1.0f});
    const engine::Vec3 at = hand->transform().position();
    hand->transform().SetPosition({tip.x, tip.y, at.z});
}

}  // namespace game
