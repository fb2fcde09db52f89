/*
 * Runs the store screen: tabs by product type, pages of cells that are swiped sideways, a random
 * unlock paid with coins, and coins for watching an ad. Build creates the objects and Init reads
 * the database's page counts. Showing the page calls InitStoreUI, which fills pages from the pools
 * through InitPages and derives the current page's locked products in UpdateCurrentPage. Swipes
 * and tabs change the static page state, which the unlock coroutine reads. While that coroutine
 * runs, isAnimationRunning holds off swipes, tabs and a second unlock.
 */
#include "game/ui/ui_store.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/flow/game_controller.h"
#include "game/store/store_controller.h"
#include "game/ui/product_preview.h"
#include "game/ui/store_item_ui.h"
#include "game/ui/store_page.h"
#include "game/ui/store_tab.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_style.h"
#include "monetization/ads_manager.h"

StoreProductType UIStore::currentProductType = StoreProductType::CharacterColorProduct;
std::map<StorePageName, std::vector<StoreProduct*>> UIStore::productsByGroupDictionary;
std::vector<StorePage*> UIStore::pagesList;
std::vector<engine::Image*> UIStore::pageDotsImagesList;
std::vector<StoreProduct*> UIStore::skinsOnCurrentPageList;
// Positions within skinsOnCurrentPageList, not product or page numbers. UpdateCurrentPage rebuilds
// both lists together, and they are valid only as a pair.
std::vector<int> UIStore::closedSkinsOnCurrentPageIndexes;
std::vector<int> UIStore::pagesAmountForEachProductType;
int UIStore::pagesAmount = 0;
int UIStore::currentPageIndex = 0;
// The holder's rest position for the current page. Drags are measured from it and a swipe that is
// too short returns to it.
engine::Vector3 UIStore::pagesHolderLocalPosition{0.0f};
bool UIStore::isAnimationRunning = false;
float UIStore::canvasWidth = 1080.0f;
float UIStore::startedStorePanelRectPositionY = 0.0f;

namespace {

using namespace ui_style;

constexpr float kCell = 250.0f;
constexpr float kCellSpacing = 28.0f;
// Three cells and the two gaps between them: 3 * 250 + 2 * 28 = 806. It serves as both width and
// height, so a page has room for three rows of three.
constexpr float kGrid = 3.0f * kCell + 2.0f * kCellSpacing;
constexpr float kPanelHeight = 1250.0f;
constexpr float kSwipeFollow = 0.8f;

// The constant exists for its initialiser, which registers ResetStatics with the engine's static
// reset when the program's static objects are set up.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { UIStore::ResetStatics(); });
    return true;
}();

// The returned shade sits on the lock's root object, with the shackle and body as children beneath
// it. None of the three images takes raycasts, so a tap on a locked cell still reaches the cell's
// own button.
engine::Image& LockIcon(engine::RectTransform& parent) {
    engine::RectTransform& lock = Child("Locked", parent);
    Stretch(lock);
    engine::Image& shade = AddRounded(lock, {0.05f, 0.06f, 0.15f, 0.55f}, 36.0f);
    shade.SetRaycastTarget(false);
    engine::RectTransform& shackle = Child("Shackle", lock);
    PlaceCentre(shackle, {0.0f, 28.0f}, {70.0f, 80.0f});
    engine::Image& ring = AddCircle(shackle, kWhite);
    ring.SetShape(engine::ImageShape::Ring);
    ring.SetRingThickness(14.0f);
    ring.SetRaycastTarget(false);
    engine::RectTransform& body = Child("Body", lock);
    PlaceCentre(body, {0.0f, -18.0f}, {96.0f, 74.0f});
    AddRounded(body, kWhite, 14.0f).SetRaycastTarget(false);
    return shade;
}

engine::GameObject& BuildCell(engine::Transform* parent) {
    engine::RectTransform& rect = engine::CreateUIObject("StoreItem", parent);
    rect.SetSizeDelta({kCell, kCell});
    auto& item = rect.gameObject().AddComponent<StoreItemUI>();
    engine::Image& outline = AddRounded(rect, item.outlineColorNeutral, 44.0f);
    engine::RectTransform& inner = Child("Back", rect);
    Stretch(inner, {12.0f, 12.0f}, {-12.0f, -12.0f});
    AddRounded(inner, {0.93f, 0.94f, 1.0f, 1.0f}, 34.0f).SetRaycastTarget(false);
    engine::RectTransform& productRect = Child("Product", inner);
    PlaceCentre(productRect, {0.0f, 0.0f}, {kCell * 0.7f, kCell * 0.7f});
    engine::Image& product = productRect.gameObject().AddComponent<engine::Image>();
    product.SetRaycastTarget(false);
    product.SetPreserveRatio(true);
    item.outlineImage = &outline;
    item.productImage = &product;
    item.lockedImage = &LockIcon(inner);
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    button.SetTargetGraphic(&outline);
    // The listener holds a reference to the item, which is a component of the same object as the
    // button.
    button.AddListener("StoreItemUI", [&item] { item.OnClick(); });
    return rect.gameObject();
}

