// The page registry of a scene: pages are registered under their concrete class, and the flow and
// the pages switch screens only through ShowPage and HidePage. The controller sits on the scene's
// root UI canvas (with its scaler); every page is a nested canvas under it.
//
// On creation it decides whether the device is a tablet (diagonal over 6.5 inches and aspect under
// 1.7) and makes the scaler match the height there, the width on phones. On start it initialises
// every page, switches their canvases off and shows the default page (the main menu).
//
// Failures are logged and change nothing: an unregistered class, a page of another class than asked
// for, a second page of the same class (the first one stays registered).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/ui/ui_page.h"

namespace engine {
class Button;
class Canvas;
class CanvasScaler;
class Transform;
}  // namespace engine

class UIGame;

class UIController : public engine::Behaviour {
public:
    using OnPageOpenedCallback = engine::Event<UIPage*, std::type_index>;
    using OnPageClosedCallback = engine::Event<UIPage*, std::type_index>;

    static constexpr float kTabletDiagonalInches = 6.5f;
    static constexpr float kTabletMaxAspect = 1.7f;

    static UIController* instance;

    UIController();

    // The page class shown at start.
    std::type_index defaultPage;
    // Pages of the scene, in authored order; creation registers them.
    std::vector<UIPage*> pages;

    static OnPageOpenedCallback OnPageOpenedEvent;
    static OnPageClosedCallback OnPageClosedEvent;

    template <typename T>
    static void ShowPage(bool immediately = false) {
        ShowPage(std::type_index(typeid(T)), immediately);
    }
    template <typename T>
    static void HidePage(bool immediately = false) {
        HidePage(std::type_index(typeid(T)), immediately);
    }
    // nullptr (logged) when no page of class T is registered or the registered one is not a T.
    template <typename T>
    static T* GetPage() {
        UIPage* page = GetPage(std::type_index(typeid(T)));
        if (page == nullptr) return nullptr;
        T* typed = dynamic_cast<T*>(page);
        if (typed == nullptr) LogWrongType(typeid(T));
        return typed;
    }
    // Enables the page's canvas (also when it is displayed already), then runs its show.
    static void ShowPage(std::type_index page, bool immediately);
    // Runs the page's hide; the current page becomes the main menu whichever page was hidden.
    static void HidePage(std::type_index page, bool immediately);
    static UIPage* GetPage(std::type_index page);
    // The same by class name ("UIMainMenu"), for the flow, which includes no page header.
    static void ShowPage(std::string_view pageClass, bool immediately);
    static void HidePage(std::string_view pageClass, bool immediately);
    static UIPage* GetPage(std::string_view pageClass);
    // The page's HideDelay; 0 (logged) when no page of that class is registered.
    static float PageHideDelay(std::string_view pageClass);
    static UIGame* GamePage();
    // The page class last shown; every hide resets it to UIMainMenu.
    static std::type_index currentPage();

    static bool IsTablet() { return isTablet; }
    static engine::Canvas* MainCanvas() { return mainCanvas; }
    static engine::CanvasScaler* MainCanvasScaler() { return canvasScaler; }

    // From the screen's pixels and dots per inch. A screen that reports no dpi counts as a phone.
    static bool GetTabletStage();
    // The canvases' width-or-height weight: the height on a tablet and on a screen wider than it
    // is tall (a desktop window made wide, full screen), else the width.
    static float ScreenMatch();
    static float GetDeviceDiagonalSizeInInches();

    // For the automation port. Presses the button whose click runs `handler` (its listener name)
    // when it is shown (object active, canvas drawn, its page displayed) and interactable. False
    // with the reason in `whyNot` otherwise.
    // `refuse`, when set, may turn a button down with a reason (a modal panel over it).
    static bool PressButton(const std::string& handler, std::string& whyNot,
                            const std::function<std::string(const engine::Button&)>& refuse = {});
    // Class names of the displayed pages, in registration order, and of the current page.
    static std::vector<std::string> DisplayedPageNames();
    static std::string CurrentPageName();
    // The page class last shown; unlike currentPage, hides leave it alone, so it does not read
    // UIMainMenu in the gap between the HUD's hide and a result page's show.
    static std::string LastShownPageName();

    // The scene's screens: a scaled root canvas (1080x1920 reference) holding the controller, the
    // HUD, the main menu, the shared level caption, the result pages and the store, registered in
    // that order. Returns the controller; the pages are reached through GetPage.
    static UIController& Build(engine::Transform* parent = nullptr);

    void Awake() override;
    void Start() override;
    // Follows the window's shape: a resize can turn it wide.
    void Update() override;
    void OnDestroy() override;

    // Back to the start values; every new world runs it.
    static void ResetStatics();

private:
    static void LogWrongType(const std::type_info& wanted);
    // The registered class of that name; nullptr (logged) when there is none.
    static const std::type_index* PageType(std::string_view pageClass);
    // Init and canvas switch-off of every page, once; the start step, or the first show before it.
    void InitPages();

    bool pagesInitialised_ = false;

    static std::unordered_map<std::type_index, UIPage*> pagesLink;
    static std::type_index currentPage_;
    static std::type_index lastShownPage_;
    static bool isTablet;
    static engine::Canvas* mainCanvas;
    static engine::CanvasScaler* canvasScaler;
};
