// A small synthesiser that turns text recipes into AudioClip PCM, so every sound and tune of the
// game is a few lines of JSON in content/ and no binary sound file ships. Output: mono 16-bit at
// Synth::kSampleRate.
//
// Sound recipe (one JSON object; only "duration" is required):
//   "wave"          "sine" | "square" | "triangle" | "saw" | "noise"          (default "square")
//   "frequency"     start pitch in Hz, > 0                                    (default 440)
//   "frequencyEnd"  pitch at the end; the sweep is even in musical steps       (default: no sweep)
//   "duration"      seconds, > 0 and at most 30
//   "volume"        peak level, 0..1                                          (default 0.5)
//   "attack" "decay" "sustain" "release"
//                   ADSR envelope: seconds up to full level, seconds down to the sustain level
//                   (0..1), hold, seconds to silence at the end   (defaults 0.005, 0.05, 0.7, 0.05)
//   "noise"         share of white noise mixed into the tone, 0..1            (default 0)
//   "duty"          square wave's high share, 0.05..0.95                       (default 0.5)
//   "arpeggio"      list of semitone offsets stepped through in turn, e.g. [0, 4, 7]
//   "arpeggioStep"  seconds per arpeggio step, > 0                            (default 0.06)
//   "seed"          noise seed, integer                                       (default 1)
//   example: {"wave": "square", "frequency": 988, "frequencyEnd": 1319, "duration": 0.12,
//             "volume": 0.4, "attack": 0.002, "decay": 0.04, "sustain": 0.5, "release": 0.05}
//
// Music recipe: an object with "tempo" (beats per minute, 30..300, required), "volume" (0..1,
// default 0.4), "loop" (default true; the clip's length is exactly the notes' length so it loops
// seamlessly) and "voices": a list of voices mixed together. A voice has "notes" (required), and
// optionally "wave" (default "triangle"), "volume" (share of the track volume, default 1),
// "octave" (shift in octaves, default 0), "attack" and "release" per note (defaults 0.01, 0.08),
// "duty". A note is a text "<pitch>:<beats>": pitch C, D, E, F, G, A, B with an optional # or b
// and an octave digit (A4 = 440 Hz), or R for a rest; ":<beats>" may be left out (1 beat), e.g.
// ["E4:0.5", "G4:0.5", "C5", "R:1", "Bb3:2"]. A music object without "voices" is one voice whose
// fields sit in the object itself. Voices are summed and limited to full scale.
//
// ReadRecipe tells the two apart by "notes" or "voices". Problems are reported as
// "<file>: field '<path>': <problem>" and the clip is not made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/content.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct SoundRecipe {
    Waveform wave = Waveform::Square;
    float frequency = 440.0f;
    float frequencyEnd = -1.0f;  // < 0: same as frequency
    float duration = 0.2f;
    float volume = 0.5f;
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
    float noise = 0.0f;
    float duty = 0.5f;
    std::vector<int> arpeggio;
    float arpeggioStep = 0.06f;
    std::uint32_t seed = 1;
};

struct MusicNote {
    float frequency = 0.0f;  // 0: rest
    float beats = 1.0f;
};

struct MusicVoice {
    Waveform wave = Waveform::Triangle;
    float volume = 1.0f;
    float attack = 0.01f, release = 0.08f;
    float duty = 0.5f;
    std::vector<MusicNote> notes;
};

struct MusicRecipe {
    float tempo = 120.0f;
    float volume = 0.4f;
    bool loop = true;
    std::vector<MusicVoice> voices;
};

namespace Synth {
inline constexpr int kSampleRate = 22050;
inline constexpr float kMaxSeconds = 30.0f;  // one sound
inline constexpr float kMaxMusicSeconds = 300.0f;

std::shared_ptr<AudioClip> Render(const SoundRecipe& recipe, std::string name);
std::shared_ptr<AudioClip> Render(const MusicRecipe& recipe, std::string name);

// Readers over one recipe object; false with the first problem left in `fields`.
bool ReadSound(content::Fields& fields, SoundRecipe& out);
bool ReadMusic(content::Fields& fields, MusicRecipe& out);
// Reads a sound or music recipe (music when it has "notes" or "voices") and renders it; nullptr
// with `error` set ("<file>: field '<path>.<field>': <problem>") when the recipe is bad.
// `loop` (optional) receives the music's loop flag, false for sounds.
std::shared_ptr<AudioClip> ReadRecipe(std::string_view file, const nlohmann::json& recipe,
                                      std::string_view path, std::string name, std::string& error,
                                      bool* loop = nullptr);

// "A4" -> 440; "C#5", "Eb3"; 0 and false for anything else ("R" is a rest: true with 0).
bool ParsePitch(std::string_view text, float& frequency);
}  // namespace Synth

}  // namespace engine
