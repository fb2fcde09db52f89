/*
 * Runs one game by feeding frame deltas from a clock to a world. Construction resets the platform
 * before applying the data folder and screen size, then builds the world and sets the seed.
 * Destruction quits the world before freeing it.
 */
#include "engine/platform/application.h"

#include <chrono>

#include "engine/core/random.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {
std::int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

RealClock::RealClock() : last_(NowNanos()) {}

// Subtracts whole nanoseconds and converts only the difference, so precision does not fade as the
// clock's count grows.
double RealClock::NextFrameDelta() {
    const std::int64_t now = NowNanos();
    const double delta = static_cast<double>(now - last_) * 1e-9;
    last_ = now;
    return delta;
}

Application::Application(ApplicationOptions options) : options_(std::move(options)) {
    if (options_.realClock)
        clock_ = std::make_unique<RealClock>();
    else
        clock_ = std::make_unique<ManualClock>(options_.frameDelta);
    Platform::Reset();
    if (!options_.dataDir.empty()) Platform::SetDataPath(options_.dataDir);
    Screen::SetSize(options_.screenWidth, options_.screenHeight);
    world_ = std::make_unique<World>();
    Random::InitState(options_.seed);
}

Application::~Application() {
    Quit();
    world_.reset();
}

void Application::StepFrame() {
    world_->Frame(clock_->NextFrameDelta());
}

void Application::StepFrame(double delta) {
    world_->Frame(delta);
}

void Application::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) StepFrame();
}

// Can overshoot by part of a frame: 0.09 s at 1/60 s takes 6 frames, or 0.1 s. Deltas must be
// above zero for the loop to end.
void Application::StepSeconds(double seconds) {
    double elapsed = 0.0;
    // A little slack so that 1 s at 1/60 s per frame is exactly 60 frames.
    while (elapsed + 1e-9 < seconds) {
        const double dt = clock_->NextFrameDelta();
        world_->Frame(dt);
        elapsed += dt;
    }
}

void Application::Quit() {
    if (quit_) return;
    // Set first, so a quit callback that calls Quit again returns at once.
    quit_ = true;
    world_->Quit();
}

}  // namespace engine
