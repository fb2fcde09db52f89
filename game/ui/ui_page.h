// Base of every full-screen page (main menu, HUD, result pages, store). A page is a component on its
// own UI canvas; the page is drawn exactly while that canvas is enabled. Pages switch only through
// UIController::ShowPage / HidePage, and the flow chains screens in time: it hides the leaving page,
// reads that page's hide-delay field and shows the next page after it.
//
// Contract every page keeps:
//   Show             nothing when already displayed; else sets the flag, enables the canvas, animates in
//   Hide             nothing when not displayed; else animates out, writes its hide delay, and at the
//                    end disables the canvas and clears the flag
//   ShowImmediately / HideImmediately reach the same end states at once (HideImmediately does nothing
//                    on a page that is not displayed)
//
// The buttons that move the game on (TAP TO PLAY, STORE, NEXT, HOME, CONTINUE, NO THANKS) act once
// per showing of their page, and not at all while the page is on its way out: a second tap on NEXT
// would otherwise load one level more, and a tap while the menu slides away would start a match
// behind the store. Their handlers take the page's one press with TakePress.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Canvas;
class Graphic;
}  // namespace engine

class UIPage : public engine::Behaviour {
public:
    bool IsPageDisplayed() const { return isPageDisplayed; }
    // A hide has started and no show since.
    bool IsPageLeaving() const { return leaving_; }
    engine::Canvas* Canvas() const { return canvas; }

    // Looks up the page's canvas; pages that override it call the base first.
    virtual void Init();
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ShowImmediately() = 0;
    virtual void HideImmediately() = 0;
    // How long the page stays up once a hide starts (its authored hidden-page delay); the flow
    // waits this long before the next page. 0 for pages without one.
    virtual float HideDelay() const { return 0.0f; }

    // The page's class name as the automation port reports it ("UIMainMenu").
    std::string ClassName() const;

    // Why a once-per-showing button of this page takes no press now, or empty when it may act.
    virtual std::string PressRefusal() const;
    // Takes this showing's one press: false, and the handler does nothing, while PressRefusal has a
    // reason.
    bool TakePress();
    // Whether the button handler of that name acts once per showing (the automation port asks).
    bool ActsOncePerShowing(std::string_view handler) const;
    // The page's controls that the names over the characters' heads must never cover.
    const std::vector<const engine::Graphic*>& LabelKeepOut() const { return labelKeepOut_; }
    // The controller's marks: a show that starts a new showing, a hide that starts the way out.
    void OnShowingStarted();
    void OnLeavingStarted();

protected:
    void MarkOncePerShowing(std::string handler);
    void KeepLabelsOff(const engine::Graphic* control) {
        if (control != nullptr) labelKeepOut_.push_back(control);
    }

    // Guarded against a page whose canvas is missing (logged once by Init).
    void SetCanvasEnabled(bool enabled);

    bool isPageDisplayed = false;
    engine::Canvas* canvas = nullptr;

private:
    bool pressTaken_ = false;
    bool leaving_ = false;
    std::vector<std::string> oncePerShowing_;
    std::vector<const engine::Graphic*> labelKeepOut_;
};

// Readable name of a class from its type's (mangled) name. Each type is demangled once: pages are
// found by class name whenever one shows or hides.
const std::string& UIClassName(const char* typeName);

// The click sound of the page buttons (full volume, normal pitch).
void PlayButtonSound();
