// Test fixture: every test gets a fresh headless game run (manual clock at 1/60 s, seed 1, null
// backends) with its own empty data folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace tt::test {

// A fresh temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Path of a file under content/ in the source tree.
std::filesystem::path ContentPath(const std::string& relative);

class HeadlessWorld : public ::testing::Test {
protected:
    HeadlessWorld();
    ~HeadlessWorld() override;

    engine::ApplicationOptions DefaultOptions() const;
    // Replaces the run by a new one on the same data folder, as a second start of the game would.
    void Restart();
    void Restart(engine::ApplicationOptions options);

    engine::Application& app() { return *app_; }
    engine::World& world() { return app_->world(); }
    void StepFrames(int frames) { app_->StepFrames(frames); }
    void StepFrame() { app_->StepFrame(); }
    void StepFrame(double delta) { app_->StepFrame(delta); }
    void StepSeconds(double seconds) { app_->StepSeconds(seconds); }
    const std::filesystem::path& dataDir() const { return data_.path(); }

    engine::LogCapture log;

private:
    TempFolder data_;
    std::unique_ptr<engine::Application> app_;
};

}  // namespace tt::test
