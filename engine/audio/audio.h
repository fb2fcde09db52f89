// Sound: clips of PCM samples and the sources that play them. The backend does the actual output;
// the null backend keeps time only, so isPlaying ends once the clip's length has passed (at the
// source's pitch) even on machines without a sound card.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

class AudioClip {
public:
    // Mono or interleaved stereo 16-bit samples.
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);

    const std::string& name() const { return name_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int sampleFrames() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
    float length() const;  // seconds

    // Backends keep their own handle for the uploaded data here.
    std::uint32_t backendHandle = 0;

private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    int channels_;
    int frequency_;
};

class AudioSource;

// Output device. The null backend is the default; the window build installs OpenAL.
class AudioBackend : public Subsystem {
public:
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    // Volume, pitch, loop or mute changed while playing.
    virtual void Refresh(AudioSource& source) = 0;
    // Whether the device still plays the source (the null backend answers from the clock).
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    virtual void Forget(AudioSource& source) = 0;

    static AudioBackend& Current();
};

class NullAudioBackend final : public AudioBackend {
public:
    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Refresh(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Forget(AudioSource&) override {}
};

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend) { spatialBlend_ = blend; }
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }

    bool isPlaying() const;
    void Play();
    void Stop();

    // Unscaled time at which the current play started (backends read it).
    double playStartedAt() const { return playStartedAt_; }
    bool playRequested() const { return playing_; }
    std::uint32_t backendHandle = 0;

    void OnDisable() override;

private:
    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    bool mute_ = false;
    bool playOnAwake_ = false;
    bool playing_ = false;
    double playStartedAt_ = 0.0;
};

}  // namespace engine
