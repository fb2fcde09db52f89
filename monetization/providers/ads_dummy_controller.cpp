/*
 * Stands in for a video ad with a panel that the player answers by hand. ShowRewardedVideo only
 * switches the panel on; the result comes later from one of the two buttons, each of which answers
 * through AdsManager and then calls the shared CloseRewardedVideo. That step hides the panel and
 * raises the hidden event, so listeners hear of the closing after the show has been answered.
 */
#include "monetization/providers/ads_dummy_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "monetization/ads_manager.h"
#include "monetization/ads_ui.h"

namespace Korvane {

void AdsDummyController::Init(std::shared_ptr<const AdsData> settings) {
    settings_ = std::move(settings);
    if (transform().parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
}

void AdsDummyController::ShowRewardedVideo() {
    if (rewardedVideoObject != nullptr) rewardedVideoObject->SetActive(true);
}

bool AdsDummyController::IsShowing() const {
    // The panel counts as showing only while its parents are active too, not just its own switch.
    return rewardedVideoObject != nullptr && rewardedVideoObject->activeInHierarchy();
}

void AdsDummyController::GetRewardButton() {
    // The answer is given while the panel is still active, so code run by the callback still sees
    // IsShowing as true.
    AdsManager::ExecuteRewardVideoCallback(true);
    CloseRewardedVideo();
}

void AdsDummyController::CloseRewardedVideoButton() {
    AdsManager::ExecuteRewardVideoCallback(false);
    CloseRewardedVideo();
}

void AdsDummyController::CloseRewardedVideo() {
    if (rewardedVideoObject != nullptr) rewardedVideoObject->SetActive(false);
    AdsManager::OnRewardedAdHiddenEvent.Invoke();
}

engine::Template AdsDummyController::MakeTemplate() {
    return engine::Template(kTemplateName, [](engine::Transform* parent) -> engine::GameObject& {
        using namespace AdsUi;
        engine::GameObject& root = OverlayCanvas(kTemplateName, parent, kSortingOrder);
        // The controller lives on the root, so hiding the panel below it does not deactivate the
        // controller.
        auto& controller = root.AddComponent<AdsDummyController>();

        engine::RectTransform& panel = Child("RewardedVideo", root.transform());
        Blocker(panel, {0.05f, 0.06f, 0.1f, 1.0f});
        engine::RectTransform& title = Child("Title", panel);
        PlaceCentre(title, {0.0f, 360.0f}, {900.0f, 160.0f});
        Label(title, "Rewarded video (test)", 72, {1.0f, 1.0f, 1.0f, 1.0f});
        engine::RectTransform& note = Child("Note", panel);
        PlaceCentre(note, {0.0f, 200.0f}, {860.0f, 120.0f});
        Label(note, "A stand-in for a real video ad", 44, {1.0f, 1.0f, 1.0f, 0.7f}, false);

        // Away from where the game-over page's buttons were, so a second tap on Continue lands on
        // nothing.
        engine::Button& reward =
            MakeButton("GetRewardButton", panel, "Get reward", kGreen, {0.0f, -650.0f}, {640.0f, 180.0f}, 64);
        // The captured reference names the component itself, not a local copy, so it stays valid
        // after this builder returns, for as long as the component lives.
        reward.AddListener("GetRewardButton", [&controller] { controller.GetRewardButton(); });
        engine::Button& close = MakeButton("CloseRewardedVideoButton", panel, "Close", kGrey,
                                           {330.0f, 800.0f}, {300.0f, 120.0f}, 48);
        close.AddListener("CloseRewardedVideoButton",
                          [&controller] { controller.CloseRewardedVideoButton(); });

        controller.rewardedVideoObject = &panel.gameObject();
        // The panel starts hidden, and the pointer stored just above is what later switches it on.
        panel.gameObject().SetActive(false);
        return root;
    });
}

void AdsDummyController::RegisterTemplate() {
    engine::Templates::Register(MakeTemplate());
}

}  // namespace Korvane
