#include "engine/audio/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/scene/registry.h"
#include "engine/scene/scene_files.h"
#include "platform/log.h"

struct OpenAlAudio::ClipEntry {
    std::string name;
    float length = 0;
};

struct OpenAlAudio::Output {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

namespace {

// OpenAL Soft's null back end opens like a device but renders nowhere.
bool isNullOutput(ALCdevice* d) {
    // Without this extension the output can't be told apart by name, so it counts as a real one.
    if (!alcIsExtensionPresent(d, "ALC_ENUMERATE_ALL_EXT")) return false;
    const ALCchar* name = alcGetString(d, ALC_ALL_DEVICES_SPECIFIER);
    return name && std::strcmp(name, "No Output") == 0;
}

const char* deviceName(ALCdevice* d) {
    const ALCchar* name = alcIsExtensionPresent(d, "ALC_ENUMERATE_ALL_EXT")
                              ? alcGetString(d, ALC_ALL_DEVICES_SPECIFIER)
                              : alcGetString(d, ALC_DEVICE_SPECIFIER);
    return name ? name : "an unnamed device";
}

// Closes a libsndfile handle on every path out.
struct SoundFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    // libsndfile wants a zeroed info when opening for reading; the member initialiser has done
    // that before this body runs.
    explicit SoundFile(const std::string& path) { file = sf_open(path.c_str(), SFM_READ, &info); }
    ~SoundFile() {
        if (file) sf_close(file);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
};

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}

}  // namespace

OpenAlAudio::OpenAlAudio(std::string soundsDir, Log& log, Device device)
    : soundsDir_(std::move(soundsDir)), log_(log) {
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        log_.write("audio: no sound device could be opened; running silent");
        return;
    }
    if (device == Device::System && isNullOutput(d)) {
        alcCloseDevice(d);
        log_.write("audio: only OpenAL's null output is available; running silent");
        return;
    }
    ALCcontext* c = alcCreateContext(d, nullptr);
    if (!c || !alcMakeContextCurrent(c)) {
        // A device can't be closed while it still has a context, so the context goes first.
        if (c) alcDestroyContext(c);
        alcCloseDevice(d);
        log_.write("audio: the sound device gave no OpenAL context; running silent");
        return;
    }
    // Set only once the context is current, so a non-null output_ means OpenAL calls can be made.
    output_ = std::make_unique<Output>(Output{d, c});
    log_.write(std::string("audio: playing through ") + deviceName(d));
}

OpenAlAudio::~OpenAlAudio() {
    // Sources hold buffers and clips; they let go first, or OpenAL refuses to delete the buffers.
    for (OpenAlAudioSource* s : sources_) s->orphan();
    // orphan() has cleared each source's back-end pointer, so a source destroyed later won't call
    // detach() on this object.
    sources_.clear();
    if (!output_) return;
    for (auto& [name, c] : clips_)
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
    // A context must not be current when it is destroyed.
    if (alcGetCurrentContext() == output_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(output_->context);
    alcCloseDevice(output_->device);
}

const AudioClip* OpenAlAudio::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

void OpenAlAudio::registerComponents(Registry& r) { r.addAs<AudioSource, OpenAlAudioSource>(); }

bool OpenAlAudio::readClipTable(const std::string& path, std::vector<ClipEntry>& entries, std::string& error) const {
    auto j = readJsonFile(path, error);
    if (!j) return false;
    if (!j->is_object()) {
        error = path + ": expected {\"clip name\": seconds}";
        return false;
    }
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (!it->is_number() || it->get<double>() <= 0) {
            error = path + ": " + it.key() + ": expected a length in seconds above 0";
            return false;
        }
        if (clips_.count(it.key())) {
            error = path + ": clip \"" + it.key() + "\" is already loaded";
            return false;
        }
        entries.push_back({it.key(), it->get<float>()});
    }
    return true;
}