engine::GameObject& BuildPage(engine::Transform* parent) {
    engine::RectTransform& rect = engine::CreateUIObject("StorePage", parent);
    rect.SetSizeDelta({kGrid, kGrid});
    auto& grid = rect.gameObject().AddComponent<engine::GridLayoutGroup>();
    grid.SetCellSize({kCell, kCell});
    grid.SetSpacing({kCellSpacing, kCellSpacing});
    grid.SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(3);
    grid.SetChildAlignment(engine::TextAnchor::UpperCenter);
    auto& page = rect.gameObject().AddComponent<StorePage>();
    page.gridLayourGroup = &grid;
    return rect.gameObject();
}

engine::GameObject& BuildDot(engine::Transform* parent) {
    engine::RectTransform& rect = engine::CreateUIObject("PageDot", parent);
    rect.SetSizeDelta({34.0f, 34.0f});
    AddCircle(rect, kWhite).SetRaycastTarget(false);
    return rect.gameObject();
}

Korvane::Pool* MakePool(const char* name, engine::Template prefab, int size, engine::Transform* container) {
    // Screens built without a scene's pool registry (some page tests) show an empty store.
    if (Korvane::PoolManager::instance() == nullptr) return nullptr;
    // A pool that already has this name is reused as it is; the prefab, size and container passed
    // in this call are then ignored.
    if (Korvane::Pool* existing = Korvane::PoolManager::GetPoolByName(name)) return existing;
    return Korvane::PoolManager::AddPool(
        Korvane::PoolSettings(name, std::move(prefab), size, true, container));
}

}  // namespace

// The values repeat the initialisers at the definitions above, so a static that is added or given
// another default has to be changed in both places.
void UIStore::ResetStatics() {
    (void)kResetRegistered;
    currentProductType = StoreProductType::CharacterColorProduct;
    productsByGroupDictionary.clear();
    pagesList.clear();
    pageDotsImagesList.clear();
    skinsOnCurrentPageList.clear();
    closedSkinsOnCurrentPageIndexes.clear();
    pagesAmountForEachProductType.clear();
    pagesAmount = 0;
    currentPageIndex = 0;
    pagesHolderLocalPosition = engine::Vector3(0.0f);
    isAnimationRunning = false;
    canvasWidth = 1080.0f;
    startedStorePanelRectPositionY = 0.0f;
}

// The distance between neighbouring pages. With a canvasWidth of 1080, a screen 1440 wide gives
// 1440 and one 720 wide gives 1080, so the step is never smaller than the canvas width.
float UIStore::PageWidth() {
    return std::max(canvasWidth, static_cast<float>(engine::Screen::width()));
}

// Pointer positions come in pixels while anchored positions are in canvas units: at a scale factor
// of 1.5, 300 pixels are 200 units. Without a scaler, or with a factor that is not positive, the
// factor 1 is used, which also avoids dividing by zero.
float UIStore::CanvasUnits(float pixels) const {
    const engine::CanvasScaler* scaler = UIController::MainCanvasScaler();
    const float scale = scaler != nullptr ? scaler->scaleFactor() : 1.0f;
    return pixels / (scale > 0.0f ? scale : 1.0f);
}

void UIStore::Awake() {
    storeItemPool =
        MakePool(STORE_ITEM_POOL_NAME, engine::Template(STORE_ITEM_POOL_NAME, BuildCell), 10, nullptr);
    pagesPool =
        MakePool(PAGES_POOL_NAME, engine::Template(PAGES_POOL_NAME, BuildPage), 3, pagesHolderTransform);
    pageDotsPool = MakePool(PAGE_DOT_POOL_NAME, engine::Template(PAGE_DOT_POOL_NAME, BuildDot), 3,
                            pageDotsHolderTransform);
}

// Both listeners capture this, so their ids are kept for OnDisable, which removes them before a
// disabled store could be called.
void UIStore::OnEnable() {
    coinsSubscription_ = GameController::OnCoinsChangedEvent.Add([this] { OnCoinsAmountChanged(); });
    selectionSubscription_ = StoreController::OnProductSelected().Add(
        [this](StoreProduct* product) { OnNewSkinSelected(product); });
}

void UIStore::OnDisable() {
    GameController::OnCoinsChangedEvent.Remove(coinsSubscription_);
    StoreController::OnProductSelected().Remove(selectionSubscription_);
    coinsSubscription_ = selectionSubscription_ = 0;
}

void UIStore::Init() {
    UIPage::Init();
    // The reference width replaces the default 1080 and is what OnEndDrag divides a swipe by;
    // without a scaler the default stays.
    if (const engine::CanvasScaler* scaler = UIController::MainCanvasScaler())
        canvasWidth = scaler->referenceResolution().x;
    if (pageDotsHolderTransform != nullptr)
        pageDotsLayout = pageDotsHolderTransform->GetComponent<engine::HorizontalLayoutGroup>();
    canvasScaler = GetComponent<engine::CanvasScaler>();
    if (storeAnimatedPanelRect != nullptr)
        startedStorePanelRectPositionY = storeAnimatedPanelRect->anchoredPosition().y;
    // Read once here. InitPages takes its page counts from this copy, not from the database.
    if (StoreDatabase* database = StoreController::Database())
        pagesAmountForEachProductType = database->GetPagesAmountPerProducts();
    if (productPreview != nullptr) productPreview->HidePreviewMode(true);
    UpdateCanvasInDependsScreenResolution();
}

