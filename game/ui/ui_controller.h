// The page registry of a scene: pages are registered under their concrete class, and the flow and
// the pages switch screens only through ShowPage and HidePage.
#pragma once

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "game/ui/ui_page.h"

class UIGame;

class UIController : public engine::Behaviour {
public:
    static UIController* instance;

    // Pages of the scene, in authored order; Awake registers them.
    std::vector<UIPage*> pages;

    template <typename T>
    static void ShowPage(bool immediately = false) {
        ShowPage(std::type_index(typeid(T)), immediately);
    }
    template <typename T>
    static void HidePage(bool immediately = false) {
        HidePage(std::type_index(typeid(T)), immediately);
    }
    template <typename T>
    static T* GetPage() {
        return static_cast<T*>(GetPage(std::type_index(typeid(T))));
    }
    static void ShowPage(std::type_index page, bool immediately);
    static void HidePage(std::type_index page, bool immediately);
    static UIPage* GetPage(std::type_index page);
    static UIGame* GamePage();
    static std::type_index currentPage();

    void Awake() override;
    void OnDestroy() override;

private:
    static std::unordered_map<std::type_index, UIPage*> pagesLink;
    static std::type_index currentPage_;
};
