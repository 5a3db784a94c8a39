#include "game/ui/tutorial/PopupTutorial.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ScreenLinks.h"

namespace game {

namespace {

// Where on the lifted widget the fingertip rests: a little below its middle, so its caption stays readable.
constexpr float kFingertipDrop = 0.18f;
// Share of the hand's width that lies right of the fingertip.
constexpr float kHandRightShare = 0.6f;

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
    engine::Vec2 tip{target.center().x, target.center().y - target.height() * kFingertipDrop};
    // It hangs below the fingertip and to its right; turned over where the screen ends first.
    const bool above = tip.y - handH < bounds.min.y;
    if (above) {
        tip.y = target.center().y + target.height() * kFingertipDrop;
    }
    const bool mirrored = tip.x + handW * kHandRightShare > bounds.max.x;
    hand->transform().SetLocalScale({mirrored ? -1.0f : 1.0f, above ? -1.0f : 1.0f, 1.0f});
    const engine::Vec3 at = hand->transform().position();
    hand->transform().SetPosition({tip.x, tip.y, at.z});
}

}  // namespace game
