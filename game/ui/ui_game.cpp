#include "game/ui/ui_game.h"

void UIGame::Show() { isPageDisplayed = true; }
void UIGame::Hide() {
    if (isPageDisplayed) HiddenPageDelay = 0.55f;
    isPageDisplayed = false;
}
void UIGame::ShowImmediately() { isPageDisplayed = true; }
void UIGame::HideImmediately() { isPageDisplayed = false; }
