// What the automation port asks of the running game, answered from the game's own state: the state
// fields, pressing a page's button, typing a nickname, holding the touch stick and the autoplay bot.
// The port itself lives with the hosts; these functions keep it free of game headers.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tt::scenes {

// page, displayed, levelId, level, coins, nickname, playersLeft, opponentsAlive, gameplayActive,
// survivedSeconds, player {position, layer, cell, bricks, dead, skinId, hatId}, opponents [{nickname,
// skinId, hatId, dead}] and store {open, tab, page, pages, selectedSkinId, selectedHatId, unlocked,
// randomUnlockRunning}; the fields of a game scene that
// is not loaded (yet) read as empty or zero.
nlohmann::json AutomationState();
// Empty on success, else why nothing was pressed.
// "StoreTab" takes the command's "type" and "StoreItemUI" its "product" (a cell of the page shown).
std::string PressButton(const std::string& handler, const nlohmann::json& command = nlohmann::json::object());
// Types into the main menu's nickname field and ends the edit; empty on success.
std::string TypeNickname(const std::string& text);
// Holds the touch stick at a deflection; (0, 0) lets go. False when there is no stick.
bool HoldStick(float x, float y);
// False when the game scene has no bot (not loaded yet).
bool SetAutoplay(bool on);
// Writes the last drawn frame as a PNG; empty on success.
std::string Screenshot(const std::string& path);

}  // namespace tt::scenes