void UIStore::UpdateCanvasInDependsScreenResolution() {
    const bool tablet = UIController::IsTablet();
    if (canvasScaler != nullptr) canvasScaler->SetMatchWidthOrHeight(UIController::ScreenMatch());
    // The panel's present y is taken as its rest position, with 60 units added on a tablet. That
    // holds only while the panel stands in its layout place; during a slide it would record a
    // point on the way.
    if (storeAnimatedPanelRect != nullptr)
        startedStorePanelRectPositionY =
            storeAnimatedPanelRect->anchoredPosition().y + (tablet ? 60.0f : 0.0f);
}

void UIStore::Show() {
    // The flag stays true until a hide has finished, so a Show during the way out does nothing.
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    // The window may have turned wide since the last showing.
    if (canvasScaler != nullptr) canvasScaler->SetMatchWidthOrHeight(UIController::ScreenMatch());
    if (backgroundCanvas != nullptr) backgroundCanvas->SetEnabled(true);
    backgroundFade.Show(0.25f, false);
    coinsLabel.Show(false, 1.1f);
    closeButton.Show(false, 1.1f);
    OnCoinsAmountChanged();
    // The store opens on its default type, whichever tab was active when it was last closed.
    InitStoreUI(defaultStoreProductType);
    if (storeAnimatedPanelRect != nullptr) {
        // The old tween has to stop before the panel is put at its starting point, or it would go
        // on moving the panel.
        if (panelCase_ != nullptr && panelCase_->isActive) panelCase_->Kill();
        storeAnimatedPanelRect->SetAnchoredPosition(
            {storeAnimatedPanelRect->anchoredPosition().x, PANEL_BOTTOM_OFFSET_Y});
        engine::Ref<engine::RectTransform> panel(storeAnimatedPanelRect);
        const float x = storeAnimatedPanelRect->anchoredPosition().x;
        // Two steps: 0.4 s up to 100 units above the rest position, then 0.2 s down onto it. The
        // second step replaces the handle in panelCase_, so a later Kill reaches whichever step is
        // running.
        panelCase_ = Korvane::TweenExtensions::DOAnchoredPosition(
                         *storeAnimatedPanelRect, {x, startedStorePanelRectPositionY + 100.0f, 0.0f}, 0.4f)
                         ->SetEasing(Korvane::Ease::Type::SineInOut)
                         ->OnComplete([this, panel, x] {
                             if (panel.get() == nullptr) return;
                             panelCase_ = Korvane::TweenExtensions::DOAnchoredPosition(
                                              *panel.get(), {x, startedStorePanelRectPositionY, 0.0f}, 0.2f)
                                              ->SetEasing(Korvane::Ease::Type::SineInOut);
                         });
    }
    if (productPreview != nullptr) productPreview->ApplyMode();
}

void UIStore::ShowImmediately() {
    if (isPageDisplayed) return;
    isPageDisplayed = true;
    SetCanvasEnabled(true);
    if (backgroundCanvas != nullptr) backgroundCanvas->SetEnabled(true);
    backgroundFade.Show(0.0f, true);
    coinsLabel.Show(true, 1.1f);
    closeButton.Show(true, 1.1f);
    OnCoinsAmountChanged();
    InitStoreUI(defaultStoreProductType);
    // A panel slide still in progress would overwrite the rest position set just below.
    if (panelCase_ != nullptr && panelCase_->isActive) panelCase_->Kill();
    if (storeAnimatedPanelRect != nullptr)
        storeAnimatedPanelRect->SetAnchoredPosition(
            {storeAnimatedPanelRect->anchoredPosition().x, startedStorePanelRectPositionY});
    if (productPreview != nullptr) productPreview->ApplyMode();
}

void UIStore::Hide() {
    if (!isPageDisplayed) return;
    coinsLabel.Hide(false, 1.1f);
    closeButton.Hide(false, 1.1f);
    backgroundFade.Hide(0.55f, false);
    if (panelCase_ != nullptr && panelCase_->isActive) panelCase_->Kill();
    // The callbacks hold a Ref and test it, because the store may be destroyed during the 0.6 s
    // that the hide takes.
    engine::Ref<UIStore> self(this);
    // The page counts as displayed and keeps both canvases until this runs at the end of the
    // slide; switching them off earlier would cut the animation short.
    auto finish = [self] {
        UIStore* store = self.get();
        if (store == nullptr) return;
        store->isPageDisplayed = false;
        store->SetCanvasEnabled(false);
        if (store->backgroundCanvas != nullptr) store->backgroundCanvas->SetEnabled(false);
    };
    if (storeAnimatedPanelRect != nullptr) {
        const float x = storeAnimatedPanelRect->anchoredPosition().x;
        // The way in, reversed: 0.2 s up by 100 units, then 0.4 s down to the offset below. finish
        // is attached to the second step, so it runs after 0.6 s in total.
        panelCase_ = Korvane::TweenExtensions::DOAnchoredPosition(
                         *storeAnimatedPanelRect, {x, startedStorePanelRectPositionY + 100.0f, 0.0f}, 0.2f)
                         ->SetEasing(Korvane::Ease::Type::SineInOut)
                         ->OnComplete([self, x, finish] {
                             UIStore* store = self.get();
                             if (store == nullptr || store->storeAnimatedPanelRect == nullptr) return;
                             store->panelCase_ = Korvane::TweenExtensions::DOAnchoredPosition(
                                                     *store->storeAnimatedPanelRect,
                                                     {x, store->PANEL_BOTTOM_OFFSET_Y, 0.0f}, 0.4f)
                                                     ->SetEasing(Korvane::Ease::Type::SineInOut)
                                                     ->OnComplete(finish);
                         });
    } else {
        // Without a panel there is no tween to wait for, so a plain delay of the same 0.6 s gives
        // the other elements time to disappear.
        panelCase_ = Korvane::Tween::DelayedCall(0.6f, finish);
    }
    if (productPreview != nullptr) productPreview->HidePreviewMode(false);
}

