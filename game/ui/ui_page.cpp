/*
 * Gives pages their canvas lookup, their readable class name and the gate that lets one press
 * through per showing. The gate rests on two private flags: OnShowingStarted clears both,
 * TakePress sets one and OnLeavingStarted the other. PressRefusal turns them, together with
 * isPageDisplayed, into a reason or an empty string, and TakePress accepts a press only on the
 * empty one.
 */
#include "game/ui/ui_page.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "framework/audio/audio_controller.h"

const std::string& UIClassName(const char* typeName) {
    // By the name's text, not its address: the same type may bring its name from several places.
    static std::map<std::string, std::string, std::less<>> names;
    const std::string_view key(typeName);
    if (auto it = names.find(key); it != names.end()) return it->second;
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter. "10UIMainMenu"
    // becomes "UIMainMenu"; if demangling fails, the raw name is cached instead. Map nodes do not
    // move, so returned references survive later insertions.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeName, nullptr, nullptr, &status),
                                                     std::free);
    return names
        .emplace(std::string(key), status == 0 && demangled ? std::string(demangled.get()) : std::string(key))
        .first->second;
}

void UIPage::Init() {
    canvas = gameObject().GetComponent<engine::Canvas>();
    if (canvas == nullptr) engine::Log::Error("[UIController]: page " + ClassName() + " has no canvas");
}

std::string UIPage::ClassName() const {
    return UIClassName(typeid(*this).name());
}

std::string UIPage::PressRefusal() const {
    if (pressTaken_) return "its page " + ClassName() + " has already acted on a press since it was shown";
    if (!isPageDisplayed || leaving_) return "its page " + ClassName() + " is changing";
    return {};
}

bool UIPage::TakePress() {
    // PressRefusal is virtual, so a reason added by a derived page blocks the press here too, and
    // the flag stays unset for a later try.
    if (!PressRefusal().empty()) return false;
    pressTaken_ = true;
    return true;
}

bool UIPage::ActsOncePerShowing(std::string_view handler) const {
    return std::find(oncePerShowing_.begin(), oncePerShowing_.end(), handler) != oncePerShowing_.end();
}

void UIPage::OnShowingStarted() {
    pressTaken_ = false;
    leaving_ = false;
}

void UIPage::OnLeavingStarted() {
    leaving_ = true;
}

void UIPage::MarkOncePerShowing(std::string handler) {
    oncePerShowing_.push_back(std::move(handler));
}

void UIPage::SetCanvasEnabled(bool enabled) {
    if (canvas != nullptr) canvas->SetEnabled(enabled);
}

void PlayButtonSound() {
    // Without the audio service there is no clip to play.
    if (Korvane::AudioController::audioController() == nullptr) return;
    Korvane::AudioController::PlaySound(Korvane::AudioController::Sounds().buttonSound, 1.0f, 1.0f);
}
