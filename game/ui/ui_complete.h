// Page skeleton: the flow's view of this page (its hide delay). The full page comes with the screens.
#pragma once

#include "game/ui/ui_page.h"

class UIComplete : public UIPage {
public:
    float HiddedPageDelay = 0.0f;

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;
};
