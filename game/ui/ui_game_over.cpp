#include "game/ui/ui_game_over.h"

void UIGameOver::Show() { isPageDisplayed = true; }
void UIGameOver::Hide() {
    if (isPageDisplayed) HiddenPageDelay = 0.3f;
    isPageDisplayed = false;
}
void UIGameOver::ShowImmediately() { isPageDisplayed = true; }
void UIGameOver::HideImmediately() { isPageDisplayed = false; }
