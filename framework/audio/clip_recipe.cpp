/*
 * Renders a list of notes into one 16-bit clip. The clip-wide fields are checked first, then each
 * note is read, checked and appended sample by sample, so notes follow each other without a gap.
 * The first problem is merged into the parent reader and ends the work with nullptr, so no partial
 * clip is returned.
 */
#include "framework/audio/clip_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/random.h"

namespace Korvane {

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kMaxDuration = 30.0f;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 48000;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

bool ParseWave(const std::string& text, Wave& out) {
    static constexpr struct {
        const char* name;
        Wave wave;
    } kWaves[] = {{"sine", Wave::Sine},
                  {"square", Wave::Square},
                  {"triangle", Wave::Triangle},
                  {"saw", Wave::Saw},
                  {"noise", Wave::Noise}};
    for (const auto& w : kWaves)
        if (text == w.name) {
            out = w.wave;
            return true;
        }
    return false;
}

// Expects phase as a position within one cycle, from 0 up to 1. The triangle gives -1 at phase 0,
// 1 at 0.5 and 0 at 0.75; noise ignores the phase and draws a new value per call.
float Sample(Wave wave, float phase, engine::RandomGenerator& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Triangle:
            return 1.0f - 4.0f * std::abs(phase - 0.5f);
        case Wave::Saw:
            return 2.0f * phase - 1.0f;
        case Wave::Noise:
            return noise.Range(-1.0f, 1.0f);
    }
    return 0.0f;
}
}  // namespace

AudioClipPtr MakeClipFromRecipe(engine::content::Fields& parent, const nlohmann::json& recipe,
                                std::string_view pathPart, std::string clipName) {
    engine::content::Fields& fields = parent;
    engine::content::Fields reader = parent.Child(recipe, pathPart);
    int rate = 22050;
    float volume = 0.5f;
    reader.Int("sampleRate", rate, false);
    reader.Float("volume", volume, false);
    const nlohmann::json* notes = reader.Array("notes");
    if (reader.ok() && (rate < kMinRate || rate > kMaxRate))
        reader.Fail("sampleRate", "expected 8000 to 48000");
    // notes may be dereferenced only while the reader is ok, so the ok test must stay first.
    if (reader.ok() && notes->empty()) reader.Fail("notes", "expected at least one note");
    if (!reader.ok()) {
        fields.Merge(reader);
        return nullptr;
    }

    std::vector<std::int16_t> samples;
    engine::RandomGenerator noise(7);
    float total = 0.0f;
    for (std::size_t i = 0; i < notes->size(); ++i) {
        engine::content::Fields note = reader.Child((*notes)[i], "notes[" + std::to_string(i) + "]");
        std::string waveName = "square";
        float frequency = 440.0f, endFrequency = -1.0f, duration = 0.1f, noteVolume = 1.0f;
        float attack = 0.005f, release = 0.02f;
        note.String("wave", waveName, false);
        note.Float("frequency", frequency, false);
        note.Float("endFrequency", endFrequency, false);
        note.Float("duration", duration);
        note.Float("volume", noteVolume, false);
        note.Float("attack", attack, false);
        note.Float("release", release, false);
        Wave wave = Wave::Square;
        if (note.ok() && !ParseWave(waveName, wave))
            note.Fail("wave", "expected sine, square, triangle, saw or noise");
        // total holds the length of the notes already accepted: after 20 s, a 15 s note fails
        // because 35 exceeds 30.
        if (note.ok() && (duration <= 0.0f || total + duration > kMaxDuration))
            note.Fail("duration", "expected a positive length, at most 30 s per clip");
        if (note.ok() && frequency < 0.0f) note.Fail("frequency", "expected 0 (a rest) or more");
        if (!note.ok()) {
            fields.Merge(note);
            return nullptr;
        }
        total += duration;
        // A negative end means no sweep, so the pitch stays at frequency.
        if (endFrequency < 0.0f) endFrequency = frequency;
        const int count = static_cast<int>(duration * static_cast<float>(rate));
        float phase = 0.0f;
        for (int s = 0; s < count; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(rate);
            // The last sample lands on endFrequency: with 5 samples from 880 to 1320, the third
            // has progress 2/4 and 1100 Hz. The max avoids dividing by zero for a one-sample note.
            const float progress = static_cast<float>(s) / static_cast<float>(std::max(count - 1, 1));
            const float freq = frequency + (endFrequency - frequency) * progress;
            // Attack and release are ramps, and the lower one wins where they overlap. With a 0.02
            // s release, a sample 0.01 s before the end is scaled by 0.5.
            float envelope = 1.0f;
            if (attack > 0.0f && t < attack) envelope = t / attack;
            if (release > 0.0f && duration - t < release)
                envelope = std::min(envelope, (duration - t) / release);
            float value = 0.0f;
            // A rest skips this block but still pushes zero samples, so it takes up its time.
            if (freq > 0.0f) {
                value = Sample(wave, phase, noise);
                // Adding up the phase step by step keeps the wave continuous while the frequency
                // changes; dropping the whole part keeps it within one cycle.
                phase += freq / static_cast<float>(rate);
                phase -= std::floor(phase);
            }
            // The clamp keeps the result within 16 bits: 1 becomes 32767 and -1 becomes -32767.
            const float scaled = std::clamp(value * envelope * noteVolume * volume, -1.0f, 1.0f);
            samples.push_back(static_cast<std::int16_t>(scaled * 32767.0f));
        }
    }
    return std::make_shared<engine::AudioClip>(std::move(clipName), std::move(samples), 1, rate);
}

}  // namespace Korvane
