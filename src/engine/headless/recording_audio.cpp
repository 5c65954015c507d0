/*
 * Keeps a table of clip lengths and moves each source's playback position through its clip without
 * making sound. Sources switch between stopped, playing and paused through their calls, and update
 * ends or wraps playback using the clip's length.
 */
#include "engine/headless/recording_audio.h"

#include <cmath>

#include "engine/scene/registry.h"
#include "engine/scene/scene_files.h"
#include "platform/services.h"
#include "platform/time.h"

const AudioClip* RecordingAudio::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

void RecordingAudio::addClip(std::string name, float length) {
    // std::map keeps element addresses stable, so handed-out clip pointers stay valid.
    auto& c = clips_[name];
    // The name is moved only after it has served as the key above. Adding a known name changes its
    // length in place, which holders of the pointer see.
    c.name = std::move(name);
    c.length = length;
}

bool RecordingAudio::loadClipTable(const std::string& path, std::string& error) {
    auto j = readJsonFile(path, error);
    if (!j) return false;
    if (!j->is_object()) {
        error = path + ": expected {\"clip name\": seconds}";
        return false;
    }
    for (auto it = j->begin(); it != j->end(); ++it) {
        // Stops at the first bad entry; clips added before it stay in the table.
        if (!it->is_number() || it->get<double>() <= 0) {
            error = path + ": " + it.key() + ": expected a length in seconds above 0";
            return false;
        }
        addClip(it.key(), it->get<float>());
    }
    return true;
}

void RecordingAudio::registerComponents(Registry& r) { r.addAs<AudioSource, RecordingAudioSource>(); }

void RecordingAudioSource::play() {
    calls.emplace_back("play");
    // Without a clip the call is recorded but nothing plays. Playing again restarts from 0.
    playing_ = clip != nullptr;
    paused_ = false;
    position_ = 0;
}
void RecordingAudioSource::stop() {
    calls.emplace_back("stop");
    playing_ = false;
    paused_ = false;
    position_ = 0;
}
void RecordingAudioSource::pause() {
    calls.emplace_back("pause");
    // Only a playing source can become paused, so pause followed by unPause does not start a
    // stopped one.
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}
void RecordingAudioSource::unPause() {
    calls.emplace_back("unPause");
    if (paused_) {
        playing_ = true;
        paused_ = false;
    }
}
void RecordingAudioSource::awake() {
    // Room for the first 64 recorded calls, so they do not make the vector grow during play.
    calls.reserve(64);
    if (playOnAwake && clip) play();
}

void RecordingAudioSource::update() {
    if (!playing_ || !clip) return;
    // Sound plays on in real time, at its pitch, whatever the game's time scale.
    position_ += services().time.unscaledDeltaTime() * (pitch > 0 ? pitch : 0);
    // A looping 2 s clip at 1.9 s with pitch 1.5 and a 0.2 s frame reaches 2.2 s and wraps to 0.2
    // s. Without loop it stops and returns to 0. A pitch of 0 or less holds the position.
    if (position_ >= clip->length) {
        if (loop && clip->length > 0) {
            position_ = std::fmod(position_, clip->length);
        } else {
            position_ = 0;
            playing_ = false;
        }
    }
}
