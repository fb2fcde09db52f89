/*
 * Builds the pieces that UI pages are put together from: placed rects, text, shapes, buttons,
 * counter pills and the frame of a result page. The placing helpers write a rect's anchors, pivot,
 * size and offsets; the makers create a child under the given parent, place it through those
 * helpers, attach its graphics and hand back references or a struct of pointers for the caller to
 * fill and animate. Nothing is remembered between calls. Order matters inside the makers: a rect
 * is created before its parts, and a graphic before its shadow.
 */
#include "game/ui/ui_style.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area_fitter.h"
#include "engine/ui/shadow.h"

namespace ui_style {

// Both anchors sit on one point, so the size delta is the rect's real size and pos runs from that
// point to the pivot. A parent that changes size moves the rect but does not stretch it.
void Place(engine::RectTransform& rect, engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 pos,
           engine::Vector2 size) {
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(pos);
}

// pos.y gives the top edge, while the pivot is the centre, hence the half height taken off. With
// pos.y -40 and a height of 110 the centre lands at -95, and the rect spans -40 to -150 from the
// parent's top.
void PlaceTop(engine::RectTransform& rect, engine::Vector2 pos, engine::Vector2 size) {
    Place(rect, {0.5f, 1.0f}, {0.5f, 0.5f}, {pos.x, pos.y - size.y * 0.5f}, size);
}

void PlaceCentre(engine::RectTransform& rect, engine::Vector2 pos, engine::Vector2 size) {
    Place(rect, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

// The offsets are the corners' distances from the parent's corners, so an inset needs a positive
// offsetMin but a negative offsetMax.
void Stretch(engine::RectTransform& rect, engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
}

engine::RectTransform& Child(const std::string& name, engine::Transform& parent) {
    return engine::CreateUIObject(name, &parent);
}

engine::RectTransform& PageCanvas(const std::string& name, engine::Transform& parent) {
    engine::RectTransform& rect = Child(name, parent);
    Stretch(rect);
    rect.gameObject().AddComponent<engine::Canvas>();
    return rect;
}

engine::RectTransform& SafeArea(engine::Transform& parent) {
    engine::RectTransform& rect = Child("SafeArea", parent);
    Stretch(rect);
    // Apply comes after Stretch, which writes anchors and offsets and would overwrite a rect
    // already fitted.
    rect.gameObject().AddComponent<engine::SafeAreaFitter>().Apply();
    return rect;
}

engine::Text& AddText(engine::RectTransform& rect, const std::string& text, int size,
                      engine::TextAnchor alignment, const engine::Color& color) {
    auto& t = rect.gameObject().AddComponent<engine::Text>();
    t.SetBold(true);
    t.SetFontSize(size);
    t.SetAlignment(alignment);
    // With overflow both ways the rect only anchors the alignment; a longer text runs past its
    // edges instead of wrapping or being cut.
    t.SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    t.SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
    t.SetColor(color);
    // Labels take no pointer hits, so a caption does not stand between the pointer and its
    // button's face.
    t.SetRaycastTarget(false);
    t.SetText(text);
    return t;
}

// A positive distance means downwards; the sign is turned here.
void AddTextShadow(engine::Graphic& graphic, float distance) {
    auto& shadow = graphic.gameObject().AddComponent<engine::Shadow>();
    shadow.SetEffectColor({0.05f, 0.07f, 0.2f, 0.5f});
    shadow.SetEffectDistance({0.0f, -distance});
}

// The raycast target is left alone: MakeButton needs the face to receive presses, while decorative
// callers switch it off themselves.
engine::Image& AddRounded(engine::RectTransform& rect, const engine::Color& color, float radius) {
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.SetShape(engine::ImageShape::RoundedRectangle);
    image.SetCornerRadius(radius);
    image.SetColor(color);
    return image;
}

engine::Image& AddCircle(engine::RectTransform& rect, const engine::Color& color) {
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.SetShape(engine::ImageShape::Circle);
    image.SetColor(color);
    return image;
}

// Only the size is set here; the caller positions the button through parts.rect. The object
// carries handlerName as its name.
ButtonParts MakeButton(const std::string& handlerName, engine::Transform& parent, const std::string& caption,
                       const engine::Color& color, engine::Vector2 size, int fontSize) {
    ButtonParts parts;
    engine::RectTransform& rect = Child(handlerName, parent);
    rect.SetSizeDelta(size);
    parts.rect = &rect;
    // The corners scale with the height: a button 150 high gets a radius of 48.
    const float radius = size.y * 0.32f;
    parts.face = &AddRounded(rect, color, radius);
    // The lip: the face drawn once more, darker, a little lower.
    auto& lip = rect.gameObject().AddComponent<engine::Shadow>();
    // Each channel drops to 62 percent, so 0.5 becomes 0.31, and alpha is 1 whatever the face's
    // own alpha.
    lip.SetEffectColor({color.r * 0.62f, color.g * 0.62f, color.b * 0.62f, 1.0f});
    lip.SetEffectDistance({0.0f, -12.0f});
    parts.button = &rect.gameObject().AddComponent<engine::Button>();
    parts.button->SetTargetGraphic(parts.face);
    engine::RectTransform& label = Child("Caption", rect);
    Stretch(label, {0.0f, 4.0f}, {0.0f, 0.0f});
    parts.captionRect = &label;
    parts.caption = &AddText(label, caption, fontSize);
    AddTextShadow(*parts.caption, 4.0f);
    return parts;
}

engine::RectTransform& MakeCoinIcon(engine::Transform& parent, float diameter) {
    engine::RectTransform& coin = Child("CoinIcon", parent);
    coin.SetSizeDelta({diameter, diameter});
    AddCircle(coin, kGold).SetRaycastTarget(false);
    engine::RectTransform& ring = Child("Ring", coin);
    // The ring is inset by 17 percent on each side, leaving 66 percent of the diameter: about 57
    // units across for a coin of 86.
    Stretch(ring, {diameter * 0.17f, diameter * 0.17f}, {-diameter * 0.17f, -diameter * 0.17f});
    auto& band = ring.gameObject().AddComponent<engine::Image>();
    band.SetShape(engine::ImageShape::Ring);
    band.SetRingThickness(diameter * 0.07f);
    band.SetColor(kGoldDark);
    band.SetRaycastTarget(false);
    return coin;
}

namespace {

// The amount keeps 120 units free on the icon's side and 24 on the other, which leaves 156 of the
// 300. It is aligned towards the icon, so a long number overflows away from it. The icon itself is
// added by the caller.
PillParts MakePill(const std::string& name, engine::Transform& parent, bool iconLeft) {
    PillParts parts;
    engine::RectTransform& pill = Child(name, parent);
    pill.SetSizeDelta({300.0f, 110.0f});
    // A radius of half the height makes the ends full half circles; change both together.
    AddRounded(pill, kPill, 55.0f).SetRaycastTarget(false);
    parts.rect = &pill;
    engine::RectTransform& amount = Child("Amount", pill);
    Stretch(amount, {iconLeft ? 120.0f : 24.0f, 0.0f}, {iconLeft ? -24.0f : -120.0f, 0.0f});
    parts.amount = &AddText(amount, "0", 66,
                            iconLeft ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight);
    AddTextShadow(*parts.amount, 4.0f);
    return parts;
}

}  // namespace

PillParts MakeCoinPill(const std::string& name, engine::Transform& parent) {
    PillParts parts = MakePill(name, parent, true);
    engine::RectTransform& coin = MakeCoinIcon(*parts.rect, 86.0f);
    // Centred 62 from the left edge, the coin covers 19 to 105 and stays clear of the amount,
    // which starts at 120.
    Place(coin, {0.0f, 0.5f}, {0.5f, 0.5f}, {62.0f, 0.0f}, {86.0f, 86.0f});
    return parts;
}

PillParts MakePlayersPill(const std::string& name, engine::Transform& parent) {
    PillParts parts = MakePill(name, parent, false);
    engine::RectTransform& icon = Child("PlayerIcon", *parts.rect);
    // The coin pill's layout mirrored: x is negative because it is measured from the right edge.
    Place(icon, {1.0f, 0.5f}, {0.5f, 0.5f}, {-62.0f, 0.0f}, {86.0f, 86.0f});
    AddCircle(icon, kBlue).SetRaycastTarget(false);
    engine::RectTransform& head = Child("Head", icon);
    // The head spans -1 to 29 and the body below it -31 to -5, leaving a gap of 4 inside the
    // icon's radius of 43.
    Place(head, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 14.0f}, {30.0f, 30.0f});
    AddCircle(head, kWhite).SetRaycastTarget(false);
    engine::RectTransform& body = Child("Body", icon);
    Place(body, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -18.0f}, {46.0f, 26.0f});
    AddRounded(body, kWhite, 13.0f).SetRaycastTarget(false);
    return parts;
}

// Everything hangs under Content, whose canvas group lets the caller fade the page as one. The
// dimmed background is a child of Content rather than of the safe area, so it covers the full
// page, and it is created first to lie behind the title.
ResultFrame MakeResultFrame(engine::RectTransform& pageRect, const std::string& titleName,
                            const std::string& bottomText, const engine::Color& bottomColor) {
    ResultFrame frame;
    engine::RectTransform& content = Child("Content", pageRect);
    Stretch(content);
    frame.fade = &content.gameObject().AddComponent<engine::CanvasGroup>();
    engine::RectTransform& background = Child("Background", content);
    Stretch(background);
    background.gameObject().AddComponent<engine::Image>().SetColor(kDim);

    frame.safe = &SafeArea(content);

    engine::RectTransform& title = Child(titleName, *frame.safe);
    PlaceCentre(title, {0.0f, 430.0f}, {1000.0f, 300.0f});
    engine::RectTransform& titleTop = Child("Top", title);
    // The two lines, each 150 high and pinned to opposite edges, exactly fill the title's 300.
    Place(titleTop, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {1000.0f, 150.0f});
    AddTextShadow(AddText(titleTop, "LEVEL", 120, engine::TextAnchor::MiddleCenter, kWhite), 8.0f);
    engine::RectTransform& titleBottom = Child("Bottom", title);
    Place(titleBottom, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {1000.0f, 150.0f});
    AddTextShadow(AddText(titleBottom, bottomText, 130, engine::TextAnchor::MiddleCenter, bottomColor), 8.0f);
    engine::RectTransform& placing = Child("Placing", title);
    // Its top pivot hangs from the title's bottom edge, 10 units lower. As a child of the title it
    // scales along with it.
    Place(placing, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -10.0f}, {1000.0f, 90.0f});
    frame.placing = &AddText(placing, "", 72, engine::TextAnchor::MiddleCenter, kWhite);
    AddTextShadow(*frame.placing, 5.0f);
    // The title and its lines stay invisible until the caller scales frame.title up.
    title.SetLocalScale(engine::Vector3(0.0f));
    frame.title = &title;
    return frame;
}

// Place 2 of 8 players gives "#2 of 8". The place is written as passed, so it must already count
// from one.
std::string PlacingCaption(int place, int players) {
    return "#" + std::to_string(place) + " of " + std::to_string(players);
}

}  // namespace ui_style