void UIStore::HideImmediately() {
    if (!isPageDisplayed) return;
    isPageDisplayed = false;
    // Otherwise the finish callback of a running Hide could still arrive and switch off a store
    // that had been shown again in the meantime.
    if (panelCase_ != nullptr && panelCase_->isActive) panelCase_->Kill();
    SetCanvasEnabled(false);
    if (backgroundCanvas != nullptr) backgroundCanvas->SetEnabled(false);
    if (productPreview != nullptr) productPreview->HidePreviewMode(true);
}

void UIStore::CloseStoreButton() {
    Hide();
    PlayButtonSound();
    // The menu appears after a delay so that the store can slide away first. The callback captures
    // nothing from the store, so it does not depend on the store still existing.
    Korvane::Tween::DelayedCall(HIDDED_PAGE_DELAY, [] { UIController::ShowPage<UIMainMenu>(false); });
}

// Rebuilds the store for one product type. The order matters: the type is set first because the
// steps below read it, the page index is chosen before InitPages clamps it and places the holder
// by it, and UpdateCurrentPage needs the product dictionary that InitPages fills.
void UIStore::InitStoreUI(StoreProductType type) {
    currentProductType = type;
    // Cells sit on the pages, so they go back to their pool before InitPages returns the pages and
    // hands them out again.
    if (storeItemPool != nullptr) storeItemPool->ReturnToPoolEverything(true);
    pageDotsImagesList.clear();
    isAnimationRunning = false;
    StoreDatabase* database = StoreController::Database();
    if (coinsForAdsText != nullptr)
        coinsForAdsText->SetText(GET_COINS_FOR_AD_LABEL +
                                 std::to_string(database != nullptr ? database->CoinsForAdsAmount() : 0));
    const StoreProduct* selected = StoreController::GetSelectedProduct(type);
    // Opens on the page with the selected product. No selection, or one of another type, gives
    // page 0.
    currentPageIndex =
        selected != nullptr && selected->Type() == type ? static_cast<int>(selected->Page()) : 0;
    InitPages();
    UpdateCurrentPage(false);
    UpdateTabsState();
    InitUnlockRandomButton(StoreController::GetProductPrice(type));
    engine::Ref<UIStore> self(this);
    // The store may be gone when the 0.1 s are over, so the callback goes through the Ref.
    Korvane::Tween::DelayedCall(0.1f, [self] {
        if (UIStore* store = self.get())
            if (store->pageDotsLayout != nullptr) store->pageDotsLayout->SetEnabled(true);
    });
}

void UIStore::InitPages() {
    if (pagesPool != nullptr) pagesPool->ReturnToPoolEverything(false);
    if (pageDotsPool != nullptr) pageDotsPool->ReturnToPoolEverything(false);
    pagesList.clear();
    const auto type = static_cast<std::size_t>(currentProductType);
    // A type beyond the end of the table gets 0 pages; the loop below then creates nothing and the
    // store shows an empty grid.
    pagesAmount = type < pagesAmountForEachProductType.size() ? pagesAmountForEachProductType[type] : 0;
    if (StoreDatabase* database = StoreController::Database())
        productsByGroupDictionary = database->GetProductsByPageDictionary(currentProductType);
    else
        productsByGroupDictionary.clear();
    // The inner max matters with no pages: the upper bound would be -1, below the lower bound,
    // which std::clamp does not allow. With it the index becomes 0.
    currentPageIndex = std::clamp(currentPageIndex, 0, std::max(pagesAmount - 1, 0));
    const float width = PageWidth();
    const float y = pagesHolderTransform != nullptr ? pagesHolderTransform->anchoredPosition().y : 0.0f;
    // Page i stands at i * width inside the holder, so the holder moves the opposite way: for page
    // 2 and a width of 1080 it rests at -2160, which brings that page to 0.
    pagesHolderLocalPosition = {-width * static_cast<float>(currentPageIndex), y, 0.0f};
    if (holderCase_ != nullptr && holderCase_->isActive) holderCase_->Kill();
    if (pagesHolderTransform != nullptr)
        pagesHolderTransform->SetAnchoredPosition({pagesHolderLocalPosition.x, y});
    for (int i = 0; i < pagesAmount; ++i) {
        engine::GameObject* pageObject = pagesPool != nullptr ? pagesPool->GetPooledObject(true) : nullptr;
        // If the pool gives no page, pagesList stays shorter than pagesAmount. Code that indexes
        // the list therefore checks its size and not pagesAmount.
        if (pageObject == nullptr) break;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&pageObject->transform()))
            rect->SetAnchoredPosition({width * static_cast<float>(i), 0.0f});
        pagesList.push_back(pageObject->GetComponent<StorePage>());
        // A single page gets no dots, since there is nothing to swipe to.
        if (pagesAmount > 1 && pageDotsPool != nullptr) {
            if (pageDotsLayout != nullptr) pageDotsLayout->SetEnabled(true);
            if (engine::GameObject* dot = pageDotsPool->GetPooledObject(true)) {
                auto* image = dot->GetComponent<engine::Image>();
                // A missing image is stored as null so that dot i still belongs to page i;
                // UpdatePagePoints skips such entries.
                pageDotsImagesList.push_back(image);
                if (image != nullptr)
                    image->SetColor({1.0f, 1.0f, 1.0f, i == currentPageIndex ? 1.0f : 0.4f});
            }
        }
        // This has to follow the push_back above, because InitPage looks the page up in pagesList.
        InitPage(i);
    }
}

