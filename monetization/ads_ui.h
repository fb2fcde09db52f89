// Small builders for the ads screens (consent panel, test video panel). These screens sit on their
// own overlay canvases above the game's pages, so they are made from the engine's UI parts alone.
#pragma once

#include <string>

#include "engine/math/math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Korvane::AdsUi {

inline const engine::Color kInk{0.12f, 0.14f, 0.24f, 1.0f};
inline const engine::Color kDim{0.02f, 0.03f, 0.08f, 0.82f};
inline const engine::Color kCard{0.98f, 0.97f, 1.0f, 1.0f};
inline const engine::Color kGreen{0.22f, 0.78f, 0.36f, 1.0f};
inline const engine::Color kGrey{0.55f, 0.58f, 0.66f, 1.0f};
inline const engine::Color kBlue{0.18f, 0.56f, 0.98f, 1.0f};

// A root object with an overlay canvas at `sortingOrder` and a 1080x1920 scaler.
engine::GameObject& OverlayCanvas(const std::string& name, engine::Transform* parent, int sortingOrder);
engine::RectTransform& Child(const std::string& name, engine::Transform& parent);
void Stretch(engine::RectTransform& rect);
void PlaceCentre(engine::RectTransform& rect, engine::Vector2 pos, engine::Vector2 size);
// A full-screen dimmer that catches every pointer, so nothing under it takes a tap.
engine::Image& Blocker(engine::RectTransform& rect, const engine::Color& color = kDim);
engine::Image& Rounded(engine::RectTransform& rect, const engine::Color& color, float radius);
engine::Text& Label(engine::RectTransform& rect, const std::string& text, int size,
                    const engine::Color& color = kInk, bool bold = true);
// A rounded button whose click runs under `handlerName`; the caller attaches the handler.
engine::Button& MakeButton(const std::string& handlerName, engine::Transform& parent,
                           const std::string& caption, const engine::Color& color, engine::Vector2 pos,
                           engine::Vector2 size, int fontSize = 54);

}  // namespace Korvane::AdsUi
