#include "game/ui/ui_page.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "framework/audio/audio_controller.h"

std::string UIClassName(const char* typeName) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeName, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeName);
}

void UIPage::Init() {
    canvas = gameObject().GetComponent<engine::Canvas>();
    if (canvas == nullptr) engine::Log::Error("[UIController]: page " + ClassName() + " has no canvas");
}

std::string UIPage::ClassName() const {
    return UIClassName(typeid(*this).name());
}

void UIPage::SetCanvasEnabled(bool enabled) {
    if (canvas != nullptr) canvas->SetEnabled(enabled);
}

void PlayButtonSound() {
    // Without the audio service there is no clip to play.
    if (Korvane::AudioController::audioController() == nullptr) return;
    Korvane::AudioController::PlaySound(Korvane::AudioController::Sounds().buttonSound, 1.0f, 1.0f);
}
