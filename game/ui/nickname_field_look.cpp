#include "game/ui/nickname_field_look.h"

#include "engine/core/game_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

void NicknameFieldLook::LateUpdate() {
    if (field == nullptr) return;
    const bool focused = field->isFocused();
    if (focusFrame != nullptr && focusFrame->gameObject().activeSelf() != focused)
        focusFrame->gameObject().SetActive(focused);
    if (caret == nullptr) return;
    const bool lit = field->caretVisible();
    if (caret->gameObject().activeSelf() != lit) caret->gameObject().SetActive(lit);
    // The caret stands on the line's baseline, a little below it for the descenders.
    if (lit) caret->SetAnchoredPosition(field->caretLocalPosition() + engine::Vector2(0.0f, -14.0f));
}
