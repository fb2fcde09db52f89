/*
 * Keeps a static table from a page's concrete class to the page object and switches screens
 * through it. Awake fills the table from the page list, Start runs the one-time page
 * initialisation and opens the default page. Later calls go through the static ShowPage and
 * HidePage, which look the page up, run its own show or hide, raise the event and then record the
 * current page. This state is static, so it outlives a controller until OnDestroy or ResetStatics
 * clears it. The rest works out the screen shape for the scaler and presses buttons by handler
 * name.
 */
#include "game/ui/ui_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_complete.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_level_number_text.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_store.h"
#include "game/ui/ui_style.h"

UIController* UIController::instance = nullptr;
UIController::OnPageOpenedCallback UIController::OnPageOpenedEvent;
UIController::OnPageClosedCallback UIController::OnPageClosedEvent;
std::unordered_map<std::type_index, UIPage*> UIController::pagesLink;
std::type_index UIController::currentPage_ = std::type_index(typeid(UIMainMenu));
std::type_index UIController::lastShownPage_ = std::type_index(typeid(UIMainMenu));
bool UIController::isTablet = false;
engine::Canvas* UIController::mainCanvas = nullptr;
engine::CanvasScaler* UIController::canvasScaler = nullptr;

namespace {
// The constant exists only for its initialiser, which registers the reset during static
// initialisation, before a controller is needed.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { UIController::ResetStatics(); });
    return true;
}();
}  // namespace

UIController::UIController() : defaultPage(typeid(UIMainMenu)) {}

void UIController::ResetStatics() {
    instance = nullptr;
    OnPageOpenedEvent.Clear();
    OnPageClosedEvent.Clear();
    pagesLink.clear();
    currentPage_ = std::type_index(typeid(UIMainMenu));
    lastShownPage_ = std::type_index(typeid(UIMainMenu));
    isTablet = false;
    mainCanvas = nullptr;
    canvasScaler = nullptr;
}

void UIController::Awake() {
    instance = this;
    mainCanvas = GetComponent<engine::Canvas>();
    canvasScaler = GetComponent<engine::CanvasScaler>();
    if (mainCanvas == nullptr) engine::Log::Error("[UIController]: no canvas on the controller's object");
    // Has to come before ScreenMatch, which reads isTablet.
    isTablet = GetTabletStage();
    if (canvasScaler != nullptr) canvasScaler->SetMatchWidthOrHeight(ScreenMatch());
    // Drops pointers to the pages of an earlier controller, which would otherwise win over the new
    // ones in emplace below.
    pagesLink.clear();
    currentPage_ = std::type_index(typeid(UIMainMenu));
    lastShownPage_ = std::type_index(typeid(UIMainMenu));
    for (UIPage* page : pages) {
        if (page == nullptr) {
            engine::Log::Error("[UIController]: an empty entry in the page list");
            continue;
        }
        // Dereferencing gives the object's dynamic class, so a page is found under its most
        // derived type and not under a base class.
        const std::type_index type(typeid(*page));
        // emplace keeps the existing entry. The rejected page stays in `pages`, so InitPages still
        // initialises it and switches its canvas off, but ShowPage cannot reach it.
        if (!pagesLink.emplace(type, page).second)
            engine::Log::Error("[UIController]: a second page of class " + page->ClassName() +
                               " is not registered");
    }
}

void UIController::Start() {
    InitPages();
    ShowPage(defaultPage, false);
}

void UIController::InitPages() {
    // A second run would switch off the canvas of a page already on screen. The flag is set before
    // the loop, so a show made from inside a page's Init does not start the loop again.
    if (pagesInitialised_) return;
    pagesInitialised_ = true;
    for (UIPage* page : pages) {
        if (page == nullptr) continue;
        page->Init();
        if (page->Canvas() != nullptr) page->Canvas()->SetEnabled(false);
    }
}

void UIController::OnDestroy() {
    // When a newer controller's Awake has already taken over the statics, the old one must not
    // clear them.
    if (instance != this) return;
    instance = nullptr;
    pagesLink.clear();
    mainCanvas = nullptr;
    canvasScaler = nullptr;
}

UIPage* UIController::GetPage(std::type_index page) {
    auto it = pagesLink.find(page);
    if (it == pagesLink.end()) {
        engine::Log::Error("[UIController]: no page of class " + UIClassName(page.name()) + " is registered");
        return nullptr;
    }
    return it->second;
}

