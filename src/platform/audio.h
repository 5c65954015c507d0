#pragma once
// Audio: clips (by name, with a length) and sources that play them.
#include <string>

#include "platform/scene.h"

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    static void describe(TypeBuilder<AudioSource>& t);

    const AudioClip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    virtual void play() = 0;     // from the start
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void unPause() = 0;
    virtual bool isPlaying() const = 0;
    virtual float time() const = 0;  // playback position, seconds
    virtual void setTime(float seconds) = 0;
    void setClip(const AudioClip* c) { clip = c; }
};

class Audio {
public:
    virtual ~Audio() = default;
    // Null when no clip has that name.
    virtual const AudioClip* clip(std::string_view name) const = 0;
};
