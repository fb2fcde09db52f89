/*
 * Turns pointer events into clicks and keeps the target graphic's tint in step with the button's
 * state. Pointer clicks and clicks from code both go through Press, which holds all the conditions
 * for running onClick. The state is not stored but derived from interactability and the count of
 * held pointers, and every change ends in ApplyTint.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Button::SetInteractable(bool v) {
    interactable_ = v;
    ApplyTint();
}

bool Button::IsInteractable() const {
    return interactable_ && CanvasGroup::InheritedInteractable(gameObject());
}

bool Button::IsShown() const {
    if (!isActiveAndEnabled()) return false;
    const Canvas* c = Canvas::FindInParents(&transform());
    // A button with no canvas above it counts as shown.
    return c == nullptr || c->IsVisibleInHierarchy();
}

bool Button::IsVisible() const {
    if (CanvasGroup::InheritedAlpha(gameObject()) < kMinVisibleAlpha) return false;
    // The root canvas carries the screen's scale; the button's own scale is everything below it.
    const Canvas* canvas = Canvas::FindInParents(&transform());
    // The walk stops before the root canvas; without a canvas it runs to the top of the hierarchy.
    const Transform* root = canvas != nullptr ? &canvas->rootCanvas().transform() : nullptr;
    float scale = 1.0f;
    // The smaller axis counts, so a button squashed flat is not visible, and the sign is dropped
    // so a mirrored one is. A button at 0.5 under a panel at 0.3 gives 0.15, below the 0.2 limit.
    for (const Transform* t = &transform(); t != nullptr && t != root; t = t->parent())
        scale *= std::min(std::abs(t->localScale().x), std::abs(t->localScale().y));
    return scale >= kMinVisibleScale;
}

Graphic* Button::targetGraphic() const {
    // An explicitly set graphic wins; otherwise the one recorded on the rect transform is used,
    // and components are searched only on a plain transform.
    if (Graphic* g = targetGraphic_.get()) return g;
    const RectTransform* rt = RectTransform::Of(&transform());
    return rt != nullptr ? rt->uiParts().graphic : gameObject().GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    ApplyTint();
}

void Button::SetTransition(Transition t) {
    transition_ = t;
    // ApplyTint returns early for None, so the last tint has to be reset to white here or it would
    // stay on the graphic.
    if (t == Transition::None)
        if (Graphic* g = targetGraphic()) g->SetTintColor(Color::white());
    ApplyTint();
}

void Button::SetColors(const ColorBlock& c) {
    colors_ = c;
    ApplyTint();
}

Button::State Button::currentState() const {
    // Disabled wins over pressed, so a button that is locked while held shows the disabled colour
    // at once.
    if (!IsInteractable()) return State::Disabled;
    return pressCount_ > 0 ? State::Pressed : State::Normal;
}

SubscriptionId Button::AddListener(std::string handlerName, std::function<void()> fn) {
    // Names serve lookup only. A listener added straight to onClick() runs as well, but
    // HasListener cannot find it.
    listenerNames_.push_back(std::move(handlerName));
    return onClick_.Add(std::move(fn));
}

bool Button::HasListener(std::string_view handlerName) const {
    return std::find(listenerNames_.begin(), listenerNames_.end(), handlerName) != listenerNames_.end();
}

bool Button::Press() {
    // True means the click was accepted, even when no listener is attached.
    if (!isActiveAndEnabled() || !IsInteractable() || !IsVisible()) return false;
    onClick_.Invoke();
    return true;
}

void Button::OnPointerDown(PointerEventData& /*eventData*/) {
    ++pressCount_;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData& /*eventData*/) {
    // OnDisable resets the count while a pointer may still be down. Its late release would
    // otherwise give -1, and the next press would reach only 0 and look normal.
    pressCount_ = std::max(0, pressCount_ - 1);
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
    Press();
}

void Button::OnEnable() {
    CanvasUpdateRegistry::Get().RegisterButton(*this);
    pressCount_ = 0;
    ApplyTint();
}

void Button::OnDisable() {
    if (auto* registry = CanvasUpdateRegistry::GetIfExists()) registry->UnregisterButton(*this);
    pressCount_ = 0;
    ApplyTint();
}

// Canvas groups above may change at any time; the tint follows them each frame.
void Button::Update() {
    ApplyTint();
}

void Button::ApplyTint() {
    if (transition_ != Transition::ColorTint) return;
    Graphic* g = targetGraphic();
    if (g == nullptr) return;
    Color c = colors_.normalColor;
    switch (currentState()) {
        case State::Normal:
            c = colors_.normalColor;
            break;
        case State::Pressed:
            c = colors_.pressedColor;
            break;
        case State::Disabled:
            c = colors_.disabledColor;
            break;
    }
    // The multiplier also scales alpha, and each channel is capped at 1: with 1.5, the default
    // disabled colour goes from 0.784 to 1 and its alpha from 0.5 to 0.75.
    const float m = colors_.colorMultiplier;
    g->SetTintColor(
        {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)});
}

}  // namespace engine
