/*
 * Turns keys, pad input and pointer presses into button presses on the shown page or a simulated
 * hold of the touch stick. Each Update handles shortcuts first, then steering, then the hint, so a
 * pause that a key has just opened already stops steering and the hint follows the device picked
 * in the same frame. `last_` decides which device may steer. `holding_` marks a hold that was set
 * here, and no other hold is cleared.
 */
#include "game/scenes/desktop_controls.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/level_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_pause.h"

using engine::KeyCode;

namespace {
bool g_pauseOnFocusLoss = false;
// The bool exists to run this registration once during static initialisation; the reset itself
// puts the flag back to false.
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { g_pauseOnFocusLoss = false; });
    return true;
}();

// A pad stick further out than this counts as used, whatever the touch stick's dead zone.
constexpr float kPadActiveDeflection = 0.25f;

bool AnyKeyDown() {
    return engine::Input::AnyKeyDown(KeyCode::None, KeyCode::Count);
}

bool Displayed(const std::vector<std::string>& pages, const char* name) {
    for (const std::string& page : pages)
        if (page == name) return true;
    return false;
}

// The reason for a refusal is dropped, but the result matters: Shortcuts tries a second button
// when the first one refuses.
bool Press(const char* handler) {
    std::string whyNot;
    return UIController::PressButton(handler, whyNot);
}

// Also false once the player has died, so from then on Enter and Escape go to the pages instead of
// the pause panel.
bool MatchRunning() {
    const PlayerBehaviour* player = PlayerBehaviour::instance;
    return LevelController::IsGameplayActive() && player != nullptr && !player->IsDied();
}
}  // namespace

void DesktopControls::SetPauseOnFocusLoss(bool pause) {
    g_pauseOnFocusLoss = pause;
}

bool DesktopControls::PauseOnFocusLoss() {
    return g_pauseOnFocusLoss;
}

// Opposite keys cancel out, and D with the right arrow still counts as 1. W with D gives (1, 1),
// length about 1.41, which becomes about (0.71, 0.71).
engine::Vector2 DesktopControls::KeyDeflection() {
    using engine::Input::GetKey;
    const float x = static_cast<float>((GetKey(KeyCode::D) || GetKey(KeyCode::RightArrow) ? 1 : 0) -
                                       (GetKey(KeyCode::A) || GetKey(KeyCode::LeftArrow) ? 1 : 0));
    const float y = static_cast<float>((GetKey(KeyCode::W) || GetKey(KeyCode::UpArrow) ? 1 : 0) -
                                       (GetKey(KeyCode::S) || GetKey(KeyCode::DownArrow) ? 1 : 0));
    const float length = std::sqrt(x * x + y * y);
    return length > 1.0f ? engine::Vector2(x / length, y / length) : engine::Vector2(x, y);
}

const char* DesktopControls::HintFor(Device device) {
    switch (device) {
        case Device::Keys:
            return "WASD OR ARROWS TO RUN";
        case Device::Pad:
            return "LEFT STICK TO RUN";
        case Device::Touch:
            break;
    }
    return "DRAG TO RUN";
}

void DesktopControls::Update() {
    Shortcuts();
    Steer();
    ShowHint();
}

// Shortcuts reads this value on the next frame, when the same Enter may already have taken the
// focus away from the field.
void DesktopControls::LateUpdate() {
    const engine::GameObject* selected = engine::EventSystem::current().currentSelectedGameObject();
    const auto* field = selected != nullptr ? selected->GetComponent<engine::InputField>() : nullptr;
    fieldWasFocused_ = field != nullptr && field->isFocused();
}

void DesktopControls::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && g_pauseOnFocusLoss) UIPause::Open(/*anyInputResumes=*/true);
}

