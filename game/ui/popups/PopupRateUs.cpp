/*
 * Collects a star count and sends the player on by it. ClickStar redraws the row and keeps the
 * choice in star; ShowRate stores the answer, closes the popup and opens either the store page or
 * a mail link built by MailLink. The subject and body pass through MyEscapeURL, so their spaces
 * and punctuation do not break the link.
 */
#include "game/ui/popups/PopupRateUs.h"

#include "engine/platform/AppInfo.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/ConfigKeys.h"
#include "game/ui/GUIManager.h"
#include "game/ui/pictures/SpriteManager.h"

namespace game {

namespace {

// Star n's pair of pictures: small at the ends, large in the middle.
MiscSpriteKeys StarSprite(int n, bool on) {
    switch (n) {
        case 1:
        case 5:
            return on ? MiscSpriteKeys::UI_Rate_S_Star_On : MiscSpriteKeys::UI_Rate_S_Star_Off;
        case 2:
        case 4:
            return on ? MiscSpriteKeys::UI_Rate_M_Star_On : MiscSpriteKeys::UI_Rate_M_Star_Off;
        default:
            return on ? MiscSpriteKeys::UI_Rate_L_Star_On : MiscSpriteKeys::UI_Rate_L_Star_Off;
    }
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '*';
}

}  // namespace

void PopupRateUs::Awake() {
    m_ID = UIID::POPUP_RATEUS;
    Init(false);
    GUIManager::AddClickEvent(btn_Rate.Get(), [this] { ShowRate(); });
    GUIManager::AddClickEvent(btn_NotNow.Get(), [this] { NotNow(); });
    for (int n = 1; n <= 5; ++n) {
        // The number is captured by value, so each handler keeps its own star; the arrays count
        // from 0, so star 1 sits at index 0.
        GUIManager::AddClickEvent(btn_Star[static_cast<std::size_t>(n - 1)].Get(), [this, n] { ClickStar(n); });
    }
}

void PopupRateUs::OnEnable() {
    // Each opening starts with no choice, whatever was tapped the last time.
    star = 0;
    ShowStars(0);
}

void PopupRateUs::ClickStar(int n) {
    ShowStars(n);
    star = n;
}

void PopupRateUs::ShowStars(int on) {
    SpriteManager* sprites = SpriteManager::Instance();
    for (int n = 1; n <= 5; ++n) {
        if (engine::Image* image = img_Star[static_cast<std::size_t>(n - 1)].Get()) {
            image->SetSprite(sprites->Misc(StarSprite(n, n <= on)));
        }
    }
}

void PopupRateUs::ShowRate() {
    // PopupCaller::OfferRateUs asks only while this value is 1, so storing 0 ends the question. It
    // is stored before another app opens, so the answer does not depend on the player coming back.
    // NotNow leaves the value alone.
    engine::SettingsStore::Get().SetInt(ConfigKeys::rateUs, 0);
    OnClose();
    // Stars 1 to 4 lead to the mail, and so does 0, when no star was tapped.
    if (star < 5) {
        OpenMail();
        return;
    }
    engine::UrlOpener::Current().Open(std::string(kStorePrefix) + engine::AppInfo::Identifier());
}

void PopupRateUs::NoThanks() {
    engine::SettingsStore::Get().SetInt(ConfigKeys::rateUs, 0);
    OnClose();
}

void PopupRateUs::NotNow() {
    OnClose();
}

std::string PopupRateUs::MailLink() {
    return "mailto:" + engine::AppInfo::FeedbackAddress() + "?subject=" +
           MyEscapeURL(std::string(kSubject) + engine::AppInfo::Version()) + "&body=" + MyEscapeURL(kBody);
}

void PopupRateUs::OpenMail() {
    engine::UrlOpener::Current().Open(MailLink());
}

std::string PopupRateUs::MyEscapeURL(std::string_view url) {
    // The form-value escape writes a space as "+"; the mail program wants %20, so every "+" becomes that.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // A plus sign is not in the unreserved set, so a real one becomes %2B here. Each "+" left
        // in the escaped text therefore stands for a space, which the second pass relies on.
        if (Unreserved(c)) {
            escaped += ch;
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            // The high four bits give the first digit and the low four the second: "?" is 0x3F and
            // becomes %3F. The unsigned copy keeps bytes above 127 from giving a negative index.
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    std::string result;
    for (const char ch : escaped) {
        if (ch == '+') {
            result += "%20";
        } else {
            result += ch;
        }
    }
    return result;
}

}  // namespace game
