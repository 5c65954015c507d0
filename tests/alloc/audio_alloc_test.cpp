// Sound frames allocate nothing: the engine loop's pitch and volume change every frame, the key
// clip starts and ends, sources pause, resume and swap clips, with and without OpenAL behind them.
#include <gtest/gtest.h>

#include "alloc/alloc_counter.h"
#include "audio/openal_game.h"

namespace {

void soundFrames(OpenAlGame& g, int frames) {
    AudioSource& motor = g.source("Motor");
    AudioSource& llave = g.source("Llave");
    const AudioClip* clips[2] = {motor.clip, llave.clip};
    for (int i = 0; i < frames; ++i) {
        motor.pitch = 1 + float(i % 50) / 10;
        motor.volume = i % 100 < 50 ? 1.0f : 0.3f;
        motor.mute = i % 70 == 0;
        if (i % 90 == 0) llave.play();
        if (i % 40 == 10) motor.pause();
        if (i % 40 == 20) motor.unPause();
        if (i % 120 == 60) llave.clip = clips[(i / 120) % 2];
        g.frames(1);
    }
}

TEST(AudioAllocation, SoundFramesAllocateNothing) {
    for (auto device : {OpenAlAudio::Device::System, OpenAlAudio::Device::AcceptNullOutput}) {
        SCOPED_TRACE(device == OpenAlAudio::Device::System ? "silent" : "null output");
        OpenAlGame g(device);
        g.load(kTwoSources);
        g.frames(1);
        g.source("Motor").play();
        soundFrames(g, 240);  // warm-up: one of every kind of frame
        AllocationScope alloc;
        soundFrames(g, 240);
        EXPECT_EQ(alloc.count(), 0);
    }
}

}  // namespace
