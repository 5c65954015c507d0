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

struct OpenAlAudio::Output {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

namespace {

// OpenAL Soft's null back end opens like a device but renders nowhere.
bool isNullOutput(ALCdevice* d) {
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

struct ClipEntry {
    std::string name;
    float length = 0;
};

// Closes a libsndfile handle on every path out.
struct SoundFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};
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
        if (c) alcDestroyContext(c);
        alcCloseDevice(d);
        log_.write("audio: the sound device gave no OpenAL context; running silent");
        return;
    }
    output_ = std::make_unique<Output>(Output{d, c});
    log_.write(std::string("audio: playing through ") + deviceName(d));
}

OpenAlAudio::~OpenAlAudio() {
    // Sources hold buffers and clips; they let go first, or OpenAL refuses to delete the buffers.
    for (OpenAlAudioSource* s : sources_) s->orphan();
    sources_.clear();
    if (!output_) return;
    for (auto& [name, c] : clips_)
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
    if (alcGetCurrentContext() == output_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(output_->context);
    alcCloseDevice(output_->device);
}

const AudioClip* OpenAlAudio::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

void OpenAlAudio::registerComponents(Registry& r) { r.addAs<AudioSource, OpenAlAudioSource>(); }

bool OpenAlAudio::loadClipTable(const std::string& path, std::string& error) {
    auto j = readJsonFile(path, error);
    if (!j) return false;
    if (!j->is_object()) {
        error = path + ": expected {\"clip name\": seconds}";
        return false;
    }
    std::vector<ClipEntry> entries;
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

    // Every file is checked before any clip is added, so a bad table changes nothing.
    std::vector<unsigned> buffers;
    auto fail = [&](std::string message) {
        if (output_ && !buffers.empty()) alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
        error = std::move(message);
        return false;
    };
    std::vector<short> samples;
    for (const ClipEntry& e : entries) {
        const std::string wav = soundsDir_ + "/" + e.name + ".wav";
        SoundFile f(wav);
        if (!f.file)
            return fail(wav + ": cannot read clip \"" + e.name + "\" of " + path + " (" + sf_strerror(nullptr) + ")");
        if (f.info.channels < 1 || f.info.channels > 2 || f.info.samplerate <= 0)
            return fail(wav + ": expected mono or stereo samples");
        const double lasts = double(f.info.frames) / f.info.samplerate;
        // A stale or hand-made file would make the clock and the sound disagree.
        if (std::fabs(lasts - e.length) > 0.005)
            return fail(wav + ": lasts " + seconds(lasts) + " but " + path + " gives " + seconds(e.length) +
                        " for \"" + e.name + "\"");
        if (!output_) {
            buffers.push_back(0);
            continue;
        }
        samples.resize(std::size_t(f.info.frames) * std::size_t(f.info.channels));
        if (sf_readf_short(f.file, samples.data(), f.info.frames) != f.info.frames)
            return fail(wav + ": could not read all samples");
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, f.info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                     ALsizei(samples.size() * sizeof(short)), f.info.samplerate);
        if (alGetError() != AL_NO_ERROR) {
            if (b) alDeleteBuffers(1, &b);
            return fail(wav + ": OpenAL refused the samples");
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

unsigned OpenAlAudio::bufferOf(const AudioClip* c) const {
    if (!c) return 0;
    // Only clips handed out by this back end have samples here.
    auto it = clips_.find(c->name);
    return it != clips_.end() && &it->second == c ? it->second.buffer : 0;
}

void OpenAlAudio::detach(OpenAlAudioSource* s) { std::erase(sources_, s); }

void OpenAlAudio::noteOutOfSources() {
    if (toldOutOfSources_) return;
    toldOutOfSources_ = true;
    log_.write("audio: OpenAL has no more sources; further audio sources play silent");
}
