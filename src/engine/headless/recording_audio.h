#pragma once
// Audio without a device: clips are names with lengths, sources keep their state and advance their
// playback position with real frame time, and every call is recorded for tests.
#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

class Registry;

class RecordingAudio final : public Audio {
public:
    const AudioClip* clip(std::string_view name) const override;
    void addClip(std::string name, float length);
    // Reads {"name": seconds, ...}; false (and a message) when the file is bad.
    bool loadClipTable(const std::string& path, std::string& error);
    static void registerComponents(Registry& r);

private:
    std::map<std::string, AudioClip, std::less<>> clips_;
};

class RecordingAudioSource final : public AudioSource {
public:
    using DescribedAs = AudioSource;
    void play() override;
    void stop() override;
    void pause() override;
    void unPause() override;
    bool isPlaying() const override { return playing_; }
    float time() const override { return position_; }
    void setTime(float s) override { position_ = s; }
    void awake() override;
    void update() override;

    // Every call in order ("play", "stop", "pause", "unPause"), for tests.
    std::vector<std::string> calls;

private:
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0;
};
