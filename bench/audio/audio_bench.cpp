// Sounds played through the pooled sources: once the pool has grown to the peak number of
// overlapping sounds, playing a sound picks a free source and allocates nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/audio_controller_init_module.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/startup/initialiser.h"
#include "framework/startup/prefs_init_module.h"
#include "framework/startup/project_init_settings.h"

namespace {

void BM_PlaySoundFromThePool(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Application app;
    auto settings = std::make_shared<Korvane::AudioSettings>();
    // A 50 ms click at 22 kHz: three frames long, so sounds overlap like a burst of coin pickups.
    settings->sounds.coinSound =
        std::make_shared<engine::AudioClip>("coin", std::vector<std::int16_t>(1103), 1, 22050);
    auto list = std::make_shared<Korvane::ProjectInitSettings>();
    auto prefs = std::make_unique<Korvane::PrefsInitModule>();
    prefs->SetPrefsSettings(std::make_shared<Korvane::PrefsSettings>());
    list->AddModule(std::move(prefs));
    auto audio = std::make_unique<Korvane::AudioControllerInitModule>();
    audio->SetAudioSettings(settings);
    audio->SetPlayRandomMusic(false);
    list->AddModule(std::move(audio));
    {
        engine::BuildScope scope;
        engine::GameObject::Create("Initialiser").AddComponent<Korvane::Initialiser>().SetInitSettings(list);
    }
    const auto& clip = Korvane::AudioController::Sounds().coinSound;
    const int soundsPerFrame = static_cast<int>(state.range(0));
    // Warm-up: the pool grows to the peak overlap.
    for (int frame = 0; frame < 30; ++frame) {
        for (int i = 0; i < soundsPerFrame; ++i) Korvane::AudioController::PlaySound(clip);
        app.StepFrame();
    }
    const auto poolSize = Korvane::AudioController::audioController()->audioSources().size();

    std::uint64_t allocations = 0;
    std::int64_t sounds = 0;
    for (auto _ : state) {
        {
            tt::bench::AllocationScope scope;
            for (int i = 0; i < soundsPerFrame; ++i) Korvane::AudioController::PlaySound(clip);
            allocations += scope.count();
        }
        sounds += soundsPerFrame;
        state.PauseTiming();
        app.StepFrame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(sounds);
    state.counters["allocs_per_sound"] = benchmark::Counter(static_cast<double>(allocations) / sounds);
    state.counters["sources"] =
        static_cast<double>(Korvane::AudioController::audioController()->audioSources().size());
    state.counters["sources_after_warmup"] = static_cast<double>(poolSize);
}
BENCHMARK(BM_PlaySoundFromThePool)->Arg(1)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
