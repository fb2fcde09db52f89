/*
 * Builds the pieces of the ads panels from engine UI parts. A panel starts with OverlayCanvas,
 * adds rects with Child, sizes them with Stretch or PlaceCentre, then gives them a graphic with
 * Blocker, Rounded or Label. MakeButton runs that whole chain for one button. The functions keep
 * no state; the objects belong to the scene tree under the given parent.
 */
#include "monetization/ads_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Korvane::AdsUi {

engine::GameObject& OverlayCanvas(const std::string& name, engine::Transform* parent, int sortingOrder) {
    engine::GameObject& root = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    scaler.SetMatchWidthOrHeight(0.5f);
    return root;
}

engine::RectTransform& Child(const std::string& name, engine::Transform& parent) {
    return engine::CreateUIObject(name, &parent);
}

void Stretch(engine::RectTransform& rect) {
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    // The anchors sit on the parent's corners, so zero offsets keep the edges flush with the
    // parent whenever it changes size.
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, 0.0f});
}

// Both anchors meet at the parent's middle, so the size delta is the rect's full size and pos is
// the distance between the two centres.
void PlaceCentre(engine::RectTransform& rect, engine::Vector2 pos, engine::Vector2 size) {
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(pos);
}

// Covers the parent's rect, so it spans the screen only when the parent does. It sets the layout
// itself; Rounded and Label leave that to the caller.
engine::Image& Blocker(engine::RectTransform& rect, const engine::Color& color) {
    Stretch(rect);
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(true);
    return image;
}

engine::Image& Rounded(engine::RectTransform& rect, const engine::Color& color, float radius) {
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.SetShape(engine::ImageShape::RoundedRectangle);
    image.SetCornerRadius(radius);
    image.SetColor(color);
    return image;
}

engine::Text& Label(engine::RectTransform& rect, const std::string& text, int size,
                    const engine::Color& color, bool bold) {
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.SetBold(bold);
    label.SetFontSize(size);
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    label.SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    // Long text wraps at the rect's width and may run past its height instead of being cut.
    label.SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
    label.SetColor(color);
    // The text must not take pointers itself, or it would cover the button it captions.
    label.SetRaycastTarget(false);
    label.SetText(text);
    return label;
}

engine::Button& MakeButton(const std::string& handlerName, engine::Transform& parent,
                           const std::string& caption, const engine::Color& color, engine::Vector2 pos,
                           engine::Vector2 size, int fontSize) {
    engine::RectTransform& rect = Child(handlerName, parent);
    PlaceCentre(rect, pos, size);
    // A radius of half the height gives fully round ends: a button 120 high gets a radius of 60.
    Rounded(rect, color, size.y * 0.5f);
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    engine::RectTransform& captionRect = Child("Caption", rect);
    Stretch(captionRect);
    Label(captionRect, caption, fontSize, {1.0f, 1.0f, 1.0f, 1.0f});
    return button;
}

}  // namespace Korvane::AdsUi
