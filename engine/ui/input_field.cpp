/*
 * Edits a UTF-8 string at a caret. The text is stored in bytes while the caret and the limit count
 * codepoints, so edits go through ByteOffset to find where to cut. While focused, Update turns
 * typed characters and keys into Insert, Backspace and DeleteForward, and Changed then refreshes
 * the label and tells the listeners. Return, deselection, disabling and loss of interactability
 * all end in DeactivateInputField, where the focused_ flag limits onEndEdit to one run per edit.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {
int CountCharacters(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        DecodeUtf8(s, i);
        ++n;
    }
    return n;
}

// Cuts on a codepoint boundary, never inside a multi-byte sequence: "añb" with limit 2 keeps 3
// bytes. A limit of 0 or less keeps everything.
std::string Truncate(const std::string& s, int limit) {
    if (limit <= 0) return s;
    size_t i = 0;
    for (int n = 0; n < limit && i < s.size(); ++n) DecodeUtf8(s, i);
    return s.substr(0, i);
}
}  // namespace

bool InputField::IsInteractable() const {
    return interactable_ && CanvasGroup::InheritedInteractable(gameObject());
}

int InputField::Length() const {
    return CountCharacters(text_);
}

// An index past the end yields the byte length, so inserting at the end needs no special case.
size_t InputField::ByteOffset(int characterIndex) const {
    size_t i = 0;
    for (int n = 0; n < characterIndex && i < text_.size(); ++n) DecodeUtf8(text_, i);
    return i;
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    text_ = Truncate(text, characterLimit_);
    caret_ = Length();
    UpdateLabel();
}

void InputField::SetText(const std::string& text) {
    std::string cut = Truncate(text, characterLimit_);
    // Compared before the move overwrites text_. The event waits until the caret and label match
    // the new text, so a listener sees a consistent field.
    const bool changed = cut != text_;
    text_ = std::move(cut);
    caret_ = Length();
    UpdateLabel();
    if (changed) onValueChanged_.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    // Passing text_ to SetText works because the cut is made into a separate string before text_
    // is assigned. A shortened text moves the caret to the end and notifies listeners.
    if (characterLimit_ > 0 && Length() > characterLimit_) SetText(text_);
}

void InputField::SetTextComponent(Text* t) {
    textComponent_ = t;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = g;
    UpdateLabel();
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, Length());
}

bool InputField::caretVisible() const {
    if (!focused_) return false;
    if (caretBlinkRate_ <= 0.0f) return true;
    // The caret is lit for the first half of each period, counted from the moment of focus, so it
    // shows at once. At a rate of 0.85 the period is about 1.18 seconds, with about 0.59 lit.
    const double period = 1.0 / caretBlinkRate_;
    const double t = std::fmod(Time::unscaledTimeAsDouble() - focusTime_, period);
    return t < period * 0.5;
}

Vector2 InputField::caretLocalPosition() const {
    const Text* label = textComponent_.get();
    if (label == nullptr) return {0.0f, 0.0f};
    const TextLayout& layout = label->layout();
    if (layout.lines.empty()) return {0.0f, 0.0f};
    const size_t byte = ByteOffset(caret_);
    // The caret sits at the origin of the first glyph at or after its byte, so a character without
    // a glyph falls through to the next one. Past the last glyph it sits after that glyph's
    // advance, and with no glyphs at the start of the first line.
    for (const TextGlyph& g : layout.glyphs)
        if (g.byteIndex >= byte) return {g.origin.x, g.origin.y};
    if (!layout.glyphs.empty()) {
        const TextGlyph& last = layout.glyphs.back();
        return {last.origin.x + last.advance, last.origin.y};
    }
    const TextLine& line = layout.lines.front();
    return {line.left, line.baseline};
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable() || !isActiveAndEnabled()) return;
    focused_ = true;
    caret_ = Length();
    focusTime_ = Time::unscaledTimeAsDouble();
    EventSystem::current().SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the selection changes: if that calls OnDeselect, the nested call returns at
    // the guard and onEndEdit does not run twice.
    focused_ = false;
    // The selection is cleared only while a world exists and only if it is still this object, so
    // another object's selection is left alone.
    if (World::CurrentOrNull() != nullptr) {
        EventSystem& events = EventSystem::current();
        if (events.currentSelectedGameObject() == &gameObject()) events.SetSelectedGameObject(nullptr);
    }
    onEndEdit_.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& /*eventData*/) {
    ActivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Insert(std::uint32_t codepoint) {
    if (characterLimit_ > 0 && Length() >= characterLimit_) return;
    if (accepts_ && !accepts_(codepoint)) return;
    std::string encoded;
    AppendUtf8(encoded, codepoint);
    text_.insert(ByteOffset(caret_), encoded);
    ++caret_;
}

void InputField::Backspace() {
    if (caret_ <= 0) return;
    // Both offsets are taken before the erase. One character may span several bytes, yet the caret
    // moves back by one.
    const size_t from = ByteOffset(caret_ - 1), to = ByteOffset(caret_);
    text_.erase(from, to - from);
    --caret_;
}

void InputField::DeleteForward() {
    if (caret_ >= Length()) return;
    const size_t from = ByteOffset(caret_), to = ByteOffset(caret_ + 1);
    text_.erase(from, to - from);
}

void InputField::Changed() {
    UpdateLabel();
    onValueChanged_.Invoke(text_);
}

void InputField::Update() {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    bool endEdit = false;
    // Every edit is reported on its own, as it happens.
    auto edit = [this](auto&& op) {
        // The copy shows whether the operation did anything: Backspace at the start or an insert
        // at the limit raises no event.
        const std::string old = text_;
        op();
        if (text_ != old) Changed();
    };
    const std::string& typed = Input::inputString();
    // A line break ends the edit and drops the rest of this frame's typed text. Control characters
    // below 0x20 that have no branch here are ignored.
    for (size_t i = 0; i < typed.size() && !endEdit;) {
        const std::uint32_t cp = DecodeUtf8(typed, i);
        if (cp == '\n' || cp == '\r')
            endEdit = true;
        else if (cp == '\b')
            edit([this] { Backspace(); });
        else if (cp == 0x7F)
            edit([this] { DeleteForward(); });
        else if (cp >= 0x20)
            edit([this, cp] { Insert(cp); });
    }
    if (!endEdit) {
        if (Input::GetKeyDown(KeyCode::Backspace)) edit([this] { Backspace(); });
        if (Input::GetKeyDown(KeyCode::Delete)) edit([this] { DeleteForward(); });
        if (Input::GetKeyDown(KeyCode::LeftArrow)) caret_ = std::max(0, caret_ - 1);
        if (Input::GetKeyDown(KeyCode::RightArrow)) caret_ = std::min(Length(), caret_ + 1);
        if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
        if (Input::GetKeyDown(KeyCode::End)) caret_ = Length();
        if (Input::GetKeyDown(KeyCode::Return)) endEdit = true;
    }
    if (endEdit) DeactivateInputField();
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.get()) label->SetText(text_);
    // The placeholder is switched by its enabled state, so it shows exactly while the text is
    // empty.
    if (Graphic* ph = placeholder_.get()) ph->SetEnabled(text_.empty());
}

}  // namespace engine
