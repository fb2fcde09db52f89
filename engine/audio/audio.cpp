/*
 * Keeps each source's play state and passes changes on to the AudioBackend registered in the
 * current World. Play and Stop set playing_ before they call the backend, and the setters call
 * Refresh only while it is set. The flag records a request, not an outcome: a clip that runs out
 * leaves it true, so isPlaying also asks the backend.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(std::max(channels, 1)),
      frequency_(std::max(frequency, 1)) {}

float AudioClip::length() const {
    return static_cast<float>(sampleFrames()) / static_cast<float>(frequency_);
}

AudioBackend& AudioBackend::Current() {
    World& world = World::Current();
    // A World without a backend gets the null one on first use, so callers need no null check.
    if (auto* backend = world.GetSubsystem<AudioBackend>()) return *backend;
    world.SetSubsystem<AudioBackend>(std::make_unique<NullAudioBackend>());
    return *world.GetSubsystem<AudioBackend>();
}

void NullAudioBackend::Play(AudioSource&) {}
void NullAudioBackend::Stop(AudioSource&) {}
void NullAudioBackend::Refresh(AudioSource&) {}

bool NullAudioBackend::IsPlaying(const AudioSource& source) const {
    if (!source.playRequested() || !source.clip()) return false;
    if (source.loop()) return true;
    const double elapsed = World::Current().time().unscaledTime - source.playStartedAt();
    // The sign is dropped and the floor keeps the clock moving: a 2 s clip lasts 4 s at pitch 0.5
    // and 200 s at pitch 0.
    const double pitch = std::max(0.01f, std::abs(source.pitch()));
    return elapsed * pitch < source.clip()->length();
}

AudioSource::~AudioSource() {
    // Tolerates a missing World or backend; Current() would install a backend merely to forget a
    // source.
    if (World* w = World::CurrentOrNull(); w != nullptr && w->GetSubsystem<AudioBackend>() != nullptr)
        w->GetSubsystem<AudioBackend>()->Forget(*this);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (playing_) AudioBackend::Current().Refresh(*this);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (playing_) AudioBackend::Current().Refresh(*this);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (playing_) AudioBackend::Current().Refresh(*this);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (playing_) AudioBackend::Current().Refresh(*this);
}

bool AudioSource::isPlaying() const {
    return playing_ && AudioBackend::Current().IsPlaying(*this);
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    playing_ = true;
    playStartedAt_ = World::Current().time().unscaledTime;
    AudioBackend::Current().Play(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    AudioBackend::Current().Stop(*this);
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
