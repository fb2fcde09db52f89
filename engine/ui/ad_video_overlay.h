// The ads SDK stand-in's full-screen video, drawn over everything the game shows: a countdown of the
// video's length, then a claim button; the close button is there all along, and closing before the
// reward is claimed gives none. It only reflects the SDK's state (engine/platform/ads) and sends the
// two presses back to it, so the same overlay serves the window and headless runs (where the video
// plays on the game clock and the automation port presses its buttons).
#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;
class Text;

class AdVideoOverlay : public Behaviour {
public:
    static constexpr int kSortingOrder = 970;

    // The persistent overlay of the running world, made on first use.
    static AdVideoOverlay& Ensure();
    static AdVideoOverlay* instance;

    bool IsShowing() const;

    void Update() override;
    void OnDestroy() override;

    // Button handlers.
    void CloseVideoButton();
    void ClaimRewardButton();

    GameObject* panel = nullptr;
    GameObject* claimButton = nullptr;
    Text* countdown = nullptr;

private:
    int shownSeconds_ = -1;
};

}  // namespace engine
