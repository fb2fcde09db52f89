// The shipped game in a benchmark: a headless run (manual clock, null backends) with the game's
// scenes, brought up to the main menu the way a fresh start does, and helpers to pick a level and
// play a whole match with the autoplay bot through the game's own frame loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/platform/application.h"

namespace tt::bench {

class GameRun {
public:
    // A fresh start with an empty data folder of its own (the consent question already answered),
    // on a screen of the given size; ok() says whether the main menu came up.
    explicit GameRun(std::uint32_t seed = 1, int screenWidth = 1080, int screenHeight = 1920);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool ok() const { return ok_; }
    engine::Application& app() { return *app_; }

    // Index of the shipped level with the most cells.
    static std::size_t LargestLevelIndex();
    // Builds level `index` behind the main menu, as the saved level counter would.
    bool BuildLevel(std::size_t index);
    // Taps to play and waits until the match runs; with `bot` the autoplay bot steers the player.
    bool StartMatch(bool bot);
    // Frames until the match ends (or `limitSeconds` of game time); the frames played.
    std::int64_t PlayToEnd(double limitSeconds);
    // Back to the main menu with the same level built, whatever page the match ended on.
    bool BackToMenu();

private:
    bool StepUntil(bool (*done)(), double limitSeconds);

    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Application> app_;
    bool ok_ = false;
};

}  // namespace tt::bench