void UIStore::InitPage(int index) {
    if (index < 0 || index >= static_cast<int>(pagesList.size()) ||
        pagesList[static_cast<std::size_t>(index)] == nullptr)
        return;
    // The map's operator[] adds an empty list for a page without products, so such a page is
    // initialised with no items instead of failing.
    pagesList[static_cast<std::size_t>(index)]->Init(
        productsByGroupDictionary[static_cast<StorePageName>(index)]);
}

void UIStore::UpdatePagePoints() {
    for (std::size_t i = 0; i < pageDotsImagesList.size(); ++i)
        if (pageDotsImagesList[i] != nullptr)
            pageDotsImagesList[i]->SetColor(
                {1.0f, 1.0f, 1.0f, static_cast<int>(i) == currentPageIndex ? 1.0f : 0.4f});
}

// Brings the dots, the current page's products and the unlock button in line with
// currentPageIndex, so it has to follow a change of that index. Pass true to redraw the cells as
// well, as after a purchase; on a page change they were already filled by InitPages.
void UIStore::UpdateCurrentPage(bool redrawStorePage) {
    UpdatePagePoints();
    skinsOnCurrentPageList = productsByGroupDictionary[static_cast<StorePageName>(currentPageIndex)];
    closedSkinsOnCurrentPageIndexes.clear();
    for (std::size_t i = 0; i < skinsOnCurrentPageList.size(); ++i) {
        const StoreProduct* product = skinsOnCurrentPageList[i];
        // For a page of unlocked, locked, Dummy, locked, the indexes become {1, 3}: dummies cannot
        // be drawn by the random unlock.
        if (!product->IsUnlocked() && product->BehaviourType() != BehaviourType::Dummy)
            closedSkinsOnCurrentPageIndexes.push_back(static_cast<int>(i));
    }
    // Two separate conditions: too few coins leave the button visible but disabled, while a page
    // with nothing left to unlock hides it.
    UpdateUnlockRandomButton(GameController::Coins() >= StoreController::GetProductPrice(currentProductType),
                             !closedSkinsOnCurrentPageIndexes.empty());
    if (redrawStorePage && currentPageIndex < static_cast<int>(pagesList.size()))
        if (StorePage* page = pagesList[static_cast<std::size_t>(currentPageIndex)]) page->UpdatePage();
}

void UIStore::UpdateUnlockRandomButton(bool isEnoughtMoney, bool isActive) {
    if (unlockRandomButton == nullptr) return;
    unlockRandomButton->SetInteractable(isEnoughtMoney);
    unlockRandomButton->gameObject().SetActive(isActive);
}

void UIStore::UpdateTabsState() {
    for (StoreTab* tab : tabsList)
        if (tab != nullptr) tab->SetActiveState(tab->Type() == currentProductType);
}

void UIStore::OnTabPressed(StoreProductType type) {
    // Switching type during an unlock would replace the product list that the coroutine's target
    // index refers to. Pressing the active tab is ignored, so its pages are not rebuilt for
    // nothing.
    if (isAnimationRunning || type == currentProductType) return;
    InitStoreUI(type);
}

void UIStore::InitUnlockRandomButton(int price) {
    if (unlockRandomPriceText != nullptr) unlockRandomPriceText->SetText(std::to_string(price));
}

void UIStore::OnNewSkinSelected(StoreProduct* /*product*/) {
    // The previously selected product may be on a different page from the new one, so the whole
    // list is redrawn.
    for (StorePage* page : pagesList)
        if (page != nullptr) page->UpdatePage();
}

void UIStore::OnCoinsAmountChanged() {
    if (coinsText != nullptr) coinsText->SetText(std::to_string(GameController::Coins()));
}

void UIStore::MoveHolderTo(const engine::Vector3& target, bool becomesRest) {
    if (pagesHolderTransform == nullptr) return;
    if (holderCase_ != nullptr && holderCase_->isActive) holderCase_->Kill();
    holderCase_ = Korvane::TweenExtensions::DOAnchoredPosition(*pagesHolderTransform, target, 0.2f);
    // The rest position changes when the tween completes, and only for a move to another page. A
    // bounce back passes false, because its target is already the rest position.
    if (becomesRest) holderCase_->OnComplete([target] { pagesHolderLocalPosition = target; });
}

