// The store page as the main menu reaches it: a full-screen panel with a close button that goes back
// to the menu. The catalogue, tabs, preview and unlocks fill this panel with the store screen.
#pragma once

#include <memory>

#include "game/ui/ui_fade.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Transform;
}
namespace Korvane {
class TweenCase;
}

class UIStore : public UIPage {
public:
    // How long the close button waits before it shows the main menu.
    float HIDDED_PAGE_DELAY = 0.52f;

    UIFade backgroundFade;
    UIScalableObject closeButton;

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;

    // Button handler: hides this page itself, then shows the menu after HIDDED_PAGE_DELAY.
    void CloseStoreButton();

    static UIStore& Build(engine::Transform& rootCanvas);

private:
    std::shared_ptr<Korvane::TweenCase> hideCase_;
};
