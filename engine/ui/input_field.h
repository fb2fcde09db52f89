// A single-line text field. A click focuses it; while focused it takes the typed text and the
// editing keys (Backspace, Delete, Left, Right, Home, End) at a caret, and Return or a press
// anywhere else ends the edit. There is no selection: the caret is the only insertion point.
// onValueChanged runs after every change of the text; onEndEdit once when an edit ends, with the
// final text. The character limit counts characters (codepoints), not bytes; 0 means no limit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Behaviour,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit), moves the caret to its end, and runs onValueChanged if it
    // changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    // Typed characters it refuses are not inserted (for example those the font cannot draw). Empty:
    // every character is taken. SetText is not filtered: its caller owns what it sets.
    void SetCharacterFilter(std::function<bool(std::uint32_t)> accepts) { accepts_ = std::move(accepts); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool IsInteractable() const;

    // The text element that shows the text, and the graphic shown while the text is empty.
    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);

    bool isFocused() const { return focused_; }
    // Caret position in characters from the start.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    float caretBlinkRate() const { return caretBlinkRate_; }
    void SetCaretBlinkRate(float blinksPerSecond) { caretBlinkRate_ = blinksPerSecond; }
    // Whether the caret is lit now (focused, blinking on unscaled time).
    bool caretVisible() const;
    // Caret in the text element's rectangle space: x, and the baseline y of the line.
    Vector2 caretLocalPosition() const;

    Event<const std::string&>& onValueChanged() { return onValueChanged_; }
    Event<const std::string&>& onEndEdit() { return onEndEdit_; }

    // Focuses the field (and selects it in the event system).
    void ActivateInputField();
    // Ends the edit: onEndEdit runs if the field was focused.
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override {}
    void OnDeselect() override { DeactivateInputField(); }

    void Update() override;
    void OnEnable() override { UpdateLabel(); }
    void OnDisable() override;

private:
    void Insert(std::uint32_t codepoint);
    void Backspace();
    void DeleteForward();
    int Length() const;
    size_t ByteOffset(int characterIndex) const;
    void Changed();
    void UpdateLabel();

    std::string text_;
    int characterLimit_ = 0;
    std::function<bool(std::uint32_t)> accepts_;
    bool interactable_ = true;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    int caret_ = 0;
    float caretBlinkRate_ = 0.85f;
    double focusTime_ = 0.0;
    Event<const std::string&> onValueChanged_;
    Event<const std::string&> onEndEdit_;
};

}  // namespace engine
