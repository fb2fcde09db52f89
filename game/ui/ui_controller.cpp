#include "game/ui/ui_controller.h"

#include "engine/core/world.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_main_menu.h"

UIController* UIController::instance = nullptr;
std::unordered_map<std::type_index, UIPage*> UIController::pagesLink;
std::type_index UIController::currentPage_ = std::type_index(typeid(UIMainMenu));

namespace {
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] {
        UIController::instance = nullptr;
    });
    return true;
}();
}  // namespace

void UIController::Awake() {
    instance = this;
    pagesLink.clear();
    for (UIPage* page : pages) {
        if (page == nullptr) continue;
        page->Init();
        pagesLink[std::type_index(typeid(*page))] = page;
    }
}

void UIController::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
        pagesLink.clear();
    }
}

void UIController::ShowPage(std::type_index page, bool immediately) {
    UIPage* p = GetPage(page);
    if (p == nullptr) return;
    currentPage_ = page;
    if (immediately) p->ShowImmediately();
    else p->Show();
}

void UIController::HidePage(std::type_index page, bool immediately) {
    UIPage* p = GetPage(page);
    currentPage_ = std::type_index(typeid(UIMainMenu));
    if (p == nullptr) return;
    if (immediately) p->HideImmediately();
    else p->Hide();
}

UIPage* UIController::GetPage(std::type_index page) {
    auto it = pagesLink.find(page);
    return it == pagesLink.end() ? nullptr : it->second;
}

UIGame* UIController::GamePage() { return GetPage<UIGame>(); }

std::type_index UIController::currentPage() { return currentPage_; }
