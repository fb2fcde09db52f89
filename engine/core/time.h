// Frame and physics-step time of the running world, read like the usual engine's Time class.
// Inside FixedUpdate and the physics step, deltaTime reads the fixed step.
#pragma once

namespace engine {

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtimeSinceStartup = 0.0;
    double levelLoadTime = 0.0;
    int frameCount = 0;
    bool inFixedStep = false;
    bool paused = false;
    double rawDelta = 0.0;  // this frame's delta as the clock gave it, before pause, clamp and scale
    double fixedAccumulator = 0.0;
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float fixedUnscaledDeltaTime();
float smoothDeltaTime();
float maximumDeltaTime();
float timeScale();
void SetTimeScale(float scale);  // negative values are refused (logged) and leave the scale alone
// A paused game is suspended as a phone app in the background is: game time, scaled and unscaled,
// stands still (no fixed step, no timer, no tile schedule runs on), while frames still take input,
// update and draw, so a pause panel works. Only realtimeSinceStartup goes on.
bool paused();
void SetPaused(bool paused);
float time();
float unscaledTime();
float realtimeSinceStartup();
float timeSinceLevelLoad();
int frameCount();
// Double-precision reads for code that compares times over long runs.
double timeAsDouble();
double unscaledTimeAsDouble();
}  // namespace Time

}  // namespace engine
