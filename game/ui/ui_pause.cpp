/*
 * Builds the pause panel and ties its visibility to the game's paused time. Build creates one
 * canvas with a dim layer, a title and two buttons, and stores the component in the static
 * instance, through which the static methods and the button listeners reach it. Open shows the
 * panel and then pauses time; Resume undoes both, and GoHome goes through Resume before it ends
 * the match. Without an instance, Open returns false and Resume and GoHome do nothing.
 */
#include "game/ui/ui_pause.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_style.h"

UIPause* UIPause::instance = nullptr;

UIPause& UIPause::Build(engine::Transform& rootCanvas) {
    using namespace ui_style;
    engine::RectTransform& rect = PageCanvas("Pause", rootCanvas);
    auto& pause = rect.gameObject().AddComponent<UIPause>();
    instance = &pause;
    pause.canvas_ = rect.gameObject().GetComponent<engine::Canvas>();
    pause.canvas_->SetOverrideSorting(true);
    pause.canvas_->SetSortingOrder(kSortingOrder);

    // The dim layer takes every tap: nothing under the panel is touched while it is up, and after a
    // focus loss a tap on it resumes.
    engine::RectTransform& dim = Child("PauseBackground", rect);
    Stretch(dim);
    AddRounded(dim, kDim, 0.0f);
    auto& dimButton = dim.gameObject().AddComponent<engine::Button>();
    dimButton.SetTransition(engine::Button::Transition::None);
    // When the panel was opened with anyInputResumes false, the tap is still taken here but has no
    // effect, so the player has to use one of the two buttons.
    dimButton.AddListener("PauseBackground", [] {
        if (AnyInputResumes()) Resume();
    });

    engine::RectTransform& safe = SafeArea(rect);
    engine::RectTransform& panel = Child("PausePanel", safe);
    PlaceCentre(panel, {0.0f, 0.0f}, {760.0f, 760.0f});
    AddRounded(panel, kPanel, 60.0f);
    engine::RectTransform& title = Child("PausedTitle", panel);
    PlaceTop(title, {0.0f, -70.0f}, {700.0f, 150.0f});
    AddText(title, "PAUSED", 110, engine::TextAnchor::MiddleCenter, kInk);

    ButtonParts resume = MakeButton("ResumeButton", panel, "RESUME", kGreen, {560.0f, 180.0f}, 76);
    PlaceCentre(*resume.rect, {0.0f, -10.0f}, {560.0f, 180.0f});
    resume.button->AddListener("ResumeButton", [] { Resume(); });
    ButtonParts home = MakeButton("PauseHomeButton", panel, "HOME", kBlue, {560.0f, 180.0f}, 76);
    PlaceCentre(*home.rect, {0.0f, -230.0f}, {560.0f, 180.0f});
    home.button->AddListener("PauseHomeButton", [] { GoHome(); });

    // This comes after the children are built, because SetShown walks the children that exist at
    // the time of the call.
    pause.SetShown(false);
    return pause;
}

void UIPause::OnDestroy() {
    // Build overwrites instance, so an older panel destroyed after a newer one was built must
    // neither clear the pointer nor unpause the newer one's game.
    if (instance == this) {
        instance = nullptr;
        // A world torn down while paused must not leave the next one frozen.
        engine::Time::SetPaused(false);
    }
}

void UIPause::SetShown(bool shown) {
    open_ = shown;
    if (canvas_ != nullptr) canvas_->SetEnabled(shown);
    engine::Transform& self = gameObject().transform();
    // Only the children are deactivated; the object that carries this component is left active.
    for (int i = 0; i < self.childCount(); ++i) self.GetChild(i)->gameObject().SetActive(shown);
}

bool UIPause::IsOpen() {
    return instance != nullptr && instance->open_;
}

bool UIPause::AnyInputResumes() {
    return IsOpen() && instance->anyInputResumes_;
}

bool UIPause::Open(bool anyInputResumes) {
    // A second Open while the panel is up changes nothing, so a focus loss during a pause opened
    // with anyInputResumes false does not turn on tap-anywhere resuming.
    if (instance == nullptr || instance->open_ || !LevelController::IsGameplayActive()) return false;
    instance->anyInputResumes_ = anyInputResumes;
    instance->SetShown(true);
    engine::Time::SetPaused(true);
    return true;
}

void UIPause::Resume() {
    if (!IsOpen()) return;
    instance->SetShown(false);
    engine::Time::SetPaused(false);
}

void UIPause::GoHome() {
    if (!IsOpen()) return;
    // Closing first means time runs again before AbandonMatch is called; it also clears open_, so
    // a repeated HOME press stops at the check above.
    Resume();
    GameController::AbandonMatch();
}
