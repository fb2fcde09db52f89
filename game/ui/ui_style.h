// The shared look of the game's screens and the small builders the pages use to make it: colours,
// bold DejaVu Sans text with a soft shadow, big rounded buttons and the coin and player pills. All
// sizes are canvas units of the 1080x1920 portrait reference.
#pragma once

#include <string>

#include "engine/math/math.h"
#include "engine/ui/text.h"

namespace engine {
class Button;
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace ui_style {

inline const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const engine::Color kInk{0.12f, 0.14f, 0.24f, 1.0f};
inline const engine::Color kPill{0.06f, 0.08f, 0.18f, 0.45f};
inline const engine::Color kDim{0.03f, 0.05f, 0.14f, 0.78f};
inline const engine::Color kGold{1.0f, 0.78f, 0.16f, 1.0f};
inline const engine::Color kGoldDark{0.86f, 0.55f, 0.05f, 1.0f};
inline const engine::Color kGreen{0.22f, 0.78f, 0.36f, 1.0f};
inline const engine::Color kBlue{0.18f, 0.56f, 0.98f, 1.0f};
inline const engine::Color kOrange{1.0f, 0.55f, 0.16f, 1.0f};
inline const engine::Color kRed{0.95f, 0.3f, 0.32f, 1.0f};
inline const engine::Color kPanel{0.98f, 0.97f, 1.0f, 1.0f};

// Object placement. `pos` is the anchored position, y up.
void Place(engine::RectTransform& rect, engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 pos,
           engine::Vector2 size);
void PlaceTop(engine::RectTransform& rect, engine::Vector2 pos, engine::Vector2 size);
void PlaceCentre(engine::RectTransform& rect, engine::Vector2 pos, engine::Vector2 size);
// Fills the parent, inset by the given margins.
void Stretch(engine::RectTransform& rect, engine::Vector2 offsetMin = {0.0f, 0.0f},
             engine::Vector2 offsetMax = {0.0f, 0.0f});

engine::RectTransform& Child(const std::string& name, engine::Transform& parent);
// A full-screen page object with its own canvas (nested under the scene's scaled root canvas).
engine::RectTransform& PageCanvas(const std::string& name, engine::Transform& parent);
// A child that keeps to the screen's safe area; page content goes under it.
engine::RectTransform& SafeArea(engine::Transform& parent);

engine::Text& AddText(engine::RectTransform& rect, const std::string& text, int size,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                      const engine::Color& color = kWhite);
void AddTextShadow(engine::Graphic& graphic, float distance = 6.0f);
engine::Image& AddRounded(engine::RectTransform& rect, const engine::Color& color, float radius);
engine::Image& AddCircle(engine::RectTransform& rect, const engine::Color& color);

// A big rounded button on an object named after its click handler: a coloured face with a darker
// lip under it and a bold caption. The handler is attached by the page.
struct ButtonParts {
    engine::Button* button = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::Image* face = nullptr;
    engine::Text* caption = nullptr;
    engine::RectTransform* captionRect = nullptr;
};
ButtonParts MakeButton(const std::string& handlerName, engine::Transform& parent, const std::string& caption,
                       const engine::Color& color, engine::Vector2 size, int fontSize = 72);

// A coin icon: a gold disc with a ring.
engine::RectTransform& MakeCoinIcon(engine::Transform& parent, float diameter);

// A dark translucent pill with an icon on the left and a number; the pill is the rectangle a page
// pops in and out.
struct PillParts {
    engine::RectTransform* rect = nullptr;
    engine::Text* amount = nullptr;
};
PillParts MakeCoinPill(const std::string& name, engine::Transform& parent);
PillParts MakePlayersPill(const std::string& name, engine::Transform& parent);

// The frame both result pages share: a dimmed background in a group that fades the whole page, the
// safe area for the page's own controls, and a two-line title ("LEVEL" over `bottomText`) that
// starts at scale 0 so it can pop in.
struct ResultFrame {
    engine::CanvasGroup* fade = nullptr;
    engine::RectTransform* safe = nullptr;
    engine::RectTransform* title = nullptr;
    // Under the title, popping in with it: the player's placing.
    engine::Text* placing = nullptr;
};
// "#3 of 11".
std::string PlacingCaption(int place, int players);
ResultFrame MakeResultFrame(engine::RectTransform& pageRect, const std::string& titleName,
                            const std::string& bottomText, const engine::Color& bottomColor);

}  // namespace ui_style
