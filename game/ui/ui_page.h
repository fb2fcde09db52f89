// Base of every full-screen page (main menu, HUD, result pages, store). A page is a component on its
// own UI canvas; the page is drawn exactly while that canvas is enabled. Pages switch only through
// UIController::ShowPage / HidePage.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Canvas;
}

class UIPage : public engine::Behaviour {
public:
    bool IsPageDisplayed() const { return isPageDisplayed; }
    engine::Canvas* Canvas() const { return canvas; }

    // Looks up the page's canvas; pages that override it call the base first.
    virtual void Init();
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ShowImmediately() = 0;
    virtual void HideImmediately() = 0;

protected:
    bool isPageDisplayed = false;
    engine::Canvas* canvas = nullptr;
};
