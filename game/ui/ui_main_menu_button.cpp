/*
 * Moves a button's rectangle between two stored x positions, either with one assignment or with an
 * eased tween. Init records both ends, Show and Hide pick the direction and the curve, and Slide
 * starts the tween. The handle in showHideCase doubles as the busy flag: while it is active, Show
 * and Hide return before touching anything. Init has to run first, because until then both ends
 * are 0. LoadCurves reads a file and hands it to ReadCurves, which parses into locals and changes
 * the members after the checks have passed.
 */
#include "game/ui/ui_main_menu_button.h"

#include <nlohmann/json.hpp>

#include "engine/core/animation_curve_content.h"
#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/math/animation_curve.h"
#include "engine/ui/rect_transform.h"
#include "framework/tween/tween_extensions.h"

namespace {

// The middle key holds 1.06 at time 0.7: a button travelling from x = 500 to x = 100 is then at
// 500 - 1.06 * 400 = 76, past its place, before the last key settles it on 100.
std::shared_ptr<const engine::AnimationCurve> BuiltInShowCurve() {
    return std::make_shared<const engine::AnimationCurve>(std::vector<engine::Keyframe>{
        {0.0f, 0.0f, 0.0f, 2.8f}, {0.7f, 1.06f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

std::shared_ptr<const engine::AnimationCurve> BuiltInHideCurve() {
    return std::make_shared<const engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.4f, 0.0f}});
}

}  // namespace

UIMainMenuButton::UIMainMenuButton()
    : showStoreAdButtonsCurve(BuiltInShowCurve()), hideStoreAdButtonsCurve(BuiltInHideCurve()) {}

// Call it while the button stands in its layout place: after a hide it would record the hidden x
// as the shown one.
void UIMainMenuButton::Init(float hiddenX) {
    rectXPosBehindOfTheScreen = hiddenX;
    if (rect == nullptr) {
        engine::Log::Error("[UIMainMenuButton]: the button has no rectangle");
        return;
    }
    savedRectPosX = rect->anchoredPosition().x;
}

bool UIMainMenuButton::SlideActive() const {
    return showHideCase != nullptr && showHideCase->isActive;
}

void UIMainMenuButton::Slide(float fromX, float toX,
                             const std::shared_ptr<const engine::AnimationCurve>& curve) {
    // The jump to the start comes first, so Show on a button that is already in place still slides
    // it in from the hidden x.
    rect->SetAnchoredPosition({fromX, rect->anchoredPosition().y});
    showHideCase = Korvane::TweenExtensions::DOAnchoredPosition(
        *rect, engine::Vector3(toX, rect->anchoredPosition().y, 0.0f), showHideDuration);
    if (curve != nullptr) showHideCase->EnableCustomEasing(curve);
}

void UIMainMenuButton::Show(bool immediately) {
    if (SlideActive()) return;
    if (rect == nullptr) {
        engine::Log::Error("[UIMainMenuButton]: the button has no rectangle");
        return;
    }
    if (immediately) {
        rect->SetAnchoredPosition({savedRectPosX, rect->anchoredPosition().y});
        return;
    }
    Slide(rectXPosBehindOfTheScreen, savedRectPosX, showStoreAdButtonsCurve);
}

void UIMainMenuButton::Hide(bool immediately) {
    if (SlideActive()) return;
    if (rect == nullptr) {
        engine::Log::Error("[UIMainMenuButton]: the button has no rectangle");
        return;
    }
    if (immediately) {
        rect->SetAnchoredPosition({rectXPosBehindOfTheScreen, rect->anchoredPosition().y});
        return;
    }
    Slide(savedRectPosX, rectXPosBehindOfTheScreen, hideStoreAdButtonsCurve);
}

bool UIMainMenuButton::ReadCurves(const std::string& file, const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = file + ": expected an object";
        return false;
    }
    engine::content::Fields fields(file, json);
    float duration = showHideDuration;
    engine::AnimationCurve show;
    engine::AnimationCurve hide;
    fields.Float("showHideDuration", duration);
    // Beyond a few seconds the menu's buttons would seem stuck off the screen.
    if (fields.ok() && !(duration > 0.0f && duration <= kMaxShowHideDuration))
        fields.Fail("showHideDuration", "must be above 0 and at most 10 seconds");
    engine::ReadAnimationCurve(fields, "showStoreAdButtonsCurve", show);
    engine::ReadAnimationCurve(fields, "hideStoreAdButtonsCurve", hide);
    // Key counts are tested only while no problem is recorded, so an earlier error is not replaced
    // by a complaint about too few keys.
    if (fields.ok() && show.length() < 2) fields.Fail("showStoreAdButtonsCurve", "needs at least two keys");
    if (fields.ok() && hide.length() < 2) fields.Fail("hideStoreAdButtonsCurve", "needs at least two keys");
    if (!fields.ok()) {
        error = fields.error();
        return false;
    }
    showHideDuration = duration;
    // New curve objects are made instead of editing the old ones, so a holder of the previous
    // pointer keeps an unchanged curve.
    showStoreAdButtonsCurve = std::make_shared<const engine::AnimationCurve>(std::move(show));
    hideStoreAdButtonsCurve = std::make_shared<const engine::AnimationCurve>(std::move(hide));
    return true;
}

bool UIMainMenuButton::LoadCurves(std::string_view relativeFile) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relativeFile, json, error) ||
        !ReadCurves(std::string(relativeFile), json, error)) {
        engine::Log::Error("[UIMainMenuButton]: " + error);
        return false;
    }
    return true;
}