bool OpenAlAudio::readClipSamples(const std::string& table, const std::string& name, float length, unsigned& buffer,
                                  std::string& error) {
    buffer = 0;
    const std::string wav = soundsDir_ + "/" + name + ".wav";
    SoundFile f(wav);
    if (!f.file) {
        error = wav + ": cannot read clip \"" + name + "\" of " + table + " (" + sf_strerror(nullptr) + ")";
        return false;
    }
    if (f.info.channels < 1 || f.info.channels > 2 || f.info.samplerate <= 0) {
        error = wav + ": expected mono or stereo samples";
        return false;
    }
    const double lasts = double(f.info.frames) / f.info.samplerate;
    // A stale or hand-made file would make the clock and the sound disagree.
    if (std::fabs(lasts - length) > 0.005) {
        error = wav + ": lasts " + seconds(lasts) + " but " + table + " gives " + seconds(length) + " for \"" + name +
                "\"";
        return false;
    }
    if (!output_) return true;
    std::vector<short> samples(std::size_t(f.info.frames) * std::size_t(f.info.channels));
    if (sf_readf_short(f.file, samples.data(), f.info.frames) != f.info.frames) {
        error = wav + ": could not read all samples";
        return false;
    }
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, f.info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 ALsizei(samples.size() * sizeof(short)), f.info.samplerate);
    if (alGetError() != AL_NO_ERROR) {
        if (b) alDeleteBuffers(1, &b);
        error = wav + ": OpenAL refused the samples";
        return false;
    }
    buffer = b;
    return true;
}

bool OpenAlAudio::loadClipTable(const std::string& path, std::string& error) {
    std::vector<ClipEntry> entries;
    if (!readClipTable(path, entries, error)) return false;
    // Every file is checked before any clip is added, so a bad table changes nothing.
    std::vector<unsigned> buffers;
    for (const ClipEntry& e : entries) {
        unsigned b = 0;
        if (!readClipSamples(path, e.name, e.length, b, error)) {
            if (output_ && !buffers.empty()) alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
            return false;
        }
        buffers.push_back(b);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Clip& c = clips_[entries[i].name];
        c.name = entries[i].name;
        c.length = entries[i].length;
        c.buffer = buffers[i];
    }
    return true;
}

bool OpenAlAudio::registerClipTable(const std::string& path, std::string& error) {
    std::vector<ClipEntry> entries;
    if (!readClipTable(path, entries, error)) return false;
    for (const ClipEntry& e : entries) {
        Clip& c = clips_[e.name];
        c.name = e.name;
        c.length = e.length;
        c.pending = true;
    }
    pendingTable_ = path;
    return true;
}

bool OpenAlAudio::loadPendingSamples(std::string& error) {
    bool ok = true;
    for (auto& [name, c] : clips_) {
        if (!c.pending) continue;
        c.pending = false;
        std::string why;
        if (!readClipSamples(pendingTable_, name, c.length, c.buffer, why)) {
            if (ok) error = std::move(why);
            ok = false;
            continue;
        }
        if (!c.buffer) continue;
        for (OpenAlAudioSource* s : sources_)
            if (s->bound_ == &c) s->samplesArrived();
    }
    return ok;
}

unsigned OpenAlAudio::bufferOf(const AudioClip* c) const {
    if (!c) return 0;
    // Only clips handed out by this back end have samples here.
    auto it = clips_.find(c->name);
    // Comparing addresses as well as names turns away a clip of the same name that belongs to
    // another back end; it gets 0, no buffer.
    return it != clips_.end() && &it->second == c ? it->second.buffer : 0;
}

void OpenAlAudio::detach(OpenAlAudioSource* s) { std::erase(sources_, s); }

void OpenAlAudio::noteOutOfSources() {
    // The flag is never reset, so the log gets one line however many sources go without.
    if (toldOutOfSources_) return;
    toldOutOfSources_ = true;
    log_.write("audio: OpenAL has no more sources; further audio sources play silent");
}
