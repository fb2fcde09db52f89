// The store page: the coin balance, a tab for colours and one for hats, the products of the type in
// swipeable 3x3 pages with a row of page dots, the preview of the current selection, a button that
// unlocks a random locked product of the page for the type's price, one that grants coins for a
// rewarded video, and the close button back to the main menu. Cells, pages and dots come from the
// pools "StoreItem", "StorePage" and "PageDot", made when the page is created.
//
// The grid state is static (one store per scene), so cells and tabs reach it without a reference.
// A random unlock runs as a routine on the page; while it runs, tabs, swipes and a second unlock
// are ignored, and closing the store does not stop it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "engine/ui/event_handlers.h"
#include "game/store/store_types.h"
#include "game/ui/ui_fade.h"
#include "game/ui/ui_page.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Button;
class Canvas;
class CanvasScaler;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
namespace Korvane {
class Pool;
class TweenCase;
}  // namespace Korvane

class ProductPreview;
class StorePage;
class StoreProduct;
class StoreTab;

class UIStore : public UIPage {
public:
    float HIDDED_PAGE_DELAY = 0.52f;
    static constexpr const char* STORE_ITEM_POOL_NAME = "StoreItem";
    static constexpr const char* PAGES_POOL_NAME = "StorePage";
    static constexpr const char* PAGE_DOT_POOL_NAME = "PageDot";
    static constexpr const char* GET_COINS_FOR_AD_LABEL = "GET\n";
    float PANEL_BOTTOM_OFFSET_Y = -2000.0f;
    // The share of the canvas width a swipe must cover to turn the page.
    float swipeThereshold = 0.2f;
    StoreProductType defaultStoreProductType = StoreProductType::CharacterColorProduct;

    engine::Canvas* backgroundCanvas = nullptr;
    UIFade backgroundFade;
    UIScalableObject coinsLabel;
    engine::Text* coinsText = nullptr;
    UIScalableObject closeButton;
    engine::RectTransform* pagesHolderTransform = nullptr;
    engine::RectTransform* pageDotsHolderTransform = nullptr;
    ProductPreview* productPreview = nullptr;
    engine::RectTransform* storeAnimatedPanelRect = nullptr;
    engine::Button* unlockRandomButton = nullptr;
    engine::Text* unlockRandomPriceText = nullptr;
    engine::Button* getCoinsButton = nullptr;
    engine::Text* coinsForAdsText = nullptr;
    std::vector<StoreTab*> tabsList;

    // The grid's state.
    static StoreProductType CurrentProductType() { return currentProductType; }
    static int CurrentPageIndex() { return currentPageIndex; }
    static int PagesAmount() { return pagesAmount; }
    static bool IsAnimationRunning() { return isAnimationRunning; }
    static const std::vector<StorePage*>& PagesList() { return pagesList; }
    static const std::vector<StoreProduct*>& SkinsOnCurrentPage() { return skinsOnCurrentPageList; }
    static const std::vector<int>& ClosedSkinsOnCurrentPageIndexes() {
        return closedSkinsOnCurrentPageIndexes;
    }
    // The distance between pages: the wider of the canvas and the screen.
    static float PageWidth();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Init() override;
    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;

    void InitStoreUI(StoreProductType type);
    void InitPages();
    void InitPage(int index);
    void UpdateCurrentPage(bool redrawStorePage);
    void UpdatePagePoints();
    void UpdateTabsState();
    void OnTabPressed(StoreProductType type);
    void InitUnlockRandomButton(int price);
    void UpdateUnlockRandomButton(bool isEnoughtMoney, bool isActive);
    engine::Routine RandomUnlockAnimation();
    void OnNewSkinSelected(StoreProduct* product);
    void OnCoinsAmountChanged();
    void UpdateCanvasInDependsScreenResolution();
    // Swipes over the grid, in screen pixels (the port's down/drag/up reach them).
    void OnDrag(const engine::Vector2& pressPosition, const engine::Vector2& position);
    void OnEndDrag(const engine::Vector2& pressPosition, const engine::Vector2& position);

    // Button handlers.
    void UnlockRandomButton();
    void GetCoinsForAds();
    void CloseStoreButton();

    static UIStore& Build(engine::Transform& rootCanvas);
    static void ResetStatics();

private:
    // Screen pixels to canvas units.
    float CanvasUnits(float pixels) const;
    void MoveHolderTo(const engine::Vector3& target, bool becomesRest);
    void SetGetCoinsInteractable(bool value);

    static StoreProductType currentProductType;
    static std::map<StorePageName, std::vector<StoreProduct*>> productsByGroupDictionary;
    static std::vector<StorePage*> pagesList;
    static std::vector<engine::Image*> pageDotsImagesList;
    static std::vector<StoreProduct*> skinsOnCurrentPageList;
    static std::vector<int> closedSkinsOnCurrentPageIndexes;
    static std::vector<int> pagesAmountForEachProductType;
    static int pagesAmount;
    static int currentPageIndex;
    static engine::Vector3 pagesHolderLocalPosition;
    static bool isAnimationRunning;
    static float canvasWidth;
    static float startedStorePanelRectPositionY;

    engine::HorizontalLayoutGroup* pageDotsLayout = nullptr;
    engine::CanvasScaler* canvasScaler = nullptr;
    Korvane::Pool* storeItemPool = nullptr;
    Korvane::Pool* pagesPool = nullptr;
    Korvane::Pool* pageDotsPool = nullptr;
    engine::SubscriptionId coinsSubscription_ = 0;
    engine::SubscriptionId selectionSubscription_ = 0;
    std::shared_ptr<Korvane::TweenCase> panelCase_;
    std::shared_ptr<Korvane::TweenCase> holderCase_;
};

// The grid area's drag events, handed to the store.
class StoreSwipeArea : public engine::Behaviour,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
public:
    UIStore* store = nullptr;
    void OnBeginDrag(engine::PointerEventData& /*eventData*/) override {}
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
};
