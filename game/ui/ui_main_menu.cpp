#include "game/ui/ui_main_menu.h"

void UIMainMenu::Show() { isPageDisplayed = true; }
void UIMainMenu::Hide() {
    isPageDisplayed = false;
}
void UIMainMenu::ShowImmediately() { isPageDisplayed = true; }
void UIMainMenu::HideImmediately() { isPageDisplayed = false; }
