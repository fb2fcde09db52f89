#include "game/scenes/touch_stick_gate.h"

#include "engine/ui/canvas.h"
#include "game/characters/floating_joystick.h"
#include "game/characters/player_behaviour.h"
#include "game/flow/level_controller.h"

void TouchStickGate::Update() {
    if (stick == nullptr) return;
    const bool open = LevelController::IsGameplayActive() && PlayerBehaviour::instance != nullptr &&
                      !PlayerBehaviour::instance->IsDied();
    if (!open) {
        // Held by a finger or by the automation: between matches the stick rests.
        if (stick->IsSimulated()) stick->ClearSimulatedInput();
        const engine::Vector3 input = stick->Input();
        if (input.x != 0.0f || input.y != 0.0f) stick->ResetInput();
    }
    if (open == open_) return;
    open_ = open;
    if (stickCanvas != nullptr) stickCanvas->SetEnabled(open);
}
