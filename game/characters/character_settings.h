// Authored values of the characters, read from the "characters" section of settings/game.json.
// A missing or bad value logs "<file>: field '<path>': <problem>" and that value keeps its default.
// Ranges: movementSpeed and enemy.speed 0.1..100, minBricksAmountAfterRevive 0..1000, botsAmount
// 0..100, joystick.deadZone 0..0.9 (above it the stick could never move the player),
// joystick.handleRange 0.1..10, enemy.senceDepth 0..50, enemy.thinkingDelay 0..10 seconds,
// enemy.rotationSpeed 0..100000 degrees a second.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "game/characters/ai_settings.h"

struct CharacterSettings {
    static constexpr const char* kDefaultFile = "settings/game.json";

    float movementSpeed = 5.0f;
    engine::Vector3 jumpForce{0.0f, 230.0f, 0.0f};
    int minBricksAmountAfterRevive = 5;
    float joystickDeadZone = 0.1f;
    float joystickHandleRange = 1.0f;
    engine::Vector3 cameraPositionOffset{0.0f, 9.0f, -7.5f};
    engine::Vector3 cameraRotation{48.0f, 0.0f, 0.0f};
    int botsAmount = 10;
    // The opponent template "Enemy".
    AISettings enemy;
    float enemyRotationSpeed = 500.0f;

    // Reads the section; every problem is logged and its field left at the default.
    static CharacterSettings Load(std::string_view relative = kDefaultFile);
    // The same from the parsed file; each problem is appended to `problems` instead of logged.
    static CharacterSettings FromJson(const nlohmann::json& json, const std::string& file,
                                      std::vector<std::string>& problems);
    // The values the templates use: loaded once per world, on first use.
    static const CharacterSettings& Current();
    static void SetCurrent(const CharacterSettings& settings);
};