void UIStore::OnDrag(const engine::Vector2& pressPosition, const engine::Vector2& position) {
    if (isAnimationRunning || pagesHolderTransform == nullptr) return;
    // A page still gliding would pull against the finger, so its tween ends here.
    if (holderCase_ != nullptr && holderCase_->isActive) holderCase_->Kill();
    const float travel = CanvasUnits(pressPosition.x - position.x);
    // The offset is taken from the rest position with the whole travel since the press, so
    // repeated calls do not add up. A drag of 100 units to the left moves the holder 80 to the
    // left.
    pagesHolderTransform->SetAnchoredPosition(
        {pagesHolderLocalPosition.x - kSwipeFollow * travel, pagesHolderLocalPosition.y});
}

void UIStore::OnEndDrag(const engine::Vector2& pressPosition, const engine::Vector2& position) {
    if (isAnimationRunning) return;
    // The swipe as a signed share of the canvas width, positive to the left: at scale 1 and a
    // width of 1080, moving from x = 800 to x = 530 gives 270 / 1080 = 0.25.
    const float r = CanvasUnits(pressPosition.x - position.x) / canvasWidth;
    if (std::abs(r) < swipeThereshold) {
        MoveHolderTo(pagesHolderLocalPosition, false);
        return;
    }
    const int dir = r >= 0.0f ? 1 : -1;
    // Swiping left goes to the next page and right to the previous one. On the first and last page
    // the outward direction fails this test and falls through to the bounce back.
    if ((dir == -1 && currentPageIndex > 0) || (dir == 1 && currentPageIndex < pagesAmount - 1)) {
        currentPageIndex += dir;
        UpdateCurrentPage(false);
        engine::Vector3 target = pagesHolderLocalPosition;
        // The holder moves against the page order: from rest 0, a step to page 1 with a width of
        // 1080 has its target at -1080.
        target.x -= static_cast<float>(dir) * PageWidth();
        MoveHolderTo(target, true);
        return;
    }
    MoveHolderTo(pagesHolderLocalPosition, false);
}

void UIStore::SetGetCoinsInteractable(bool value) {
    if (getCoinsButton != nullptr) getCoinsButton->SetInteractable(value);
}

void UIStore::UnlockRandomButton() {
    PlayButtonSound();
    // The coroutine draws from this list at once, so it must not start with an empty one. The
    // running flag stops a second draw from overlapping the first.
    if (closedSkinsOnCurrentPageIndexes.empty() || isAnimationRunning) return;
    StartCoroutine(RandomUnlockAnimation());
}

// Draws a random locked product from the current page, with a highlight that jumps between locked
// cells and slows down, and then tries to buy the one it stopped on. The jumping is skipped when
// one product is left, since there is nothing to choose from. The caller guarantees at least one
// locked product.
engine::Routine UIStore::RandomUnlockAnimation() {
    isAnimationRunning = true;
    SetGetCoinsInteractable(false);
    // Shared with the tween: a store destroyed mid-sequence must not leave it writing into a dead frame.
    auto delay = std::make_shared<float>(0.05f);
    engine::RandomGenerator& random = StoreController::Random();
    // A copy, because the loop below takes entries out and puts them back in another order.
    std::vector<int> closed = closedSkinsOnCurrentPageIndexes;
    // The upper bound of Range is exclusive here, so size() can be passed as it is.
    int target = closed[static_cast<std::size_t>(random.Range(0, static_cast<int>(closed.size())))];
    StorePage* page = currentPageIndex < static_cast<int>(pagesList.size())
                          ? pagesList[static_cast<std::size_t>(currentPageIndex)]
                          : nullptr;
    if (closed.size() >= 2) {
        if (page != nullptr)
            for (StoreItemUI* item : page->StoreItemsList()) item->SetHighlightState(false);
        // Over 3 s the pause between jumps grows from 0.05 s to 0.5 s. The tween writes the value,
        // and the loop reads it anew at each jump and ends when it reaches 0.5.
        Korvane::Tween::DoFloat(0.05f, 0.5f, 3.0f, [delay](float value) { *delay = value; });
        while (*delay < 0.5f) {
            // Never the same cell twice in a row: the old target leaves the draw and goes back after it.
            closed.erase(std::find(closed.begin(), closed.end(), target));
            // With {1, 3, 5} and target 3, the draw is from {1, 5}, and 3 is then added back at
            // the end. Two entries at the start guarantee that one is left to draw.
            const int next =
                closed[static_cast<std::size_t>(random.Range(0, static_cast<int>(closed.size())))];
            closed.push_back(target);
            target = next;
            // Cells and products are matched by position: cell i has to show entry i of
            // skinsOnCurrentPageList, or the wrong cell would light up.
            if (page != nullptr)
                for (std::size_t i = 0; i < page->StoreItemsList().size(); ++i)
                    page->StoreItemsList()[i]->SetHighlightState(static_cast<int>(i) == target);
            co_await engine::WaitForSeconds{*delay};
        }
        // The delay has reached 0.5 by now, so the last cell stays lit for about another 0.25 s
        // before the purchase.
        co_await engine::WaitForSeconds{*delay * 0.5f};
    }
    StoreProduct* product = target < static_cast<int>(skinsOnCurrentPageList.size())
                                ? skinsOnCurrentPageList[static_cast<std::size_t>(target)]
                                : nullptr;
    // The purchase comes after the draw, so nothing is bought if the coroutine stops earlier. A
    // refused purchase leaves the lists and cells as they were.
    if (StoreController::TryToBuyProduct(product)) UpdateCurrentPage(true);
    // Both locks set at the start are released whether or not the purchase went through.
    isAnimationRunning = false;
    SetGetCoinsInteractable(true);
}