// Scans the table and compares readable names. The returned pointer refers to a key inside
// pagesLink, so it is valid only until the table is cleared.
const std::type_index* UIController::PageType(std::string_view pageClass) {
    for (const auto& entry : pagesLink)
        if (UIClassName(entry.first.name()) == pageClass) return &entry.first;
    engine::Log::Error("[UIController]: no page of class " + std::string(pageClass) + " is registered");
    return nullptr;
}

UIPage* UIController::GetPage(std::string_view pageClass) {
    const std::type_index* type = PageType(pageClass);
    // at() cannot throw here, because the key was just taken from the same table.
    return type != nullptr ? pagesLink.at(*type) : nullptr;
}

void UIController::ShowPage(std::string_view pageClass, bool immediately) {
    if (const std::type_index* type = PageType(pageClass)) ShowPage(*type, immediately);
}

void UIController::HidePage(std::string_view pageClass, bool immediately) {
    if (const std::type_index* type = PageType(pageClass)) HidePage(*type, immediately);
}

float UIController::PageHideDelay(std::string_view pageClass) {
    const UIPage* page = GetPage(pageClass);
    return page != nullptr ? page->HideDelay() : 0.0f;
}

void UIController::LogWrongType(const std::type_info& wanted) {
    engine::Log::Error("[UIController]: the page registered as " + UIClassName(wanted.name()) +
                       " is of another class");
}

void UIController::ShowPage(std::type_index type, bool immediately) {
    UIPage* page = GetPage(type);
    if (page == nullptr) return;
    // A show that comes before the controller's own start still finds its page initialised.
    if (instance != nullptr) instance->InitPages();
    if (page->Canvas() != nullptr) page->Canvas()->SetEnabled(true);
    // Read before the show, which sets the flag. OnShowingStarted then runs only on a real change
    // from hidden to displayed, while the opened event is raised for a repeated show too.
    const bool wasDisplayed = page->IsPageDisplayed();
    if (immediately) {
        page->ShowImmediately();
    } else {
        page->Show();
    }
    if (!wasDisplayed && page->IsPageDisplayed()) page->OnShowingStarted();
    if (OnPageOpenedEvent.HasSubscribers()) OnPageOpenedEvent.Invoke(page, type);
    // Recorded after the event, so a subscriber that calls currentPage() while handling it still
    // sees the previous page.
    currentPage_ = type;
    lastShownPage_ = type;
}

void UIController::HidePage(std::type_index type, bool immediately) {
    UIPage* page = GetPage(type);
    if (page == nullptr) return;
    if (instance != nullptr) instance->InitPages();
    // Must precede the hide: HideImmediately may clear the displayed flag at once, and the page
    // would then miss its leaving call.
    if (page->IsPageDisplayed()) page->OnLeavingStarted();
    if (immediately) {
        page->HideImmediately();
    } else {
        page->Hide();
    }
    if (OnPageClosedEvent.HasSubscribers()) OnPageClosedEvent.Invoke(page, type);
    currentPage_ = std::type_index(typeid(UIMainMenu));
}

UIGame* UIController::GamePage() {
    return GetPage<UIGame>();
}

std::type_index UIController::currentPage() {
    return currentPage_;
}

float UIController::GetDeviceDiagonalSizeInInches() {
    const float dpi = engine::Screen::dpi();
    // Written as a negation so that NaN is caught along with zero and negative values. The result
    // 0 is below the tablet limit.
    if (!(dpi > 0.0f)) return 0.0f;
    const float w = static_cast<float>(engine::Screen::width()) / dpi;
    const float h = static_cast<float>(engine::Screen::height()) / dpi;
    // Pythagoras in inches: 1080x1920 at 400 dpi is 2.7 by 4.8, a diagonal of about 5.5.
    return std::sqrt(w * w + h * h);
}

float UIController::ScreenMatch() {
    return isTablet || engine::Screen::width() > engine::Screen::height() ? 1.0f : 0.0f;
}

void UIController::Update() {
    // Only the window's shape is read anew each frame; isTablet keeps the value Awake gave it.
    if (canvasScaler != nullptr) canvasScaler->SetMatchWidthOrHeight(ScreenMatch());
}

