#pragma once
// A one-line text field: a tap gives it the focus (and asks the platform for typed text, which brings up a
// phone's keyboard), typed text goes in at the end, Backspace takes the last character off, Enter submits
// and ends the edit, Escape or a tap elsewhere only ends it. While it has the focus the keyboard is its
// alone (Input::keyboardTaken). A blinking caret shows where text goes while it has the focus.
//
// It shows its text through a Text on the same object or a child (textComponent), and a placeholder Text
// while empty. characterLimit caps the length in characters; the integer content type takes only digits
// (and a minus sign in front), so a number field cannot hold letters at all.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/runtime/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Text;

class InputField : public PointerHandler {
  public:
    enum class ContentType : std::uint8_t { Standard, IntegerNumber };

    Ref<Text> textComponent;
    Ref<Text> placeholder;
    // Most characters the text may hold; 0: no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    // Seconds of one blink of the caret (on, then off).
    float caretBlinkRate = 1.0f;
    // Runs when Enter ends an edit, with the text (before onEndEdit).
    std::function<void(const std::string&)> onSubmit;
    // Runs when an edit ends (Enter, Escape, or the focus lost), with the text.
    std::function<void(const std::string&)> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (filtered and cut like typed text).
    void SetText(std::string_view text);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Whether the caret is drawn now (blinking while focused).
    bool caretVisible() const;

    void Update() override;
    void OnDisable() override;
    void OnPointerUp(const PointerEvent& e, bool releasedOver) override;

  private:
    // Appends what the content type accepts of `typed`, up to the limit.
    void Append(std::string_view typed);
    void Refresh();

    std::string text_;
    bool focused_ = false;
    float blink_ = 0;
    // The frame the focus came, so the tap that gave it is not also taken as a tap elsewhere.
    int focusFrame_ = -1;
};

// Number of characters (not bytes) of UTF-8 text.
std::size_t Utf8Length(std::string_view text);

}  // namespace engine
