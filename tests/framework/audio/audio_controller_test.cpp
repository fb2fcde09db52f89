// Sound service: the source pool, the volume rules, the vibration switch and the audio settings file.
#include "framework/audio/audio_controller.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/platform.h"
#include "framework/audio/audio_controller_init_module.h"
#include "framework/audio/audio_settings.h"
#include "framework/audio/vibration.h"
#include "framework/prefs/prefs_settings.h"
#include "framework/startup/initialiser.h"
#include "framework/startup/prefs_init_module.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::AudioController;
using Korvane::AudioSettings;

// Starts the sound service through the project's start-up modules in a headless world and checks
// the state it exposes: sources, active sounds and music, volume, vibration and log lines. Bring
// builds a start-up object with a prefs and an audio module and returns the controller found on
// it. Most later calls go through the controller's static methods, which act on the one registered
// instance. That instance is shared state, so a test that needs a second start must Restart first.
Korvane::AudioClipPtr Clip(const char* name, float seconds) {
    const int rate = 8000;
    // The length sets the sample count: 2.0 s at 8000 samples a second gives 16000 samples, all
    // zero, so the clips are silent but have a real duration.
    return std::make_shared<engine::AudioClip>(
        name, std::vector<std::int16_t>(static_cast<size_t>(seconds * rate)), 1, rate);
}

class AudioControllerTest : public tt::test::HeadlessWorld {
protected:
    // Each call makes a fresh settings object, so a test can change its copy freely. It fills in
    // three sounds, one 2 s track, and vibrations of 25 (short) and 400 (long).
    std::shared_ptr<AudioSettings> TestSettings() {
        auto settings = std::make_shared<AudioSettings>();
        settings->sounds.buttonSound = Clip("button", 0.1f);
        settings->sounds.brickSound = Clip("brick", 0.2f);
        settings->sounds.coinSound = Clip("coin", 0.2f);
        settings->vibrations = {25, 400};
        settings->musicAudioClips = {Clip("music", 2.0f)};
        return settings;
    }

    AudioController& Bring(std::shared_ptr<AudioSettings> settings, bool playRandomMusic = false) {
        auto module = std::make_unique<Korvane::AudioControllerInitModule>();
        module->SetAudioSettings(std::move(settings));
        module->SetPlayRandomMusic(playRandomMusic);
        // The prefs module goes into the list ahead of the audio module, because the controller
        // takes its volume and vibration state from saved values.
        auto prefs = std::make_unique<Korvane::PrefsInitModule>();
        prefs->SetPrefsSettings(std::make_shared<Korvane::PrefsSettings>());
        auto list = std::make_shared<Korvane::ProjectInitSettings>();
        list->AddModule(std::move(prefs));
        list->AddModule(std::move(module));
        {
            // Creation steps wait until this scope closes, so the Initialiser already has its
            // module list when it starts. The controller can be looked up once the scope has
            // ended.
            engine::BuildScope scope;
            target_ = &engine::GameObject::Create("Initialiser");
            target_->AddComponent<Korvane::Initialiser>().SetInitSettings(list);
        }
        return *target_->GetComponent<AudioController>();
    }

    // Start-up object of the latest Bring. Restart does not reset this pointer, so call Bring
    // again before using it after a restart.
    engine::GameObject* target_ = nullptr;
};

