// Sound: the null backend's clock, the synthesiser (recipes to PCM, recipe errors) and the OpenAL
// backend without a sound card: the loopback device renders the mix into memory, the null driver
// stands in for a device.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/audio/openal/openal_audio_backend.h"
#include "engine/audio/synth.h"
#include "engine/core/game_object.h"
#include "tests/support/headless_world.h"

namespace {

using namespace engine;

// No test may reach a real sound card; OpenAL reads this once, at its first call.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// Samples are widened to int before abs, so a sample of -32768 counts as 32768, which 16 bits
// cannot hold. A clip with no samples gives 0.
int Peak(const AudioClip& clip) {
    int peak = 0;
    for (const std::int16_t s : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Counts sign changes between neighbours within [from, to), so `to` may be at most s.size(). Zero
// counts as positive, so a silent stretch adds nothing. A plain tone changes sign twice a period:
// 220 Hz over 0.05 s is 11 periods, or about 22 crossings.
int ZeroCrossings(const std::vector<std::int16_t>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

// The text must be well-formed JSON, because parse throws on broken syntax before the recipe
// reader is reached. The path and the 'sounds.jump' prefix given here are the ones the error tests
// look for.
std::shared_ptr<AudioClip> FromJson(const char* text, std::string& error, bool* loop = nullptr) {
    return Synth::ReadRecipe("settings/audio_settings.json", nlohmann::json::parse(text), "sounds.jump",
                             "jump", error, loop);
}

TEST(Synth, EveryWaveformRendersTheRecipeLengthAtItsVolume) {
    struct Case {
        const char* wave;
        float volume;
        float minShare;  // of volume x full scale
    };
    // For the square wave, full is 16383 (0.5 x 32767, cut to an int), so its peak has to lie
    // between 16219 and 16384.
    const Case cases[] = {{"square", 0.5f, 0.99f},
                          {"saw", 0.8f, 0.97f},
                          {"triangle", 0.6f, 0.97f},
                          {"sine", 0.4f, 0.97f},
                          {"noise", 0.7f, 0.80f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        // With no decay and a sustain of 1, the level between attack and release stays at the
        // recipe's volume, which is what lets the peak be compared with it.
        const std::string text = std::string(R"({"wave": ")") + c.wave +
                                 R"(", "frequency": 440, "duration": 0.25,
            "volume": )" + std::to_string(c.volume) +
                                 R"(, "attack": 0.01, "decay": 0.0, "sustain": 1, "release": 0.05})";
        std::string error;
        const auto clip = FromJson(text.c_str(), error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->sampleFrames(), std::lround(0.25 * Synth::kSampleRate));
        EXPECT_EQ(clip->frequency(), Synth::kSampleRate);
        EXPECT_NEAR(clip->length(), 0.25f, 1e-4f);
        const int full = static_cast<int>(c.volume * 32767.0f);
        EXPECT_LE(Peak(*clip), full + 1);
        EXPECT_GE(Peak(*clip), static_cast<int>(full * c.minShare));
        // The release fades to silence at the very end.
        EXPECT_LT(std::abs(clip->samples().back()), full / 20 + 2);
    }
}

TEST(Synth, SweepRaisesPitchAndArpeggioSteps) {
    SoundRecipe rise;
    rise.wave = Waveform::Square;
    rise.frequency = 200.0f;
    rise.frequencyEnd = 1600.0f;
    rise.duration = 1.0f;
    const auto clip = Synth::Render(rise, "rise");
    const auto& s = clip->samples();
    const size_t tenth = s.size() / 10;
    // If the pitch rises evenly, the first tenth averages 270 Hz and the last 1530 Hz, a ratio of
    // about 5.7, so a factor of 4 leaves a margin. A silent clip fails too, since 0 is not greater
    // than 0.
    EXPECT_GT(ZeroCrossings(s, s.size() - tenth, s.size()), 4 * ZeroCrossings(s, 0, tenth));

    SoundRecipe arp;
    arp.wave = Waveform::Square;
    arp.frequency = 220.0f;
    arp.duration = 0.4f;
    arp.arpeggio = {0, 12};
    arp.arpeggioStep = 0.1f;
    const auto stepped = Synth::Render(arp, "arp");
    // One arpeggio step in samples; it has to agree with arpeggioStep above, 0.1 s.
    const size_t step = Synth::kSampleRate / 10;
    // Both windows leave out a quarter of a step at each end, so the change of pitch falls in
    // neither. Offset 12 is an octave, 220 to 440 Hz, so about 22 crossings become 44; the
    // tolerance absorbs one lost at a window's edge.
    const int low = ZeroCrossings(stepped->samples(), step / 4, step - step / 4);
    const int high = ZeroCrossings(stepped->samples(), step + step / 4, 2 * step - step / 4);
    EXPECT_NEAR(static_cast<double>(high) / low, 2.0, 0.2);
}

TEST(Synth, MusicLastsItsBeatsAndRestsAreSilent) {
    std::string error;
    bool loop = false;
    const auto clip = FromJson(R"({"tempo": 120, "volume": 0.5, "voices": [
        {"wave": "square", "notes": ["A4:1", "R:1", "C5:0.5", "E5:0.5"]},
        {"wave": "triangle", "volume": 0.5, "octave": -1, "notes": ["A3:2"]}]})",
                               error, &loop);
    ASSERT_NE(clip, nullptr) << error;
    // The flag starts false and the recipe has no loop field, so the reader itself turns looping
    // on for this music.
    EXPECT_TRUE(loop);
    // The melody adds up to 1 + 1 + 0.5 + 0.5 beats and the bass to only 2, so the longest voice
    // sets the length.
    EXPECT_EQ(clip->sampleFrames(), 3 * Synth::kSampleRate / 2);  // 3 beats at 120 per minute
    // The second beat: the melody rests and the bass has released its note halfway through... it
    // holds two beats, so only the bass sounds, at half the melody's level.
    const auto& s = clip->samples();
    int melodyPeak = 0, restPeak = 0;
    // The first beat lasts half a second, and both voices sound in it.
    for (int i = 0; i < Synth::kSampleRate / 2; ++i) melodyPeak = std::max(melodyPeak, std::abs(int{s[i]}));
    // The 2000 samples left out at each end keep the melody's neighbouring notes, and any fade at
    // their edges, out of the measurement.
    for (int i = Synth::kSampleRate / 2 + 2000; i < Synth::kSampleRate - 2000; ++i)
        restPeak = std::max(restPeak, std::abs(int{s[i]}));
    EXPECT_GT(melodyPeak, restPeak);
    EXPECT_GT(restPeak, 0);

    // rest starts at -1 so that the 0 expected below can only have been written by ParsePitch.
    float a4 = 0.0f, bb = 0.0f, as = 0.0f, rest = -1.0f;
    EXPECT_TRUE(Synth::ParsePitch("A4", a4));
    EXPECT_TRUE(Synth::ParsePitch("Bb4", bb));
    EXPECT_TRUE(Synth::ParsePitch("A#4", as));
    EXPECT_TRUE(Synth::ParsePitch("R", rest));
    EXPECT_FLOAT_EQ(a4, 440.0f);
    // One semitone above A4: 440 x 2^(1/12) is about 466.16 Hz.
    EXPECT_NEAR(bb, 466.16f, 0.01f);
    EXPECT_FLOAT_EQ(bb, as);
    EXPECT_EQ(rest, 0.0f);
    EXPECT_FALSE(Synth::ParsePitch("H4", a4));
}

TEST(Synth, BadRecipesNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is a fragment to be found in the error, and list positions count from 0. In the
    // 'Q4:1' case the error names notes[1], which shows that 'C4' without a beat count is
    // accepted.
    const Case cases[] = {
        {R"({"wave": "sqr", "duration": 1})", "field 'sounds.jump.wave': unknown waveform 'sqr'"},
        {R"({"wave": "sine"})", "field 'sounds.jump.duration': missing"},
        {R"({"duration": 0})", "field 'sounds.jump.duration': must be between"},
        {R"({"duration": 0.5, "volume": 2})", "field 'sounds.jump.volume': must be between"},
        {R"({"duration": 0.5, "arpeggio": [0, "x"]})", "field 'sounds.jump.arpeggio'"},
        {R"({"tempo": 120, "notes": ["C4", "Q4:1"]})", "field 'sounds.jump.notes[1]': unknown pitch 'Q4:1'"},
        {R"({"tempo": 120, "notes": ["C4:abc"]})", "field 'sounds.jump.notes[0]': beats must be"},
        {R"({"tempo": 1000, "notes": ["C4"]})", "field 'sounds.jump.tempo': must be between"},
        {R"({"tempo": 100, "voices": [{"wave": "sine"}]})", "field 'sounds.jump.voices[0].notes': missing"},
        {R"({"tempo": 100, "voices": []})", "field 'sounds.jump.voices': needs at least one voice"},
        {R"([1, 2])", "field 'sounds.jump' must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_EQ(FromJson(c.json, error), nullptr);
        EXPECT_NE(error.find("settings/audio_settings.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

class OpenAl : public tt::test::HeadlessWorld {
protected:
    AudioSource& Source(std::shared_ptr<AudioClip> clip) {
        // The reference returned is good only while the new object lives; destroying the object
        // ends it.
        auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        return source;
    }
};

TEST_F(OpenAl, NullBackendKeepsTimeForIsPlaying) {
    // 22050 mono samples at 44100 per second last 0.5 s. They are all zero, so isPlaying has to
    // follow the time and not the sound: still true at 0.45 s, false at 0.55 s.
    auto clip = std::make_shared<engine::AudioClip>("beep", std::vector<std::int16_t>(22050, 0), 1, 44100);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    auto& src = engine::GameObject::Create("s").AddComponent<engine::AudioSource>();
    src.SetClip(clip);
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    StepSeconds(0.45);
    EXPECT_TRUE(src.isPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(src.isPlaying());
    src.SetLoop(true);
    src.Play();
    StepSeconds(2.0);
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(OpenAl, LoopbackDeviceMixesPlayingClipsIntoMemory) {
    ASSERT_TRUE(kNullDriver);
    auto owned = OpenAlAudioBackend::CreateLoopback(Synth::kSampleRate);
    ASSERT_NE(owned, nullptr);
    // Taken before the move below empties owned; it stays valid as long as the world keeps this
    // backend.
    OpenAlAudioBackend* backend = owned.get();
    world().SetSubsystem<AudioBackend>(std::unique_ptr<AudioBackend>(std::move(owned)));

    SoundRecipe beep;
    beep.wave = Waveform::Square;
    beep.volume = 0.5f;
    beep.duration = 0.1f;
    // Without ramps the square wave holds half of full scale, about 16384, from the first sample
    // to the last, which the limits on the peak below rely on.
    beep.attack = beep.decay = beep.release = 0.0f;
    beep.sustain = 1.0f;
    AudioSource& source = Source(Synth::Render(beep, "beep"));
    std::vector<std::int16_t> out;
    ASSERT_TRUE(backend->RenderSamples(out, 512));
    EXPECT_LE(*std::max_element(out.begin(), out.end()), 4);  // nothing plays yet (dither aside)

    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // A loopback device advances only by what is rendered. This takes 0.05 s of the 0.1 s clip,
    // and the next 0.1 s runs past its end.
    ASSERT_TRUE(backend->RenderSamples(out, Synth::kSampleRate / 20));
    int peak = 0;
    for (const std::int16_t s : out) peak = std::max(peak, std::abs(int{s}));
    EXPECT_GT(peak, 16384 * 0.6);
    EXPECT_LT(peak, 16384 * 1.5);
    ASSERT_TRUE(backend->RenderSamples(out, Synth::kSampleRate / 10));
    EXPECT_FALSE(source.isPlaying());  // the clip ran out

    source.SetLoop(true);
    source.Play();
    // Half a second is five times the clip's length, so only looping can keep it playing.
    ASSERT_TRUE(backend->RenderSamples(out, Synth::kSampleRate / 2));
    EXPECT_TRUE(source.isPlaying());
    source.SetMute(true);
    backend->RenderSamples(out, 2048);  // let the gain change settle
    ASSERT_TRUE(backend->RenderSamples(out, 1024));
    // This holds only if each render replaces what was in out, since the loud samples from before
    // the mute would exceed the limit.
    EXPECT_LT(*std::max_element(out.begin(), out.end()), 200);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    Destroy(source.gameObject());
    // The frame lets the destruction take effect before the backend's sources are counted.
    StepFrame();
    EXPECT_EQ(backend->liveSourceCount(), 0);
}

TEST_F(OpenAl, NullDriverActsAsADevice) {
    ASSERT_TRUE(kNullDriver);
    // Drops earlier entries, so that the count below covers only warnings from creating and
    // installing this backend.
    log.Clear();
    world().SetSubsystem<AudioBackend>(OpenAlAudioBackend::Create());
    // Create can also return the null backend, so the type is checked to show that OpenAL really
    // opened a device.
    EXPECT_NE(dynamic_cast<OpenAlAudioBackend*>(&AudioBackend::Current()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Audio]"), 0);
    SoundRecipe r;
    r.duration = 0.5f;
    AudioSource& source = Source(Synth::Render(r, "tone"));
    source.Play();
    EXPECT_TRUE(source.isPlaying());
}

// Runs in a fresh process (the death-test child), so OpenAL starts with a driver list that finds
// no device at all.
TEST(OpenAlWithoutDevice, FallsBackToTheNullBackendWithOneWarning) {
    // The threadsafe style starts the test program again for the child, so no earlier test there
    // has made OpenAL read its driver list. kNullDriver is set again too, which is why the child
    // must overwrite the variable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed expectation inside the child would not reach the parent, so both conditions are
    // folded into its exit code.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            engine::LogCapture log;
            engine::Log::SetConsoleEnabled(false);
            auto backend = OpenAlAudioBackend::Create();
            const bool isNull = dynamic_cast<NullAudioBackend*>(backend.get()) != nullptr;
            std::exit(isNull && log.Count(LogLevel::Warning, "[Audio]: no audio device") == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
