/*
 * Passes the calls made on MatchState on to LevelController and GameController, so only this
 * source needs their headers and code that reads the match does not depend on the flow
 * controllers. Nothing is cached on the way: each call asks the controller afresh.
 */
#include "game/flow/match_state.h"

#include "game/flow/game_controller.h"
#include "game/flow/level_controller.h"

engine::SimpleEvent MatchState::OnPlayerAmountChangedEvent;

void MatchState::UpdatePlayersAmount(int delta) {
    LevelController::UpdatePlayersAmount(delta);
}
void MatchState::OnAllEnemiesDied() {
    LevelController::OnAllEnemiesDied();
}
void MatchState::OnPlayerDied() {
    LevelController::OnPlayerDied();
}
const Korvane::Layer& MatchState::SpawnLayer() {
    return LevelController::SpawnLayer();
}
float MatchState::ChanceOfSingleBrickSpawn() {
    return LevelController::ChanceOfSingleBrickSpawn();
}
float MatchState::ChanceOfMultyBrickSpawn() {
    return LevelController::ChanceOfMultyBrickSpawn();
}
float MatchState::ChanceOfCoinSpawn() {
    return LevelController::ChanceOfCoinSpawn();
}
bool MatchState::UseNicknames() {
    return GameController::UseNicknames();
}
void MatchState::SetCoins(int value) {
    GameController::SetCoins(value);
}