TEST_F(AudioControllerTest, ComesUpWithFourSourcesOnTheStartUpObjectAndStartsMusic) {
    AudioController& controller = Bring(TestSettings(), true);
    ASSERT_EQ(AudioController::audioController(), &controller);
    std::vector<engine::AudioSource*> sources;
    target_->GetComponents(sources);
    EXPECT_EQ(sources.size(), 4u);
    ASSERT_EQ(controller.activeMusic().size(), 1u);
    engine::AudioSource* music = controller.activeMusic()[0];
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    // Five seconds is two and a half times the length of the 2 s track, so a source that did not
    // loop would have stopped by now.
    StepSeconds(5.0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(AudioController::Vibrations().longVibration, 400);
}

TEST_F(AudioControllerTest, PoolGrowsByOneOnlyWhenEverySourceIsBusy) {
    AudioController& controller = Bring(TestSettings());
    AudioController::PlayMusic(AudioController::MusicAudioClips()[0]);
    // The track holds one of the four sources, so three coins take the free ones and the last two
    // add one source each: 4 + 2 = 6.
    for (int i = 0; i < 5; ++i) AudioController::PlaySound(AudioController::Sounds().coinSound);
    EXPECT_EQ(controller.audioSources().size(), 6u);
    EXPECT_EQ(controller.activeSounds().size(), 5u);

    // Once the sounds end their sources are handed out again; the looping track never is.
    StepSeconds(0.5);
    // The coin sounds last 0.2 s and 0.5 s has passed, so five sources are free for five new
    // sounds. A count above 6 would mean that a finished source was passed over.
    for (int i = 0; i < 5; ++i) AudioController::PlaySound(AudioController::Sounds().buttonSound);
    EXPECT_EQ(controller.audioSources().size(), 6u);
    EXPECT_TRUE(controller.activeMusic()[0]->isPlaying());
    // The clip name shows that the music source was not given to one of the button sounds.
    EXPECT_EQ(controller.activeMusic()[0]->clip()->name(), "music");
}

TEST_F(AudioControllerTest, VolumeRules) {
    AudioController& controller = Bring(TestSettings());
    AudioController::SetVolume(1.0f);
    // The heard volume is the global volume times the per-play factor: 1.0 * 0.5 = 0.5.
    AudioController::PlaySound(AudioController::Sounds().brickSound, 0.5f, 1.0f);
    engine::AudioSource* brick = controller.activeSounds()[0];
    EXPECT_FLOAT_EQ(brick->volume(), 0.5f);

    // Setting the volume drops the per-play factor.
    std::vector<float> heard;
    AudioController::OnVolumeChanged().Add([&](float v) { heard.push_back(v); });
    // The value is the same as before, yet listeners are still told and playing sources are set
    // again. The listener was added after the first SetVolume, so its list starts with this call.
    AudioController::SetVolume(1.0f);
    EXPECT_FLOAT_EQ(brick->volume(), 1.0f);

    AudioController::PlayMusic(AudioController::MusicAudioClips()[0]);
    AudioController::SetVolume(0.0f);
    for (engine::AudioSource* s : controller.activeSounds()) EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    for (engine::AudioSource* s : controller.activeMusic()) EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    // There is no separate on/off flag to set here: volume 0 makes the module count as disabled.
    EXPECT_FALSE(AudioController::IsAudioModuleEnabled());

    // A sound asked for at volume 0 is still given a source and listed as active; it just plays at
    // 0.
    AudioController::PlaySound(AudioController::Sounds().coinSound);
    EXPECT_FLOAT_EQ(controller.activeSounds().back()->volume(), 0.0f);
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(AudioController::GetVolume(), 0.0f);
}

TEST_F(AudioControllerTest, VolumeAndVibrationSurviveARestart) {
    Bring(TestSettings());
    AudioController::SetVolume(0.25f);
    AudioController::SetVibrationState(false);
    app().Quit();
    Restart();
    // The static instance must be gone after a restart, or the next Init would report that the
    // module already exists and keep the old controller.
    EXPECT_EQ(AudioController::audioController(), nullptr);
    AudioController& controller = Bring(TestSettings());
    EXPECT_FLOAT_EQ(AudioController::GetVolume(), 0.25f);
    EXPECT_FALSE(AudioController::IsVibrationEnabled());
    // The restored volume must reach new sounds too, not just the getter.
    AudioController::PlaySound(AudioController::Sounds().coinSound);
    EXPECT_FLOAT_EQ(controller.activeSounds()[0]->volume(), 0.25f);
}

TEST_F(AudioControllerTest, ASavedVolumeOutOfRangeIsLoggedAndClamped) {
    // Values that are not finite fall back to full volume, while finite ones go to the nearer end
    // of 0..1: -5 becomes 0 and 7 becomes 1.
    const struct {
        float saved;
        float used;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {-5.0f, 0.0f},
                 {7.0f, 1.0f}};
    for (const auto& c : cases) {
        // Each case needs a new controller, since a second Init leaves the first one in place. The
        // bad value is written between the restart and Bring, because it is read at start-up.
        Restart();
        engine::PlayerPrefs::SetFloat("settings_Volume", c.saved);
        // Clearing here makes the single warning counted below belong to this case.
        log.Clear();
        AudioController& controller = Bring(TestSettings());
        EXPECT_FLOAT_EQ(AudioController::GetVolume(), c.used) << c.saved;
        AudioController::PlaySound(AudioController::Sounds().coinSound);
        EXPECT_FLOAT_EQ(controller.activeSounds().back()->volume(), c.used) << c.saved;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "is outside 0..1"), 1) << c.saved;
    }
}

TEST_F(AudioControllerTest, VibratesOnlyOnAPhoneWithTheSwitchOn) {
    Bring(TestSettings());
    engine::Vibrator::SetRecording(true);
    AudioController::SetVibrationState(true);
    Korvane::Vibration::Vibrate(25);  // desktop: nothing
    engine::Platform::SetPlatform(engine::RuntimePlatform::Android);
    Korvane::Vibration::Vibrate(AudioController::Vibrations().shortVibration);
    // Starts as true so that a false afterwards proves the listener ran.
    bool reported = true;
    AudioController::OnVibrationChanged().Add([&](bool state) { reported = state; });
    AudioController::SetVibrationState(false);
    EXPECT_FALSE(reported);
    Korvane::Vibration::Vibrate(AudioController::Vibrations().longVibration);
    // Of three calls just the middle one gets through: the first was made on desktop and the last
    // with the switch off. The desktop call also asked for 25, so letting it through would show as
    // a second 25.
    EXPECT_EQ(engine::Vibrator::recorded(), (std::vector<std::int64_t>{25}));
}

