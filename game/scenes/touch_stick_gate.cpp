#include "game/scenes/touch_stick_gate.h"

#include "engine/ui/canvas.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/level_controller.h"

void TouchStickGate::Update() {
    if (stick == nullptr) return;
    PlayerBehaviour* player = PlayerBehaviour::instance;
    const bool open = LevelController::IsGameplayActive() && player != nullptr && !player->IsDied();
    if (!open) {
        // Held by a finger or by the automation: between matches the stick rests, and the player
        // does not read it (a level load switches the player's input back on).
        if (stick->IsSimulated()) stick->ClearSimulatedInput();
        const engine::Vector3 input = stick->Input();
        if (input.x != 0.0f || input.y != 0.0f) stick->ResetInput();
        if (player != nullptr && player->IsInputActive()) player->DisableInput();
    }
    if (open == open_) return;
    open_ = open;
    if (open && player != nullptr) player->EnableInput();
    if (stickCanvas != nullptr) stickCanvas->SetEnabled(open);
}