void UIStore::GetCoinsForAds() {
    PlayButtonSound();
    engine::Ref<UIStore> self(this);
    Korvane::AdsManager::ShowRewardBasedVideo(
        [self](bool rewarded) {
            // An ad that ends without a reward changes nothing.
            if (!rewarded) return;
            StoreDatabase* database = StoreController::Database();
            GameController::SetCoins(GameController::Coins() +
                                     (database != nullptr ? database->CoinsForAdsAmount() : 0));
            // The coins are credited even if the store was destroyed while the ad ran; only
            // refreshing the button needs the store.
            if (self.get() != nullptr)
                self->UpdateUnlockRandomButton(
                    GameController::Coins() >= StoreController::GetProductPrice(currentProductType),
                    !closedSkinsOnCurrentPageIndexes.empty());
        },
        true);
}

// Passes on where the press began and where the pointer is now, so the store can work out the
// travel without keeping drag state of its own.
void StoreSwipeArea::OnDrag(engine::PointerEventData& eventData) {
    if (store != nullptr) store->OnDrag(eventData.pressPosition, eventData.position);
}

void StoreSwipeArea::OnEndDrag(engine::PointerEventData& eventData) {
    if (store != nullptr) store->OnEndDrag(eventData.pressPosition, eventData.position);
}

