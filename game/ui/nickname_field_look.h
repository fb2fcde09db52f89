// What the nickname field shows while the player edits it: a blinking caret where the next letter
// goes and a frame around the field, both only while it has the focus. The field itself (engine)
// knows the caret's place and blink; this draws them.
#pragma once

#include "engine/core/component.h"

namespace engine {
class InputField;
class RectTransform;
}  // namespace engine

class NicknameFieldLook : public engine::Behaviour {
public:
    engine::InputField* field = nullptr;
    engine::RectTransform* caret = nullptr;
    engine::RectTransform* focusFrame = nullptr;

    void LateUpdate() override;
};
