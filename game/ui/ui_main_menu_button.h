// A button that slides horizontally between its place in the layout and an x off the screen's right
// edge, eased by two authored curves (content/ui/main_menu_button_curves.json). Only the anchored x
// moves. A slide in progress is never interrupted: show and hide calls during it are ignored.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {
class AnimationCurve;
class RectTransform;
}  // namespace engine
namespace Korvane {
class TweenCase;
}

class UIMainMenuButton {
public:
    static constexpr const char* kCurvesFile = "ui/main_menu_button_curves.json";
    static constexpr float kMaxShowHideDuration = 10.0f;

    // Starts with the built-in curves (an ease-out with a small overshoot in, an ease-in out) and a
    // 0.4 s slide, so the button works before or without the authored file.
    UIMainMenuButton();

    engine::RectTransform* rect = nullptr;
    std::shared_ptr<const engine::AnimationCurve> showStoreAdButtonsCurve;
    std::shared_ptr<const engine::AnimationCurve> hideStoreAdButtonsCurve;
    float showHideDuration = 0.4f;
    float savedRectPosX = 0.0f;
    float rectXPosBehindOfTheScreen = 0.0f;
    std::shared_ptr<Korvane::TweenCase> showHideCase;

    // Remembers the current anchored x as the shown x and `x` as the hidden one (absolute, not an
    // offset).
    void Init(float rectXPosBehindOfTheScreen);
    void Show(bool immediately);
    void Hide(bool immediately);

    // Reads "showHideDuration", "showStoreAdButtonsCurve" and "hideStoreAdButtonsCurve" from a
    // content file. On a problem it logs "[UIMainMenuButton]: <file>: field '<name>': <problem>",
    // keeps every value it had, and returns false.
    bool LoadCurves(std::string_view relativeFile = kCurvesFile);
    // The same from parsed JSON, without logging: false with the error text; `file` names the source.
    bool ReadCurves(const std::string& file, const nlohmann::json& json, std::string& error);

private:
    bool SlideActive() const;
    void Slide(float fromX, float toX, const std::shared_ptr<const engine::AnimationCurve>& curve);
};
