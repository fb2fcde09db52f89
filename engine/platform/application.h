// The host of one game run: a world, its clock, seed and data folder. The headless form (manual
// clock, null backends) runs every test, benchmark and soak; the window build drives the same
// Application from its own loop with a real clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/world.h"

namespace engine {

// Where frame deltas come from.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call: since construction).
    virtual double NextFrameDelta() = 0;
};

// Every frame lasts exactly `frameDelta` seconds; tests and the automation port use it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double frameDelta = 1.0 / 60.0) : frameDelta_(frameDelta) {}
    double NextFrameDelta() override { return frameDelta_; }
    void SetFrameDelta(double seconds) { frameDelta_ = seconds; }
    double frameDelta() const { return frameDelta_; }

private:
    double frameDelta_;
};

class RealClock final : public Clock {
public:
    RealClock();
    double NextFrameDelta() override;

private:
    std::int64_t last_;
};

struct ApplicationOptions {
    std::uint32_t seed = 1;
    double frameDelta = 1.0 / 60.0;
    bool realClock = false;
    // Empty: the platform's default data folder.
    std::filesystem::path dataDir;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class Application {
public:
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    World& world() { return *world_; }
    Clock& clock() { return *clock_; }
    ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }
    const ApplicationOptions& options() const { return options_; }

    // One frame with the clock's delta; with a manual clock an explicit delta may be given.
    void StepFrame();
    void StepFrame(double delta);
    void StepFrames(int frames);
    // Frames at the clock's delta until at least `seconds` of frame time passed.
    void StepSeconds(double seconds);
    void SetFocus(bool hasFocus) { world_->SetFocus(hasFocus); }
    // Raises the quit callbacks and saves; the world stays alive until destruction.
    void Quit();

private:
    ApplicationOptions options_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<World> world_;
    bool quit_ = false;
};

}  // namespace engine
