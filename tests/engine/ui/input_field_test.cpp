// The single-line text field: focus, editing keys, typed text, the limit, and ending the edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using tt::test::UiRect;

using engine::KeyCode;
using engine::Input::QueueKey;
using engine::Input::QueueText;

// Drives a text field the way a player would, with taps, queued keys and queued text, and records
// what it reports. The constructor builds a field with a label and a placeholder, plus a second
// image to tap on, and its callbacks append to changes and ends. Queued input takes effect when a
// frame is stepped, so the tests step before they check. The two lists keep the order of the
// callbacks, which lets a test compare a whole editing session at once.
class InputFieldTest : public tt::test::UiFixture {
protected:
    InputFieldTest() {
        auto& canvas = MakeCanvas("Canvas");
        auto& box = MakeImage("Nickname", canvas.transform(), {300, 300}, {400, 80});
        field = &box.gameObject().AddComponent<engine::InputField>();
        auto& label = UiRect("Text", box.transform(), {200, 40}, {380, 70});
        text = &label.gameObject().AddComponent<engine::Text>();
        auto& hint = UiRect("Placeholder", box.transform(), {200, 40}, {380, 70});
        placeholder = &hint.gameObject().AddComponent<engine::Text>();
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        MakeImage("Elsewhere", canvas.transform(), {800, 800}, {100, 100});
        field->onValueChanged().Add([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit().Add([this](const std::string& s) { ends.push_back(s); });
    }
    // Press and release get a frame each, so repeated calls with the same key are separate
    // strokes.
    void Key(KeyCode k) {
        QueueKey(k, true);
        StepFrame();
        QueueKey(k, false);
        StepFrame();
    }

    engine::InputField* field = nullptr;
    engine::Text* text = nullptr;
    engine::Text* placeholder = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, EditsAtTheCaretAndEndsOnReturn) {
    EXPECT_TRUE(placeholder->enabled());
    QueueText("ignored");
    StepFrame();
    EXPECT_EQ(field->text(), "") << "an unfocused field takes no typing";

    Tap({300, 300});
    ASSERT_TRUE(field->isFocused());
    QueueText("Zoe");
    StepFrame();
    EXPECT_EQ(field->text(), "Zoe");
    EXPECT_EQ(text->text(), "Zoe") << "the label shows the text";
    EXPECT_FALSE(placeholder->enabled());
    Key(KeyCode::LeftArrow);
    Key(KeyCode::Backspace);
    // The caret moved from 3 to 2, so Backspace removes the "o" before it.
    EXPECT_EQ(field->text(), "Ze");
    Key(KeyCode::Home);
    QueueText("ë");
    StepFrame();
    EXPECT_EQ(field->text(), "ëZe");
    // The caret counts characters, not bytes: "ë" takes two bytes in UTF-8 but moves it by one.
    EXPECT_EQ(field->caretPosition(), 1);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "ëe");
    Key(KeyCode::End);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "ëe") << "delete at the end does nothing";
    EXPECT_GT(field->caretLocalPosition().x, text->layout().glyphs[0].origin.x);

    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ëe"}));
    // Typed text is reported character by character, so "Zoe" gives three entries. Caret moves and
    // the Delete at the end add none.
    EXPECT_EQ(changes, (std::vector<std::string>{"Z", "Zo", "Zoe", "Ze", "ëZe", "ëe"}));
    Key(KeyCode::Return);
    EXPECT_EQ(ends.size(), 1u) << "one end per edit";
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEditAndLimitHolds) {
    field->SetCharacterLimit(5);
    Tap({300, 300});
    QueueText("Bouncer");
    StepFrame();
    EXPECT_EQ(field->text(), "Bounc");
    Tap({800, 800});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Bounc"}));

    Tap({300, 300});
    // Six strokes for five characters, so the last one meets an empty field.
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());
    // This point lies outside both images, so a tap on nothing ends the edit too.
    Tap({20, 20});
    EXPECT_EQ(ends.back(), "") << "an emptied field ends its edit with the empty text";

    field->SetText("Typed by code");
    // The limit of 5 also cuts text set from code, and the change is reported although the field
    // has no focus.
    EXPECT_EQ(field->text(), "Typed");
    EXPECT_EQ(changes.back(), "Typed");
}

TEST_F(InputFieldTest, TextAndReturnInOneFrameAsTheAutomationSendsThem) {
    field->ActivateInputField();
    QueueText("Rider");
    QueueKey(KeyCode::Return, true);
    StepFrame();
    // The text has to be applied before Return ends the edit, or the callback would get an empty
    // string.
    EXPECT_EQ(ends, (std::vector<std::string>{"Rider"}));
    EXPECT_EQ(engine::EventSystem::current().currentSelectedGameObject(), nullptr);
}

}  // namespace
