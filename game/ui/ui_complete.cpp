#include "game/ui/ui_complete.h"

void UIComplete::Show() { isPageDisplayed = true; }
void UIComplete::Hide() {
    if (isPageDisplayed) HiddedPageDelay = 0.25f;
    isPageDisplayed = false;
}
void UIComplete::ShowImmediately() { isPageDisplayed = true; }
void UIComplete::HideImmediately() { isPageDisplayed = false; }