bool UIController::GetTabletStage() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float smaller = std::min(w, h);
    if (!(smaller > 0.0f)) return false;
    // Longer side over shorter, so rotating the device does not change it. 1536x2048 at 264 dpi
    // gives 1.33 and about 9.7 inches, a tablet; 1080x1920 gives 1.78 and is a phone at any size.
    const float aspect = std::max(w, h) / smaller;
    return GetDeviceDiagonalSizeInInches() > kTabletDiagonalInches && aspect < kTabletMaxAspect;
}

// Tries the shown buttons with this listener in registry order and stops at the first that takes
// the press, so one call clicks at most one button. A refused button does not end the search,
// since another page may have a button with the same handler.
bool UIController::PressButton(const std::string& handler, std::string& whyNot,
                               const std::function<std::string(const engine::Button&)>& refuse) {
    whyNot.clear();
    const auto* registry = engine::CanvasUpdateRegistry::GetIfExists();
    std::string refusal;
    if (registry != nullptr) {
        // Copy: a click may enable or disable buttons and so change the registry's list.
        const std::vector<engine::Button*> buttons = registry->buttons();
        for (engine::Button* button : buttons) {
            if (!button->HasListener(handler) || !button->IsShown()) continue;
            const UIPage* page = button->gameObject().GetComponentInParent<UIPage>();
            if (page != nullptr && !page->IsPageDisplayed()) {
                // The weakest reason: it is kept only when nothing else was recorded, while the
                // later checks overwrite it. A button on a hidden page thus never masks why a
                // button on a displayed page was refused.
                if (refusal.empty())
                    refusal = handler + ": its page " + page->ClassName() + " is not displayed";
                continue;
            }
            if (page != nullptr && page->ActsOncePerShowing(handler)) {
                if (std::string why = page->PressRefusal(); !why.empty()) {
                    refusal = handler;
                    refusal.append(": ").append(why);
                    continue;
                }
            }
            if (refuse) {
                if (std::string why = refuse(*button); !why.empty()) {
                    refusal.assign(handler).append(": ").append(why);
                    continue;
                }
            }
            if (!button->IsInteractable()) {
                refusal = handler + ": the button is not interactable";
                continue;
            }
            if (!button->IsVisible()) {
                refusal = handler + ": the button is still appearing (not visible yet)";
                continue;
            }
            if (button->Press()) return true;
            refusal = handler + ": the button did not take the press";
        }
    }
    // An empty refusal means that no shown button had the listener, or that there is no registry
    // yet.
    whyNot = refusal.empty() ? handler + ": no such button is shown" : refusal;
    return false;
}

std::vector<std::string> UIController::DisplayedPageNames() {
    std::vector<std::string> names;
    if (instance == nullptr) return names;
    // Goes by the displayed flag, so a page that keeps it set while its hide animation runs, as
    // UIGame does, is still listed.
    for (const UIPage* page : instance->pages)
        if (page != nullptr && page->IsPageDisplayed()) names.push_back(page->ClassName());
    return names;
}

std::string UIController::CurrentPageName() {
    return UIClassName(currentPage_.name());
}

std::string UIController::LastShownPageName() {
    return UIClassName(lastShownPage_.name());
}

UIController& UIController::Build(engine::Transform* parent) {
    engine::BuildScope scope;
    engine::RectTransform& root = engine::CreateUIObject("UI", parent);
    auto& canvas = root.gameObject().AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(10);
    auto& scaler = root.gameObject().AddComponent<engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    auto& controller = root.gameObject().AddComponent<UIController>();

    UIGame& game = UIGame::Build(root);
    UIMainMenu& menu = UIMainMenu::Build(root);
    // The caption has a canvas of its own but is not in `pages`, so InitPages never touches it;
    // the HUD shows and hides it through UILevelNumberText.
    engine::RectTransform& captionCanvas = ui_style::PageCanvas("LevelCaption", root);
    UILevelNumberText::Build(ui_style::SafeArea(captionCanvas));
    UIComplete& complete = UIComplete::Build(root);
    UIGameOver& gameOver = UIGameOver::Build(root);
    UIStore& store = UIStore::Build(root);
    // Must be filled before Awake runs, the only place that copies the list into the table. A new
    // page has to be added here, or lookups by class will fail.
    controller.pages = {&game, &menu, &complete, &gameOver, &store};
    return controller;
}
