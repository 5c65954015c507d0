#pragma once
// Sound through OpenAL Soft, with clips read from WAV files by libsndfile.
//
// Game-visible state (playing, paused, position) runs on the frame clock exactly as in the
// recording back end, and OpenAL only renders it; so the game behaves the same with a sound card,
// without one, and in tests. Without a usable device (none opens, or only OpenAL Soft's null
// output, as with ALSOFT_DRIVERS=null) the back end says so in one log line and runs silent.
//
// One instance per process at a time: an OpenAL context is current process-wide. It should
// outlive the engine, whose scenes hold its clips; sources still alive when it goes are stopped
// and let go of their clip and OpenAL source, so at least they never touch what it freed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

class Log;
class Registry;
class OpenAlAudioSource;

class OpenAlAudio final : public Audio {
public:
    enum class Device {
        System,           // the system's output; OpenAL Soft's null output counts as none
        AcceptNullOutput  // take the null output too, so tests can drive real OpenAL objects
    };

    // `soundsDir` holds <clip name>.wav for every clip of the table loaded later.
    OpenAlAudio(std::string soundsDir, Log& log, Device device = Device::System);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    const AudioClip* clip(std::string_view name) const override;
    // Reads {"name": seconds, ...} and each clip's WAV (checked even when silent). Names and
    // lengths come from the table; a WAV must last as long as its entry says. On failure nothing
    // is added and `error` names the file at fault.
    bool loadClipTable(const std::string& path, std::string& error);
    // The table's clips by name and length only, so scenes can load and play them at once; their
    // samples come later from loadPendingSamples(). Refuses what loadClipTable refuses in the table.
    bool registerClipTable(const std::string& path, std::string& error);
    // Reads the WAVs of the clips registered without samples. Sources already playing one pick
    // its samples up where their clock is. A bad file leaves its clip silent and is named in
    // `error` (the first one); the others still load.
    bool loadPendingSamples(std::string& error);
    static void registerComponents(Registry& r);
    // Where the build writes the synthesised clips.
    static std::string builtSoundsDir();
    // Makes them there when they are missing or stale (the browser's build ships none); where
    // the build made them, nothing to do.
    static bool makeBuiltSounds(std::string& error);

    bool silent() const { return output_ == nullptr; }
    const std::string& soundsDir() const { return soundsDir_; }

private:
    friend class OpenAlAudioSource;
    struct Output;
    struct Clip : AudioClip {
        unsigned buffer = 0;  // OpenAL buffer, 0 when silent
        bool pending = false;  // registered by length; samples not read yet
    };
    struct ClipEntry;
    bool readClipTable(const std::string& path, std::vector<ClipEntry>& entries, std::string& error) const;
    // Checks one WAV against its table entry and, with an output, makes its buffer (0 when silent).
    bool readClipSamples(const std::string& table, const std::string& name, float length, unsigned& buffer,
                         std::string& error);

    unsigned bufferOf(const AudioClip* c) const;
    void attach(OpenAlAudioSource* s) { sources_.push_back(s); }
    void detach(OpenAlAudioSource* s);
    void noteOutOfSources();

    std::string soundsDir_;
    Log& log_;
    std::unique_ptr<Output> output_;
    std::map<std::string, Clip, std::less<>> clips_;  // map: clip addresses stay put
    std::vector<OpenAlAudioSource*> sources_;
    std::string pendingTable_;  // the table of the clips still waiting for samples
    bool toldOutOfSources_ = false;
};

class OpenAlAudioSource final : public AudioSource {
public:
    using DescribedAs = AudioSource;
    ~OpenAlAudioSource() override;

    void play() override;
    void stop() override;
    void pause() override;
    void unPause() override;
    bool isPlaying() const override { return playing_; }
    float time() const override { return position_; }
    void setTime(float seconds) override;

    void awake() override;
    // The game writes the public fields directly; they reach OpenAL here, once per frame.
    void update() override;
    void onActivated() override;
    void onDeactivated() override;

    // The OpenAL source, 0 when silent (for tests).
    unsigned alSource() const { return al_; }

private:
    friend class OpenAlAudio;
    void release();
    void orphan();  // the back end is going: no clip, no OpenAL
    void bindClip();
    void samplesArrived();  // the bound clip's buffer exists now
    void applyFields();
    void syncPlayback();
    float wrappedPosition() const;

    OpenAlAudio* audio_ = nullptr;
    unsigned al_ = 0;
    const AudioClip* bound_ = nullptr;
    float gain_ = -1, alPitch_ = -1;
    int looping_ = -1;
    enum class Told { Stopped, Playing, Paused };
    Told told_ = Told::Stopped;  // what OpenAL was last told to do
    bool live_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0;
};
