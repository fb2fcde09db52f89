// Sound output through OpenAL Soft. Clips are uploaded once per backend as AL buffers; every
// AudioSource gets its own AL source on first play. Sources are not positioned: the game's sounds
// are all flat (interface clicks, pickups, music), so spatial blend is ignored.
//
// Install with World::SetSubsystem<AudioBackend>(OpenAlAudioBackend::Create()). On a machine
// without a sound card Create() logs one warning and returns the null backend, and the game runs on
// silently. Tests use CreateLoopback() to render the mix into memory.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

class OpenAlAudioBackend final : public AudioBackend {
public:
    // The default output device, or the null backend (one warning logged) when there is none.
    static std::unique_ptr<AudioBackend> Create();
    // A device that plays into memory (ALC_SOFT_loopback), mono 16-bit at `frequency`; nullptr
    // (logged) when the extension is missing.
    static std::unique_ptr<OpenAlAudioBackend> CreateLoopback(int frequency);
    ~OpenAlAudioBackend() override;

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Refresh(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Forget(AudioSource& source) override;

    // Loopback devices only: mixes the next `frames` samples into `out`.
    bool RenderSamples(std::vector<std::int16_t>& out, int frames);
    int liveSourceCount() const { return static_cast<int>(sources_.size()); }

private:
    OpenAlAudioBackend() = default;
    bool MakeContext(const int* attributes);
    void Use() const;
    std::uint32_t BufferFor(const std::shared_ptr<AudioClip>& clip);
    void Apply(const AudioSource& source, std::uint32_t id) const;

    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        std::uint32_t id = 0;
    };
    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::unordered_map<const AudioSource*, std::uint32_t> sources_;
};

}  // namespace engine