void DesktopControls::Shortcuts() {
    using engine::Input::GetKeyDown;
    // Returns whether or not it resumed, so the Escape that closes the panel cannot open it again
    // further down.
    if (UIPause::IsOpen()) {
        const bool back = GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::GamepadEast) ||
                          GetKeyDown(KeyCode::GamepadStart) || GetKeyDown(KeyCode::Return);
        if (back || (UIPause::AnyInputResumes() && AnyKeyDown())) UIPause::Resume();
        return;
    }
    const bool running = MatchRunning();
    // The pad's A jumps during a match; Enter in a text field ends the edit and nothing more.
    const bool main =
        (GetKeyDown(KeyCode::Return) && !fieldWasFocused_) || (GetKeyDown(KeyCode::GamepadSouth) && !running);
    const bool back = GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::GamepadEast);
    if (running) {
        if (back || GetKeyDown(KeyCode::GamepadStart)) UIPause::Open(/*anyInputResumes=*/false);
        return;
    }
    // The list of page names is built only on a frame with a usable key.
    if (!main && !back) return;
    const std::vector<std::string> pages = UIController::DisplayedPageNames();
    // The first match wins, so while the store is displayed no key reaches a page tested after it.
    // On the result pages `main` wins if both keys go down in one frame.
    if (Displayed(pages, "UIStore")) {
        if (back) Press("CloseStoreButton");
    } else if (Displayed(pages, "UIComplete")) {
        // A key during the reward's count-up finishes it, as a tap does; the next one moves on.
        if (!Press("SkipRewardCount")) Press(main ? "NextButton" : "HomeButton");
    } else if (Displayed(pages, "UIGameOver")) {
        Press(main ? "ContinueButton" : "NoThanksButton");
    } else if (Displayed(pages, "UIMainMenu") && main) {
        Press("TapToPlayButton");
    }
}

void DesktopControls::Steer() {
    // A new touch drops the key or pad hold at once, so the finger finds the stick free. The key
    // and pad checks come later, so a press in the same frame overrides the touch.
    for (const engine::PointerEvent& e : engine::Input::pointerEvents()) {
        if (e.phase != engine::PointerPhase::Down) continue;
        last_ = Device::Touch;
        if (holding_ && stick != nullptr) stick->ClearSimulatedInput();
        holding_ = false;
    }
    // Any key counts for the hint (a player who pressed Enter to play reads the keys' controls).
    if (engine::Input::AnyKeyDown(KeyCode::None, KeyCode::GamepadSouth)) last_ = Device::Keys;
    for (KeyCode key : {KeyCode::GamepadSouth, KeyCode::GamepadEast, KeyCode::GamepadStart})
        if (engine::Input::GetKeyDown(key)) last_ = Device::Pad;
    const engine::Vector2 pad = engine::Input::gamepadStick();
    const bool padActive = std::sqrt(pad.x * pad.x + pad.y * pad.y) > kPadActiveDeflection;
    // Only the push past the threshold switches to the pad. A stick held out does not take control
    // back from the keys every frame; it must first return to 0.25 or less. A push of (0.2, 0.2)
    // has length 0.28 and counts.
    if (padActive && !padWasActive_) last_ = Device::Pad;
    padWasActive_ = padActive;

    if (stick == nullptr) return;
    if (!MatchRunning() || UIPause::IsOpen()) {
        // The stick rests between matches (its gate clears any hold).
        holding_ = false;
        return;
    }
    if (last_ == Device::Touch) return;
    // A hold by the port is left alone while the keys and the pad rest (only `holding_` clears).
    const engine::Vector2 wanted =
        last_ == Device::Keys ? KeyDeflection() : (padActive ? pad : engine::Vector2(0.0f));
    // Input is sent again every frame while something is held. The first frame at rest clears it
    // once, through `holding_`, and that stops the run.
    if (wanted.x != 0.0f || wanted.y != 0.0f) {
        stick->SetSimulatedInput(wanted);
        holding_ = true;
        // The first run by keys or pad ends the touch hint, as a first touch does.
        if (stick->pointerObject != nullptr) {
            // Clearing the pointer afterwards keeps this to a single destroy.
            engine::Destroy(*stick->pointerObject);
            stick->pointerObject = nullptr;
        }
    } else if (holding_) {
        stick->ClearSimulatedInput();
        holding_ = false;
    }
}

void DesktopControls::ShowHint() {
    engine::Text* text = hint.get();
    // `hintShown_` starts as Touch, the text the hint is built with, so the text is set only when
    // the device changes.
    if (text == nullptr || hintShown_ == last_) return;
    text->SetText(HintFor(last_));
    hintShown_ = last_;
}
