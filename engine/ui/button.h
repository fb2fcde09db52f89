// A pressable control: runs onClick when a pointer is pressed and released over it while it is
// interactable (itself and every canvas group above it). Its target graphic is tinted from the
// colour block: normal, pressed, or disabled while not interactable. The tint multiplies the
// graphic's own colour, so the game can still colour the image freely.
//
// A button that cannot be seen yet takes no click: while it fades or pops in from nothing (see
// IsVisible), a tap or a Press does nothing, so a page's buttons cannot act before the player sees
// them.
//
// Listeners may be added under a handler name; the automation port finds the shown button whose
// click runs a given handler and presses it with Press().
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1.0f;
};

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable itself and allowed by every canvas group above.
    bool IsInteractable() const;
    // Active, enabled, and on a canvas that is drawn.
    bool IsShown() const;
    // Opacity (the canvas groups above) and scale (its own and its parents' up to the root canvas)
    // at least these: below them the button is still appearing or already vanishing.
    static constexpr float kMinVisibleAlpha = 0.2f;
    static constexpr float kMinVisibleScale = 0.2f;
    bool IsVisible() const;

    // The graphic tinted by the transition; the object's own graphic when not set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    State currentState() const;

    Event<>& onClick() { return onClick_; }
    // Adds a listener to onClick under a handler name.
    SubscriptionId AddListener(std::string handlerName, std::function<void()> fn);
    bool HasListener(std::string_view handlerName) const;
    const std::vector<std::string>& listenerNames() const { return listenerNames_; }

    // Clicks the button from code: runs onClick when it is interactable, active and visible. False
    // otherwise.
    bool Press();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ApplyTint();

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Event<> onClick_;
    std::vector<std::string> listenerNames_;
    int pressCount_ = 0;  // pointers down on it
};

}  // namespace engine
