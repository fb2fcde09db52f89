/*
 * Reads JSON recipes into a SoundRecipe or MusicRecipe and renders them sample by sample into mono
 * clips. ReadRecipe ties it together: it picks the kind, runs ReadSound or ReadMusic, and calls
 * the matching Render only if reading succeeded. Problems gather in the content::Fields object, so
 * the readers mostly ignore single results and finish with f.ok(). Both renderers step a phase
 * through Oscillator, shape the result with an envelope and convert it with ToSample, and they
 * rely on the ranges checked while reading.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/random.h"

namespace engine {

namespace {
constexpr float kTau = 6.28318530718f;

// The match is exact and case-sensitive; on failure the output keeps its earlier value.
bool ParseWave(std::string_view text, Waveform& out) {
    static constexpr std::pair<std::string_view, Waveform> kNames[] = {{"sine", Waveform::Sine},
                                                                       {"square", Waveform::Square},
                                                                       {"triangle", Waveform::Triangle},
                                                                       {"saw", Waveform::Saw},
                                                                       {"noise", Waveform::Noise}};
    for (const auto& [name, wave] : kNames)
        if (name == text) {
            out = wave;
            return true;
        }
    return false;
}

// One period of the waveform at phase in [0, 1).
float Oscillator(Waveform wave, float phase, float duty, RandomGenerator& noise) {
    switch (wave) {
        case Waveform::Sine:
            return std::sin(kTau * phase);
        case Waveform::Square:
            return phase < duty ? 1.0f : -1.0f;
        case Waveform::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5 and falls back, crossing 0 at 0.25 and 0.75.
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case Waveform::Saw:
            return 2.0f * phase - 1.0f;
        case Waveform::Noise:
            // Ignores the phase, so frequency, sweep and arpeggio have no effect on a noise wave.
            return noise.Range(-1.0f, 1.0f);
    }
    return 0.0f;
}

std::int16_t ToSample(float v) {
    // Summed voices can exceed 1, which would overflow 16 bits without this clamp. The scale is
    // symmetric: -1 gives -32767 and 0.5 gives 16384.
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

bool ReadWave(content::Fields& f, const char* name, Waveform& out) {
    std::string text;
    // f.ok() tells an absent optional field, which keeps its default, from one that failed to
    // read.
    if (!f.String(name, text, false)) return f.ok();
    if (!ParseWave(text, out)) {
        f.Fail(name, "unknown waveform '" + text + "' (sine, square, triangle, saw or noise)");
        return false;
    }
    return true;
}

bool ReadRange(content::Fields& f, const char* name, float& out, float lo, float hi, bool required = false) {
    if (!f.Float(name, out, required)) return f.ok();
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(out >= lo && out <= hi)) {
        // Cutting to six characters shortens the limit in the message, for example 0.050000 to
        // 0.0500.
        f.Fail(name, "must be between " + std::to_string(lo).substr(0, 6) + " and " +
                         std::to_string(hi).substr(0, 6));
        return false;
    }
    return true;
}
}  // namespace

namespace Synth {

bool ParsePitch(std::string_view text, float& frequency) {
    // Cleared first, so every failing return leaves 0.
    frequency = 0.0f;
    if (text == "R" || text == "r") return true;
    if (text.size() < 2 || text.size() > 4) return false;
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = text[0];
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++semitone;
        ++i;
    } else if (text[i] == 'b') {
        --semitone;
        ++i;
    }
    // Catches a name that ends after its accidental, such as "C#".
    if (i >= text.size()) return false;
    bool negative = false;
    if (text[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one octave digit must remain, so "C10" is refused.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') return false;
    const int octave = (negative ? -1 : 1) * (text[i] - '0');
    // A4 gives (4 + 1) * 12 + 9 = 69 and so 440 Hz; C4 gives 60, about 261.6 Hz. An accidental may
    // cross the octave: Cb4 is 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    frequency = 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
    return true;
}

// Fields missing from the recipe keep the values already in the struct. The lower limits matter to
// Render, which divides by the start frequency and by arpeggioStep.
bool ReadSound(content::Fields& f, SoundRecipe& r) {
    ReadWave(f, "wave", r.wave);
    ReadRange(f, "frequency", r.frequency, 1.0f, 20000.0f);
    ReadRange(f, "frequencyEnd", r.frequencyEnd, 1.0f, 20000.0f);
    ReadRange(f, "duration", r.duration, 0.001f, kMaxSeconds, true);
    ReadRange(f, "volume", r.volume, 0.0f, 1.0f);
    ReadRange(f, "attack", r.attack, 0.0f, kMaxSeconds);
    ReadRange(f, "decay", r.decay, 0.0f, kMaxSeconds);
    ReadRange(f, "sustain", r.sustain, 0.0f, 1.0f);
    ReadRange(f, "release", r.release, 0.0f, kMaxSeconds);
    ReadRange(f, "noise", r.noise, 0.0f, 1.0f);
    ReadRange(f, "duty", r.duty, 0.05f, 0.95f);
    ReadRange(f, "arpeggioStep", r.arpeggioStep, 0.001f, kMaxSeconds);
    int seed = 1;
    // A negative seed wraps to a large unsigned one: -1 becomes 4294967295.
    if (f.Int("seed", seed, false)) r.seed = static_cast<std::uint32_t>(seed);
    if (const nlohmann::json* arp = f.Array("arpeggio", false)) {
        r.arpeggio.clear();
        for (const auto& step : *arp) {
            // The range is tested on the wide type, before the value is narrowed to int.
            if (!step.is_number_integer() || std::abs(step.get<long long>()) > 48) {
                f.Fail("arpeggio", "expected semitone offsets (whole numbers within four octaves)");
                break;
            }
            r.arpeggio.push_back(step.get<int>());
        }
    }
    return f.ok();
}

namespace {
bool ReadVoice(content::Fields& f, MusicVoice& v) {
    ReadWave(f, "wave", v.wave);
    ReadRange(f, "volume", v.volume, 0.0f, 1.0f);
    ReadRange(f, "attack", v.attack, 0.0f, 10.0f);
    ReadRange(f, "release", v.release, 0.0f, 10.0f);
    ReadRange(f, "duty", v.duty, 0.05f, 0.95f);
    int octave = 0;
    if (f.Int("octave", octave, false) && (octave < -4 || octave > 4))
        f.Fail("octave", "must be between -4 and 4");
    const nlohmann::json* notes = f.Array("notes");
    if (notes == nullptr) return false;
    v.notes.clear();
    for (size_t i = 0; i < notes->size(); ++i) {
        const auto& item = (*notes)[i];
        const std::string where = "notes[" + std::to_string(i) + "]";
        if (!item.is_string()) {
            f.Fail(where, "expected a note text like \"C4:1\"");
            return false;
        }
        const std::string text = item.get<std::string>();
        const size_t colon = text.find(':');
        MusicNote note;
        // Without a colon, substr gets npos and passes the whole text, so "C5" parses and keeps
        // the default of one beat.
        if (!ParsePitch(std::string_view(text).substr(0, colon), note.frequency)) {
            f.Fail(where, "unknown pitch '" + text + "'");
            return false;
        }
        if (colon != std::string::npos) {
            char* end = nullptr;
            const std::string beats = text.substr(colon + 1);
            note.beats = std::strtof(beats.c_str(), &end);
            // The whole text after the colon must be a number, so "1x" fails. The empty case needs
            // its own test because strtof then also stops at the terminator.
            if (beats.empty() || end == nullptr || *end != '\0' ||
                !(note.beats > 0.0f && note.beats <= 64.0f)) {
                f.Fail(where, "beats must be a number above 0 and at most 64 in '" + text + "'");
                return false;
            }
        }
        // Each octave doubles or halves the pitch: A4 with octave -1 becomes 220 Hz. A rest stays
        // 0.
        note.frequency *= std::pow(2.0f, static_cast<float>(octave));
        v.notes.push_back(note);
    }
    if (v.notes.empty()) f.Fail("notes", "needs at least one note");
    return f.ok();
}
}  // namespace

bool ReadMusic(content::Fields& f, MusicRecipe& r) {
    ReadRange(f, "tempo", r.tempo, 30.0f, 300.0f, true);
    ReadRange(f, "volume", r.volume, 0.0f, 1.0f);
    f.Bool("loop", r.loop, false);
    r.voices.clear();
    if (const nlohmann::json* voices = f.Array("voices", false)) {
        for (size_t i = 0; i < voices->size() && f.ok(); ++i) {
            content::Fields child = f.Child((*voices)[i], "voices[" + std::to_string(i) + "]");
            MusicVoice voice;
            if (child.ok()) ReadVoice(child, voice);
            // Carries the voice's problem up to the parent, where the loop condition sees it and
            // stops.
            f.Merge(child);
            r.voices.push_back(std::move(voice));
        }
        if (f.ok() && r.voices.empty()) f.Fail("voices", "needs at least one voice");
    } else if (f.ok()) {
        MusicVoice voice;
        ReadVoice(f, voice);
        r.voices.push_back(std::move(voice));
    }
    // The length depends on tempo and all notes together, so it is checked once every field is
    // known to be good. The longest voice counts: 8 beats at 120 per minute take 4 s.
    if (f.ok()) {
        float longest = 0.0f;
        for (const MusicVoice& v : r.voices) {
            float beats = 0.0f;
            for (const MusicNote& n : v.notes) beats += n.beats;
            longest = std::max(longest, beats * 60.0f / r.tempo);
        }
        if (longest > kMaxMusicSeconds) f.Fail("tempo", "the track would be longer than 300 seconds");
    }
    return f.ok();
}

std::shared_ptr<AudioClip> Render(const SoundRecipe& r, std::string name) {
    const int frames =
        std::max(1, static_cast<int>(std::lround(std::min(r.duration, kMaxSeconds) * kSampleRate)));
    std::vector<std::int16_t> samples(frames);
    RandomGenerator noise(r.seed);
    // Taken from the rounded frame count, so the release ends with the clip itself.
    const float duration = static_cast<float>(frames) / kSampleRate;
    // Envelope phases that do not fit are shrunk in proportion, so short sounds still fade out.
    float attack = r.attack, decay = r.decay, release = r.release;
    const float total = attack + decay + release;
    if (total > duration && total > 0.0f) {
        // For example, attack 0.1, decay 0.1 and release 0.2 in a 0.2 s sound give k = 0.5, so
        // they become 0.05, 0.05 and 0.1.
        const float k = duration / total;
        attack *= k;
        decay *= k;
        release *= k;
    }
    const float f0 = r.frequency, f1 = r.frequencyEnd > 0.0f ? r.frequencyEnd : r.frequency;
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float u = duration > 0.0f ? t / duration : 0.0f;
        // Interpolates by ratio, not by difference: a sweep from 440 to 880 Hz passes about 622
        // halfway. Without an end pitch the ratio is 1 and the pitch stays put.
        float f = f0 * std::pow(f1 / f0, u);
        if (!r.arpeggio.empty()) {
            // Wraps round the list: with three offsets and a step of 0.06 s, t = 0.2 is step 3 and
            // uses the first offset again.
            const int step = static_cast<int>(t / r.arpeggioStep) % static_cast<int>(r.arpeggio.size());
            f *= std::pow(2.0f, static_cast<float>(r.arpeggio[step]) / 12.0f);
        }
        float env;
        // A phase of zero length never satisfies its test, so neither division can be by zero.
        if (t < attack)
            env = t / attack;
        else if (t < attack + decay)
            env = 1.0f - (1.0f - r.sustain) * (t - attack) / decay;
        else
            env = r.sustain;
        const float untilEnd = duration - t;
        // Scales whatever level the envelope has reached: with a release of 0.05 s and 0.025 s
        // left, it is halved.
        if (release > 0.0f && untilEnd < release) env *= std::max(0.0f, untilEnd / release);
        if (attack <= 0.0f && decay <= 0.0f && t == 0.0f) env = 1.0f;
        float v = Oscillator(r.wave, static_cast<float>(phase), r.duty, noise);
        // A crossfade rather than a sum, so the blend stays within the range of its two parts.
        if (r.noise > 0.0f) v = v * (1.0f - r.noise) + noise.Range(-1.0f, 1.0f) * r.noise;
        samples[i] = ToSample(v * env * r.volume);
        // The phase is accumulated because the pitch changes along the way; computing it from t
        // times the current pitch would make the wave jump. Wrapping keeps it in the [0, 1) that
        // Oscillator expects.
        phase += static_cast<double>(f) / kSampleRate;
        phase -= std::floor(phase);
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), 1, kSampleRate);
}

std::shared_ptr<AudioClip> Render(const MusicRecipe& r, std::string name) {
    const double secondsPerBeat = 60.0 / std::max(1.0f, r.tempo);
    double longest = 0.0;
    for (const MusicVoice& v : r.voices) {
        double beats = 0.0;
        for (const MusicNote& n : v.notes) beats += n.beats;
        longest = std::max(longest, beats * secondsPerBeat);
    }
    const int frames =
        std::max(1, static_cast<int>(std::lround(std::min(longest, double{kMaxMusicSeconds}) * kSampleRate)));
    std::vector<float> mix(frames, 0.0f);
    RandomGenerator noise(1);
    for (const MusicVoice& v : r.voices) {
        double start = 0.0;
        for (const MusicNote& n : v.notes) {
            const double length = n.beats * secondsPerBeat;
            // Both ends are rounded from the running time, so errors do not add up and
            // neighbouring notes share a boundary. Half-beat notes at 120 per minute last 5512.5
            // samples: the first ends at 5513, the second at 11025.
            const int first = static_cast<int>(std::lround(start * kSampleRate));
            const int last = std::min(frames, static_cast<int>(std::lround((start + length) * kSampleRate)));
            // Advanced before the rest test, so that a rest still takes up its time.
            start += length;
            if (n.frequency <= 0.0f) continue;
            const float noteSeconds = static_cast<float>(last - first) / kSampleRate;
            // Each fade gets at most half the note, so the two never overlap and a short note can
            // still reach full level.
            const float attack = std::min(v.attack, noteSeconds * 0.5f),
                        release = std::min(v.release, noteSeconds * 0.5f);
            double phase = 0.0;
            for (int i = first; i < last; ++i) {
                const float t = static_cast<float>(i - first) / kSampleRate;
                float env = 1.0f;
                if (attack > 0.0f && t < attack) env = t / attack;
                const float untilEnd = noteSeconds - t;
                if (release > 0.0f && untilEnd < release) env = std::min(env, untilEnd / release);
                // Voices add up as floats and are limited only in the final conversion, so the
                // order of the voices does not decide what gets clipped.
                mix[i] +=
                    Oscillator(v.wave, static_cast<float>(phase), v.duty, noise) * env * v.volume * r.volume;
                phase += static_cast<double>(n.frequency) / kSampleRate;
                phase -= std::floor(phase);
            }
        }
    }
    std::vector<std::int16_t> samples(frames);
    for (int i = 0; i < frames; ++i) samples[i] = ToSample(mix[i]);
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), 1, kSampleRate);
}

std::shared_ptr<AudioClip> ReadRecipe(std::string_view file, const nlohmann::json& recipe,
                                      std::string_view path, std::string name, std::string& error,
                                      bool* loop) {
    content::Fields f(std::string(file), recipe, std::string(path));
    // Cleared before anything can fail, so sounds and bad recipes both report false.
    if (loop != nullptr) *loop = false;
    if (f.ok() && (f.Has("notes") || f.Has("voices"))) {
        MusicRecipe music;
        if (!ReadMusic(f, music)) {
            error = f.error();
            return nullptr;
        }
        if (loop != nullptr) *loop = music.loop;
        return Render(music, std::move(name));
    }
    SoundRecipe sound;
    if (!f.ok() || !ReadSound(f, sound)) {
        error = f.error();
        return nullptr;
    }
    return Render(sound, std::move(name));
}

}  // namespace Synth

}  // namespace engine
