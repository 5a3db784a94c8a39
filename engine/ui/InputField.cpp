/*
 * Holds the text of a field as UTF-8 and edits it while the field has focus. Both SetText and the
 * typed input that Update reads go through Append, which filters the text and enforces the limit,
 * and Refresh then copies the result to the label and toggles the placeholder. Taking focus turns
 * platform text input on; every way of losing it runs through DeactivateInputField, which turns it
 * off and reports the final text.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Takes the last character (all its bytes) off UTF-8 text.
void PopCharacter(std::string& text) {
    // Bytes come off the end until a lead byte has gone: for "é" (C3 A9), A9 is a continuation
    // byte, so the loop goes on and stops after C3.
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if (!IsContinuation(last)) {
            return;
        }
    }
}

}  // namespace

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) {
        n += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    }
    return n;
}

void InputField::SetText(std::string_view text) {
    text_.clear();
    Append(text);
    Refresh();
}

void InputField::Append(std::string_view typed) {
    std::size_t length = Utf8Length(text_);
    for (std::size_t i = 0; i < typed.size();) {
        // One whole character at a time, so the limit never cuts one in half.
        std::size_t end = i + 1;
        while (end < typed.size() && IsContinuation(static_cast<unsigned char>(typed[end]))) {
            ++end;
        }
        const std::string_view character = typed.substr(i, end - i);
        i = end;
        // Stops instead of skipping, because the length never shrinks during this call and so
        // nothing later could fit.
        if (characterLimit > 0 && length >= static_cast<std::size_t>(characterLimit)) {
            return;
        }
        if (contentType == ContentType::IntegerNumber) {
            const char c = character[0];
            const bool digit = character.size() == 1 && c >= '0' && c <= '9';
            // A minus is accepted only while the text is still empty, so "-5" passes whole but
            // "1-2" becomes "12".
            const bool sign = character.size() == 1 && c == '-' && text_.empty();
            if (!digit && !sign) {
                continue;
            }
        } else if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x20) {
            continue;  // control characters are keys, not text
        }
        text_.append(character);
        ++length;
    }
}

void InputField::ActivateInputField() {
    if (focused_) {
        return;
    }
    focused_ = true;
    blink_ = 0;
    focusFrame_ = Time::frameCount();
    Input::SetTextInputWanted(true);
    Refresh();
}

// The focus check makes onEndEdit run once per edit, and since focused_ is cleared before the
// callback, a callback that ends the edit again does nothing.
void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    focused_ = false;
    Input::SetTextInputWanted(false);
    Refresh();
    if (onEndEdit) {
        onEndEdit(text_);
    }
}

bool InputField::caretVisible() const {
    // With a rate of 1, a blink_ of 1.3 leaves 0.3 and shows the caret, while 1.7 leaves 0.7 and
    // hides it.
    return focused_ && std::fmod(blink_, caretBlinkRate) < caretBlinkRate * 0.5f;
}

void InputField::OnPointerUp(const PointerEvent&, bool releasedOver) {
    if (releasedOver) {
        ActivateInputField();
    }
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) {
        return;
    }
    const bool caretBefore = caretVisible();
    blink_ += Time::unscaledDeltaTime();
    bool changed = caretBefore != caretVisible();
    if (const std::string& typed = Input::inputString(); !typed.empty()) {
        Append(typed);
        changed = true;
    }
    if (Input::TextKeyDown(Key::Backspace) && !text_.empty()) {
        PopCharacter(text_);
        changed = true;
    }
    if (changed) {
        Refresh();
    }
    // Comes after the typed text has been appended, so characters arriving in the same frame as
    // Enter are part of what is submitted.
    if (Input::TextKeyDown(Key::Enter)) {
        if (onSubmit) {
            onSubmit(text_);
        }
        DeactivateInputField();
        return;
    }
    if (Input::TextKeyDown(Key::Escape)) {
        DeactivateInputField();
        return;
    }
    // A tap that began anywhere else ends the edit, as on a phone.
    if (Time::frameCount() != focusFrame_) {
        for (const Touch& t : Input::touches()) {
            if (t.phase == TouchPhase::Began && !RectOf(gameObject()).ScreenRect().Contains(t.position)) {
                DeactivateInputField();
                return;
            }
        }
    }
}

void InputField::Refresh() {
    if (Text* label = textComponent.Get()) {
        // The caret exists only in the label, never in text_, so it doesn't count towards the
        // limit or reach the callbacks.
        label->SetText(caretVisible() ? text_ + "|" : text_);
    }
    if (Text* hint = placeholder.Get()) {
        hint->gameObject().SetActive(text_.empty() && !focused_);
    }
}

}  // namespace engine