// Creates the page's objects in code and wires them to the component's fields. The listeners hold
// references to the store or to a tab, both of which are components in this hierarchy. Texts such
// as "0" and "GET\n0" are placeholders that InitStoreUI replaces when the store is shown.
UIStore& UIStore::Build(engine::Transform& rootCanvas) {
    engine::RectTransform& pageRect = PageCanvas("Store", rootCanvas);
    auto& store = pageRect.gameObject().AddComponent<UIStore>();

    // The background sits on a canvas of its own, switched with the page's.
    engine::RectTransform& back = Child("BackgroundCanvas", pageRect);
    Stretch(back);
    store.backgroundCanvas = &back.gameObject().AddComponent<engine::Canvas>();
    store.backgroundCanvas->SetEnabled(false);
    store.backgroundFade = UIFade(&back.gameObject().AddComponent<engine::CanvasGroup>());
    back.gameObject().AddComponent<engine::Image>().SetColor({0.36f, 0.42f, 0.95f, 1.0f});

    engine::RectTransform& safe = SafeArea(pageRect);

    PillParts coins = MakeCoinPill("CoinsLabel", safe);
    // The pivot is at the centre, so the pill scales from its middle. Half its size is added to
    // the margin: 40 + 150 across and 40 + 55 down leave 40 units free at the left and at the top.
    Place(*coins.rect, {0.0f, 1.0f}, {0.5f, 0.5f}, {40.0f + 150.0f, -40.0f - 55.0f}, {300.0f, 110.0f});
    coins.rect->SetLocalScale(engine::Vector3(0.0f));
    store.coinsLabel = UIScalableObject(coins.rect);
    store.coinsText = coins.amount;

    ButtonParts close = MakeButton("CloseStoreButton", safe, "X", kRed, {120.0f, 120.0f}, 64);
    Place(*close.rect, {1.0f, 1.0f}, {0.5f, 0.5f}, {-100.0f, -95.0f}, {120.0f, 120.0f});
    close.face->SetCornerRadius(60.0f);
    close.button->AddListener("CloseStoreButton", [&store] { store.CloseStoreButton(); });
    store.closeButton = UIScalableObject(close.rect, 0.4f);
    // Starts at zero scale, the same state in which a finished Hide leaves the button.
    close.rect->SetLocalScale(engine::Vector3(0.0f));

    // The preview fills the space between the top bar and the panel.
    engine::RectTransform& preview = Child("Preview", safe);
    Place(preview, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -160.0f}, {440.0f, 440.0f});
    auto& productPreview = preview.gameObject().AddComponent<ProductPreview>();
    productPreview.previewHolderTransform = &preview;
    engine::RectTransform& flat = Child("Preview2D", preview);
    PlaceCentre(flat, {0.0f, 0.0f}, {320.0f, 320.0f});
    productPreview.preview2D = &flat.gameObject().AddComponent<engine::Image>();
    productPreview.preview2D->SetRaycastTarget(false);
    productPreview.preview2D->SetPreserveRatio(true);
    productPreview.viewMode = StoreViewMode::View2D;
    productPreview.Build3D(preview);
    store.productPreview = &productPreview;

    engine::RectTransform& panel = Child("Panel", safe);
    Place(panel, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {1040.0f, kPanelHeight});
    AddRounded(panel, {1.0f, 1.0f, 1.0f, 0.18f}, 60.0f).SetRaycastTarget(false);
    store.storeAnimatedPanelRect = &panel;

    struct TabLayout {
        StoreProductType type;
        const char* caption;
        float x;
    };
    // Centres at -230 and 230 with a width of 420 leave a gap of 40 units between the two tabs.
    for (const TabLayout& tabLayout : {TabLayout{StoreProductType::CharacterColorProduct, "COLOURS", -230.0f},
                                       TabLayout{StoreProductType::CharacterHatProduct, "HATS", 230.0f}}) {
        ButtonParts tabParts = MakeButton("StoreTab", panel, tabLayout.caption, kWhite, {420.0f, 120.0f}, 56);
        Place(*tabParts.rect, {0.5f, 1.0f}, {0.5f, 1.0f}, {tabLayout.x, -30.0f}, {420.0f, 120.0f});
        auto& tab = tabParts.rect->gameObject().AddComponent<StoreTab>();
        tab.type = tabLayout.type;
        tab.tabName = tabLayout.caption;
        tab.frontSelectedColor = kGold;
        tab.frontNeutralColor = {0.62f, 0.68f, 1.0f, 1.0f};
        tab.backSelectedColor = kGoldDark;
        tab.backNeutralColor = {0.3f, 0.36f, 0.8f, 1.0f};
        tab.frontPanelImage = tabParts.face;
        tab.shadow = tabParts.face->gameObject().GetComponent<engine::Shadow>();
        // The button may already carry a shadow on its face; a second one is added only when none
        // is found.
        if (tab.shadow == nullptr) tab.shadow = &tabParts.face->gameObject().AddComponent<engine::Shadow>();
        tab.shadow->SetEffectDistance({0.0f, -10.0f});
        tab.tabText = tabParts.caption;
        // tab is a reference to the component, not to a loop variable, so the captured reference
        // outlasts this pass of the loop.
        tabParts.button->AddListener("StoreTab", [&tab] { tab.OnClick(); });
        store.tabsList.push_back(&tab);
    }

    // The grid area takes the swipes; cells sit on pages side by side in the holder.
    engine::RectTransform& area = Child("PagesArea", panel);
    Place(area, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -180.0f}, {1040.0f, kGrid + 20.0f});
    // The clear image draws nothing, but it gives the area a graphic that the pointer can hit
    // between the cells.
    area.gameObject().AddComponent<engine::Image>().SetColor(engine::Color::clear());
    area.gameObject().AddComponent<StoreSwipeArea>().store = &store;
    engine::RectTransform& holder = Child("PagesHolder", area);
    PlaceCentre(holder, {0.0f, 0.0f}, {kGrid, kGrid});
    store.pagesHolderTransform = &holder;

    engine::RectTransform& dots = Child("PageDots", panel);
    // This comes to -200 - 806 - 10 = -1016. The swipe area starts at -180 and is 826 high, ending
    // at -1006, so the dots begin 10 units below it.
    Place(dots, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -200.0f - kGrid - 10.0f}, {400.0f, 40.0f});
    auto& dotsLayout = dots.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    dotsLayout.SetSpacing(28.0f);
    dotsLayout.SetChildAlignment(engine::TextAnchor::MiddleCenter);
    dotsLayout.SetChildForceExpandWidth(false);
    dotsLayout.SetChildForceExpandHeight(false);
    store.pageDotsHolderTransform = &dots;

    ButtonParts unlock =
        MakeButton("UnlockRandomButton", panel, "UNLOCK\nRANDOM", kGreen, {460.0f, 170.0f}, 46);
    Place(*unlock.rect, {0.5f, 0.0f}, {0.5f, 0.0f}, {-250.0f, 36.0f}, {460.0f, 170.0f});
    // The caption moves left to make room for the price on the right. The coin is centred 170
    // units from the button's right edge and spans 143 to 197, just clear of the price box, which
    // spans 20 to 140.
    unlock.captionRect->SetAnchoredPosition({-95.0f, 0.0f});
    engine::RectTransform& price = Child("Price", *unlock.rect);
    Place(price, {1.0f, 0.5f}, {1.0f, 0.5f}, {-20.0f, 0.0f}, {120.0f, 80.0f});
    store.unlockRandomPriceText = &AddText(price, "0", 52, engine::TextAnchor::MiddleRight);
    engine::RectTransform& coinIcon = MakeCoinIcon(*unlock.rect, 54.0f);
    Place(coinIcon, {1.0f, 0.5f}, {0.5f, 0.5f}, {-170.0f, 0.0f}, {54.0f, 54.0f});
    unlock.button->AddListener("UnlockRandomButton", [&store] { store.UnlockRandomButton(); });
    store.unlockRandomButton = unlock.button;

    ButtonParts ads = MakeButton("GetCoinsForAds", panel, "GET\n0", kBlue, {460.0f, 170.0f}, 50);
    Place(*ads.rect, {0.5f, 0.0f}, {0.5f, 0.0f}, {250.0f, 36.0f}, {460.0f, 170.0f});
    ads.button->AddListener("GetCoinsForAds", [&store] { store.GetCoinsForAds(); });
    store.getCoinsButton = ads.button;
    // The button's own caption shows the ad reward, so InitStoreUI writes the label and the amount
    // together into this one text.
    store.coinsForAdsText = ads.caption;
    return store;
}