TEST_F(AudioControllerTest, MissingClipSettingsOrSecondInitOnlyLog) {
    AudioController& controller = Bring(TestSettings());
    AudioController::PlaySound(nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[AudioController]: Audio clip is null"), 1);
    EXPECT_TRUE(controller.activeSounds().empty());

    // Init on a second component logs and stops before it adds sources, so the first controller
    // stays registered and the count stays at 4.
    controller.gameObject().AddComponent<AudioController>().Init(TestSettings(), controller.gameObject());
    EXPECT_TRUE(log.Contains("[Audio Controller]: Module already exists!"));
    EXPECT_EQ(AudioController::audioController(), &controller);
    EXPECT_EQ(controller.audioSources().size(), 4u);

    // The restart removes the working instance; otherwise the null settings would be tried while a
    // controller was still registered.
    Restart();
    Bring(nullptr, true);
    EXPECT_TRUE(log.Contains("[AudioController]: Audio Settings is NULL!"));
    EXPECT_EQ(AudioController::audioController(), nullptr);
    AudioController::PlaySound(Clip("x", 0.1f));  // no instance: nothing happens
}

TEST_F(AudioControllerTest, EmptyTrackListPlaysNothingAndLogsNothing) {
    // Random music is asked for with no tracks to choose from, which counts as a valid set-up and
    // not as an error.
    auto settings = TestSettings();
    settings->musicAudioClips.clear();
    AudioController& controller = Bring(settings, true);
    EXPECT_TRUE(controller.activeMusic().empty());
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(AudioControllerTest, ShippedAudioSettingsHaveEveryClipAndLoopingTracks) {
    auto settings = AudioSettings::Load();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(log.ErrorCount(), 0);
    for (const auto& clip :
         {settings->sounds.buttonSound, settings->sounds.winSound, settings->sounds.loseSound,
          settings->sounds.coinSound, settings->sounds.brickSound, settings->sounds.tileDropSound}) {
        ASSERT_NE(clip, nullptr);
        // Loose bounds catch a clip that came out almost empty or far too long without fixing
        // exact lengths.
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 3.0f);
    }
    EXPECT_LT(settings->sounds.buttonSound->length(), settings->sounds.winSound->length());
    // At least two tracks must ship, each longer than 2 s.
    ASSERT_GE(settings->musicAudioClips.size(), 2u);
    for (const auto& track : settings->musicAudioClips) EXPECT_GT(track->length(), 2.0f);
    EXPECT_GT(settings->vibrations.shortVibration, 0);
    EXPECT_GT(settings->vibrations.longVibration, settings->vibrations.shortVibration);
}

TEST_F(AudioControllerTest, BadRecipesNameFileAndFieldAndTheRestLoads) {
    // Good and bad entries are mixed: the second track has no notes, one wave name is unknown,
    // winSound gives no wave at all, and several sounds are absent. A bad entry costs just itself,
    // so one track and winSound still load.
    const auto json = nlohmann::json::parse(R"({
        "musicAudioClips": [{"tempo": 120, "notes": ["C4:4"]}, {"tempo": 120, "notes": []}],
        "sounds": {"buttonSound": {"duration": 0.1, "wave": "kazoo"},
                   "winSound": {"duration": 0.1}},
        "vibrations": {"shortVibration": -3, "longVibration": 300}})");
    auto settings = AudioSettings::FromJson(json, "audio_settings.json");
    EXPECT_EQ(settings->musicAudioClips.size(), 1u);
    EXPECT_EQ(settings->sounds.buttonSound, nullptr);
    EXPECT_NE(settings->sounds.winSound, nullptr);
    EXPECT_EQ(settings->vibrations.longVibration, 300);
    // The index in the message is the position in the JSON list, not in the shorter list of loaded
    // tracks.
    EXPECT_TRUE(log.Contains("audio_settings.json: field 'musicAudioClips[1].notes'"));
    EXPECT_TRUE(log.Contains("audio_settings.json: field 'sounds.buttonSound.wave'"));
    EXPECT_TRUE(log.Contains("audio_settings.json: field 'sounds.loseSound': missing"));
    EXPECT_TRUE(log.Contains("audio_settings.json: field 'vibrations.shortVibration': expected 0 or more"));
}

}  // namespace
