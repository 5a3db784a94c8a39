// The text field: focus by tap, typed text, the length limit and the number filter, Backspace on
// multi-byte characters, the edit's end by Enter, Escape or a tap elsewhere, and the keyboard that is the
// field's alone while it has the focus.
#include "UiFixture.h"
#include "engine/ui/InputField.h"

namespace uitest {
namespace {

// Drives a text field through simulated input and checks its text, focus and callbacks. MakeField
// builds a canvas with one field centred on kField, and its end-of-edit callback appends to
// ended_, so a test can count how often an edit ended and with what text. Type and Press feed the
// input first and then step the engine, because the field only reacts when a frame runs. Most
// tests tap kField before typing, since text sent without the focus is dropped.
const Vec2 kField{540, 960};

class InputFieldTest : public UiTest {
  protected:
    // A limit of 0 means no limit.
    InputField* MakeField(int limit = 0, InputField::ContentType type = InputField::ContentType::Standard) {
        Canvas* canvas = MakeCanvas("Panel", 0);
        GameObject* o = CreateUIObject("Field", &canvas->transform());
        PlaceAt(RectOf(*o), kField, {600, 120});
        Image* background = o->AddComponent<Image>();
        background->SetColor({1, 1, 1, 1});
        auto* field = o->AddComponent<InputField>();
        field->textComponent = CreateText("Text", &o->transform(), "", 50, {0, 0, 0, 1});
        field->characterLimit = limit;
        field->contentType = type;
        field->onEndEdit = [this](const std::string& text) { ended_.push_back(text); };
        return field;
    }
    static void Type(std::string_view text) {
        Input::BeginFrame();
        Input::PushText(text);
        Engine::Step(kDt);
    }
    // Two frames, one down and one up, so that pressing the same key again counts as a new press.
    static void Press(Key key) {
        Input::BeginFrame();
        Input::SetKey(key, true);
        Engine::Step(kDt);
        Input::BeginFrame();
        Input::SetKey(key, false);
        Engine::Step(kDt);
    }
    std::vector<std::string> ended_;
};

TEST_F(InputFieldTest, TextGoesInOnlyWhileTheFieldHasTheFocus) {
    InputField* field = MakeField();
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(Input::textInputWanted());
    Tap(kField);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::textInputWanted()) << "the platform is asked for typed text";
    Type("ab");
    Type("c");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, TheLimitAndTheNumberFilterShapeWhatIsTyped) {
    struct Case {
        int limit;
        InputField::ContentType type;
        std::string typed;
        std::string kept;
    };
    // The limit counts characters, not bytes: two of the three two-byte characters stay, 4 bytes
    // of 6. The number filter drops characters and does not parse, so "1.5e3" becomes "153", and a
    // minus survives only at the front.
    const Case cases[] = {
        {3, InputField::ContentType::Standard, "abcdef", "abc"},
        {0, InputField::ContentType::IntegerNumber, "7abc8", "78"},
        {0, InputField::ContentType::IntegerNumber, "-12-3", "-123"},
        {0, InputField::ContentType::IntegerNumber, "1.5e3", "153"},
        {4, InputField::ContentType::IntegerNumber, "99999999999", "9999"},
        {2, InputField::ContentType::Standard, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
        {0, InputField::ContentType::Standard, "a\tb", "ab"},
    };
    for (const Case& c : cases) {
        InputField* field = MakeField(c.limit, c.type);
        // No tap is needed here: text set from code goes through the same limit and filter as
        // typed text.
        field->SetText(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        Engine::Reset();
    }
}

TEST_F(InputFieldTest, BackspaceTakesOffOneWholeCharacter) {
    InputField* field = MakeField();
    Tap(kField);
    // Three bytes but two characters; removing a single byte would leave a broken sequence after
    // the x.
    Type("x\xC3\xA9");
    Press(Key::Backspace);
    EXPECT_EQ(field->text(), "x");
    Press(Key::Backspace);
    // One press more than there are characters: Backspace on an empty field must change nothing.
    Press(Key::Backspace);
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, EnterOrATapElsewhereEndsTheEditOnce) {
    InputField* field = MakeField();
    Tap(kField);
    Type("42");
    Press(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputWanted());
    ASSERT_EQ(ended_, std::vector<std::string>{"42"});

    // Focusing again keeps the old text, so the 7 is appended and the callback gets the whole
    // "427".
    Tap(kField);
    Type("7");
    // The field spans x 240..840 and y 900..1020, so this point is well outside it.
    Tap({100, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended_.size(), 2u);
    EXPECT_EQ(ended_.back(), "427");
}

TEST_F(InputFieldTest, TheCaretBlinksOnlyWhileFocused) {
    InputField* field = MakeField();
    EXPECT_FALSE(field->caretVisible());
    Tap(kField);
    bool seenOn = false;
    bool seenOff = false;
    // The loop must outlast one blink phase, as both states have to turn up within these 90
    // frames.
    for (int i = 0; i < 90; ++i) {
        Idle();
        seenOn = seenOn || field->caretVisible();
        seenOff = seenOff || !field->caretVisible();
    }
    EXPECT_TRUE(seenOn);
    EXPECT_TRUE(seenOff);
}

// Reads the keys as the game's screens do, every frame, after the field.
class KeyEar : public engine::Component {
  public:
    int enters = 0;
    int escapes = 0;
    // Latched: once W is seen held it stays true, so one check at the end covers every earlier
    // frame.
    bool heldW = false;
    void LateUpdate() override {
        enters += Input::GetKeyDown(Key::Enter) ? 1 : 0;
        escapes += Input::GetKeyDown(Key::Escape) ? 1 : 0;
        heldW = heldW || Input::GetKey(Key::W);
    }
};

TEST_F(InputFieldTest, WhileFocusedTheKeyboardIsTheFieldsAndEnterSubmitsWhereEscapeOnlyEnds) {
    InputField* field = MakeField();
    std::vector<std::string> submitted;
    field->onSubmit = [&submitted](const std::string& text) { submitted.push_back(text); };
    auto* ear = GameObject::Create("Ear")->AddComponent<KeyEar>();
    Tap(kField);
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::keyboardTaken());
    // W is down only during the frame that Type steps, while the field has the focus.
    Input::SetKey(Key::W, true);
    Type("42");
    Input::SetKey(Key::W, false);
    Press(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submitted, std::vector<std::string>{"42"});
    EXPECT_EQ(ended_, std::vector<std::string>{"42"});
    // Focus is lost in the very frame Enter goes down, yet the ear, reading later in that frame,
    // must still not see the key.
    EXPECT_EQ(ear->enters, 0) << "the Enter that ended the edit reaches nothing else";
    EXPECT_FALSE(ear->heldW);
    EXPECT_FALSE(Input::keyboardTaken());

    Tap(kField);
    Press(Key::Escape);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submitted.size(), 1u) << "Escape ends the edit without submitting it";
    EXPECT_EQ(ended_.size(), 2u);
    EXPECT_EQ(ear->escapes, 0);
    Press(Key::Escape);
    EXPECT_EQ(ear->escapes, 1) << "once the field let go, keys are the game's again";
}

}  // namespace
}  // namespace uitest
