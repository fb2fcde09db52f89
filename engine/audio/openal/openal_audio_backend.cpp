/*
 * Plays AudioSources through OpenAL, or mixes them into memory on a loopback device. Play uploads
 * the clip through BufferFor, gives the source an AL source on its first play and pushes its
 * settings with Apply; Stop, Refresh, IsPlaying and Forget do nothing for a source that has no
 * entry in sources_. They run Use before touching AL, because AL calls act on whichever context is
 * current. Both maps are keyed by raw address, so Forget must drop a source before it dies, while
 * a weak_ptr tells whether a cached clip is still alive.
 */
#include "engine/audio/openal/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define TT_AL_LOOPBACK 1
#else
#define TT_AL_LOOPBACK 0  // the browser's OpenAL renders only to the speakers
#endif
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

namespace {
#ifndef __EMSCRIPTEN__
void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*format*/, ...) {}
#endif

// A machine without a sound card makes ALSA and OpenAL print a page of errors while the device is
// probed, before our own one-line warning. OpenAL Soft stays quiet when its log level is 0 (unless
// the user set one), and ALSA reports through a handler we can replace: the library is loaded here
// (OpenAL would load the same one a moment later) and kept loaded so the handler stays in force.
void SilenceDeviceProbe() {
#ifndef __EMSCRIPTEN__  // the browser's OpenAL probes nothing and prints nothing
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
    // The static handle makes this load happen once per process, however many backends are
    // created.
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(ErrorHandler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) set(&IgnoreAlsaError);
#endif
}
}  // namespace

std::unique_ptr<AudioBackend> OpenAlAudioBackend::Create() {
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend());
    // Has to come before alcOpenDevice, since the messages are printed while the device is being
    // opened.
    SilenceDeviceProbe();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        Log::Warning("[Audio]: no audio device; sound is off for this run");
        return std::make_unique<NullAudioBackend>();
    }
    // From here the backend owns the device, so returning early on a refused context closes it
    // through the destructor.
    backend->device_ = device;
    if (!backend->MakeContext(nullptr)) {
        Log::Warning("[Audio]: the audio device refused a context; sound is off for this run");
        return std::make_unique<NullAudioBackend>();
    }
    return backend;
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::CreateLoopback(int frequency) {
#if !TT_AL_LOOPBACK
    (void)frequency;
    Log::Warning("[Audio]: loopback rendering is not available");
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Warning("[Audio]: loopback rendering is not available");
        return nullptr;
    }
    // An extension function has to be looked up at run time; a null result is treated like a
    // device that would not open.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = open != nullptr ? open(nullptr) : nullptr;
    if (device == nullptr) {
        Log::Warning("[Audio]: cannot open a loopback device");
        return nullptr;
    }
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend());
    backend->device_ = device;
    backend->loopback_ = true;
    // Key and value pairs closed by a 0. Mono and 16-bit are fixed because RenderSamples sizes its
    // output as one int16 per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 0};
    if (!backend->MakeContext(attributes)) {
        Log::Warning("[Audio]: the loopback device refused the format");
        return nullptr;
    }
    return backend;
#endif
}

// Sets context_ only on success, which is how the destructor knows whether there is AL state to
// free. Null attributes leave the format to the device.
bool OpenAlAudioBackend::MakeContext(const int* attributes) {
    ALCcontext* context = alcCreateContext(static_cast<ALCdevice*>(device_), attributes);
    if (context == nullptr) return false;
    context_ = context;
    alcMakeContextCurrent(context);
    return true;
}

// The order matters: AL objects can be deleted only while their context is current, a buffer
// cannot be deleted while a source still uses it, and the device can close only after its context
// is gone.
OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (context_ != nullptr) {
        alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
        for (auto& [source, id] : sources_) {
            alSourceStop(id);
            alDeleteSources(1, &id);
        }
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_ != nullptr) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// Returns the AL buffer of the clip, uploading it on first use, or 0 if the upload failed. A
// failure is not cached, so the next Play tries again.
std::uint32_t OpenAlAudioBackend::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers_.end()) {
        // A clip that went away left its buffer; the address now belongs to a new clip.
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("[Audio]: cannot upload the clip " + clip->name());
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = {clip, id};
    return id;
}

void OpenAlAudioBackend::Use() const {
    // Several worlds (tests) may each hold a backend; every call goes to this one's context.
    auto* context = static_cast<ALCcontext*>(context_);
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

// Mute only sets the gain to 0, so the sound keeps advancing and comes back in the right place. AL
// takes no negative pitch, so the sign is dropped: -2 plays forwards at 2, and 0 becomes 0.01.
void OpenAlAudioBackend::Apply(const AudioSource& source, std::uint32_t id) const {
    alSourcef(id, AL_GAIN, source.mute() ? 0.0f : source.volume());
    alSourcef(id, AL_PITCH, std::clamp(std::abs(source.pitch()), 0.01f, 8.0f));
    alSourcei(id, AL_LOOPING, source.loop() ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::Play(AudioSource& source) {
    if (!source.clip()) return;
    Use();
    const std::uint32_t buffer = BufferFor(source.clip());
    if (buffer == 0) return;
    // The 0 is a placeholder that alGenSources overwrites for a new entry; a replay finds the
    // existing id and skips the setup.
    auto [it, added] = sources_.try_emplace(&source, 0u);
    if (added) {
        alGenSources(1, &it->second);
        // A position of zero relative to the listener keeps the sound flat wherever the listener
        // is.
        alSourcei(it->second, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(it->second, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    const ALuint id = it->second;
    // AL refuses to change the buffer of a source that is playing, so it is stopped first. This
    // also makes a repeated Play start from the beginning.
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source, id);
    alSourcePlay(id);
}

// The AL source stays in sources_ for the next Play; only Forget and the destructor delete it.
void OpenAlAudioBackend::Stop(AudioSource& source) {
    const auto it = sources_.find(&source);
    if (it == sources_.end()) return;
    Use();
    alSourceStop(it->second);
}

void OpenAlAudioBackend::Refresh(AudioSource& source) {
    const auto it = sources_.find(&source);
    if (it == sources_.end()) return;
    Use();
    Apply(source, it->second);
}

bool OpenAlAudioBackend::IsPlaying(const AudioSource& source) const {
    const auto it = sources_.find(&source);
    if (it == sources_.end()) return false;
    Use();
    // Preset so that a failed query reads as not playing. A sound that reached its end also
    // reports AL_STOPPED.
    ALint state = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Without this a new AudioSource at the same address would take over the old AL source.
void OpenAlAudioBackend::Forget(AudioSource& source) {
    const auto it = sources_.find(&source);
    if (it == sources_.end()) return;
    Use();
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    sources_.erase(it);
}

// Each call continues the mix where the last one ended: at a frequency of 22050, 22050 frames give
// one second. When it returns false, the output vector is left untouched.
bool OpenAlAudioBackend::RenderSamples(std::vector<std::int16_t>& out, int frames) {
    if (!loopback_ || frames <= 0) return false;
#if !TT_AL_LOOPBACK
    (void)out;
    return false;
#else
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(static_cast<ALCdevice*>(device_), "alcRenderSamplesSOFT"));
    if (render == nullptr) return false;
    out.resize(static_cast<size_t>(frames));
    render(static_cast<ALCdevice*>(device_), out.data(), frames);
    return true;
#endif
}

}  // namespace engine
