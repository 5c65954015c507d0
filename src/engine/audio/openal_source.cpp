#include <AL/al.h>

#include <cmath>

#include "engine/audio/openal_audio.h"
#include "platform/services.h"
#include "platform/time.h"

OpenAlAudioSource::~OpenAlAudioSource() {
    if (audio_) audio_->detach(this);
    release();
}

void OpenAlAudioSource::release() {
    if (al_) {
        alSourceStop(al_);
        alSourcei(al_, AL_BUFFER, 0);
        alDeleteSources(1, &al_);
        al_ = 0;
    }
    audio_ = nullptr;
    bound_ = nullptr;
    told_ = Told::Stopped;
}

void OpenAlAudioSource::orphan() {
    release();
    clip = nullptr;
    playing_ = paused_ = false;
    position_ = 0;
}

void OpenAlAudioSource::awake() {
    audio_ = dynamic_cast<OpenAlAudio*>(&services().audio);
    if (audio_) audio_->attach(this);
    if (audio_ && !audio_->silent()) {
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() == AL_NO_ERROR && s) {
            al_ = s;
            // Game sounds are heard from the listener, not placed in space.
            alSourcei(al_, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(al_, AL_POSITION, 0, 0, 0);
            alSourcef(al_, AL_ROLLOFF_FACTOR, 0);
        } else {
            audio_->noteOutOfSources();
        }
    }
    if (playOnAwake && clip) play();
}

void OpenAlAudioSource::play() {
    playing_ = clip != nullptr;
    paused_ = false;
    position_ = 0;
    if (!al_) return;
    bindClip();
    applyFields();
    alSourceRewind(al_);
    told_ = Told::Stopped;
    syncPlayback();
}

void OpenAlAudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    syncPlayback();
}

void OpenAlAudioSource::pause() {
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
    syncPlayback();
}

void OpenAlAudioSource::unPause() {
    if (paused_) {
        playing_ = true;
        paused_ = false;
    }
    syncPlayback();
}

void OpenAlAudioSource::setTime(float s) {
    position_ = s;
    if (al_ && told_ == Told::Playing) alSourcef(al_, AL_SEC_OFFSET, wrappedPosition());
}

void OpenAlAudioSource::onActivated() {
    live_ = true;
    syncPlayback();
}

void OpenAlAudioSource::onDeactivated() {
    live_ = false;
    syncPlayback();
}

void OpenAlAudioSource::update() {
    if (playing_ && clip) {
        // The same clock as the recording back end: real time at the source's pitch, whatever the
        // game's time scale.
        position_ += services().time.unscaledDeltaTime() * (pitch > 0 ? pitch : 0);
        if (position_ >= clip->length) {
            if (loop && clip->length > 0) {
                position_ = std::fmod(position_, clip->length);
            } else {
                position_ = 0;
                playing_ = false;
            }
        }
    }
    if (!al_) return;
    bindClip();
    applyFields();
    syncPlayback();
}

float OpenAlAudioSource::wrappedPosition() const {
    if (!clip || clip->length <= 0) return 0;
    float p = std::fmod(position_, clip->length);
    return p < 0 ? 0 : p;
}

void OpenAlAudioSource::bindClip() {
    if (clip == bound_) return;
    // OpenAL swaps buffers only on a stopped source; playback picks up at the clock's position.
    alSourceStop(al_);
    told_ = Told::Stopped;
    alSourcei(al_, AL_BUFFER, ALint(audio_ ? audio_->bufferOf(clip) : 0));
    bound_ = clip;
}

void OpenAlAudioSource::samplesArrived() {
    if (!al_) return;
    // A source told to play an empty buffer has stopped by itself; it starts again where its clock is.
    alSourceStop(al_);
    told_ = Told::Stopped;
    alSourcei(al_, AL_BUFFER, ALint(audio_->bufferOf(bound_)));
    syncPlayback();
}

void OpenAlAudioSource::applyFields() {
    const float g = mute ? 0.0f : (volume > 0 ? volume : 0.0f);
    if (g != gain_) alSourcef(al_, AL_GAIN, gain_ = g);
    // OpenAL wants a positive pitch; at 0 or below the clock stands still and playback pauses.
    if (pitch > 0 && pitch != alPitch_) alSourcef(al_, AL_PITCH, alPitch_ = pitch);
    const int l = loop ? 1 : 0;
    if (l != looping_) alSourcei(al_, AL_LOOPING, (looping_ = l) ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioSource::syncPlayback() {
    if (!al_) return;
    if (playing_ && live_ && pitch > 0 && clip && bound_ == clip) {
        if (told_ != Told::Playing) {
            // Resumes where the clock is, so OpenAL and the game agree after every gap.
            alSourcef(al_, AL_SEC_OFFSET, wrappedPosition());
            alSourcePlay(al_);
            told_ = Told::Playing;
        }
        return;
    }
    // Held back while still meant to play (paused, switched off, pitch at 0) keeps OpenAL's place;
    // anything else, including the clock running out first, ends OpenAL's playback.
    const Told target = playing_ || paused_ ? Told::Paused : Told::Stopped;
    if (told_ == Told::Playing || (told_ == Told::Paused && target == Told::Stopped)) {
        if (target == Told::Paused) alSourcePause(al_);
        else alSourceStop(al_);
        told_ = target;
    }
}
