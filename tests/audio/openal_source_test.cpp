// The OpenAL back end as the game sees it: silent without a device, with the same clock as the
// recording back end, and with a device every public field and call reaching the OpenAL source.
#include <AL/al.h>

#include <cmath>
#include <functional>

#include "audio/openal_game.h"
#include "engine/headless/headless_platform.h"

namespace {

// The default device mode treats OpenAL's null driver as having no device, so the back end goes
// silent and says so once.
TEST(OpenAlSilent, NullDriverRunsSilentWithOneLogLine) {
    OpenAlGame g;
    EXPECT_TRUE(g.audio->silent());
    ASSERT_EQ(g.audioLog.lines().size(), 1u);
    EXPECT_NE(g.audioLog.lines()[0].find("silent"), std::string::npos) << g.audioLog.lines()[0];
    g.load(kTwoSources);
    g.frames(1);
    // 0 is never a valid OpenAL source name, so here it means that none was created.
    EXPECT_EQ(static_cast<OpenAlAudioSource&>(g.source("Motor")).alSource(), 0u);
    EXPECT_EQ(g.audioLog.lines().size(), 1u) << "sources of a silent back end add no lines";
}

// Expected times are frames / 60 * pitch, wrapped by the clip's length when looping: 50 frames at
// pitch 6 cover 5 s, which is 1 s into the 2 s motor loop. The key clip lasts 1 s, so 66 frames at
// pitch 1 (1.1 s) end it and the position returns to 0.
TEST(OpenAlSilent, SourcesKeepPlayingStateAndPositionOverFrames) {
    struct Case {
        const char* path;
        bool loop;
        float pitch;
        int frames;  // of 1/60 s
        bool playing;
        float time;
    } cases[] = {
        {"Motor", true, 1.0f, 90, true, 1.5f},
        {"Motor", true, 1.5f, 100, true, 0.5f},   // 2.5 s of a 2 s loop
        {"Motor", false, 1.5f, 100, false, 0.0f},  // the same, not looping: over and rewound
        {"Motor", true, 6.0f, 50, true, 1.0f},     // the top of the engine's pitch range
        {"Llave", false, 0.5f, 90, true, 0.75f},
        {"Llave", false, 1.0f, 66, false, 0.0f},
    };
    OpenAlGame g;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " pitch " + std::to_string(c.pitch) + (c.loop ? " looping" : ""));
        // Loading again gives each case fresh sources, so loop, pitch and position do not carry
        // over from the case before.
        g.load(kTwoSources);
        g.frames(1);
        AudioSource& s = g.source(c.path);
        s.loop = c.loop;
        s.pitch = c.pitch;
        s.play();
        EXPECT_TRUE(s.isPlaying());
        g.frames(c.frames);
        EXPECT_EQ(s.isPlaying(), c.playing);
        // The position is built up over many frames of 1/60 s, so rounding needs a small
        // tolerance.
        EXPECT_NEAR(s.time(), c.time, 1e-3);
    }
}

// Whatever the game does to a source, the OpenAL back end reports what the recording back end
// reports, frame by frame.
TEST(OpenAlSilent, MatchesTheRecordingBackEndFrameByFrame) {
    using Act = std::function<void(AudioSource& motor, AudioSource& llave, GameTime& time)>;
    // One action, applied once to both games, and the number of frames to compare after it. State
    // carries over from step to step, so their order matters.
    struct Step {
        const char* what;
        Act act;
        int frames;
    } steps[] = {
        {"engine loop at pitch 1.5", [](auto& m, auto&, auto&) { m.pitch = 1.5f, m.play(); }, 100},
        {"paused", [](auto& m, auto&, auto&) { m.pause(); }, 30},
        {"resumed", [](auto& m, auto&, auto&) { m.unPause(); }, 50},
        {"pitch 0 holds the place", [](auto& m, auto&, auto&) { m.pitch = 0; }, 20},
        {"pitch 4", [](auto& m, auto&, auto&) { m.pitch = 4; }, 60},
        {"moved near the end", [](auto& m, auto&, auto&) { m.setTime(1.9f); }, 10},
        {"loop off plays out", [](auto& m, auto&, auto&) { m.loop = false; }, 120},
        {"key once", [](auto&, auto& k, auto&) { k.play(); }, 70},
        {"unPause without pause", [](auto&, auto& k, auto&) { k.unPause(); }, 5},
        {"game paused, sound on real time",
         [](auto& m, auto& k, auto& t) { t.setTimeScale(0), m.loop = true, m.play(), k.play(); }, 30},
        {"clip swapped while playing", [](auto& m, auto& k, auto& t) { t.setTimeScale(1), k.clip = m.clip; }, 90},
        {"muted still runs", [](auto& m, auto&, auto&) { m.mute = true; }, 20},
        {"stopped", [](auto& m, auto& k, auto&) { m.stop(), k.stop(); }, 5},
    };

    // Two whole games run side by side on the same scene: one with the silent OpenAL back end, the
    // other with the recording one.
    OpenAlGame al;
    HeadlessPlatform rec{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, nullptr};
    al.load(kTwoSources);
    std::string err;
    ASSERT_TRUE(rec.engine().loadSceneJsonNow("Sonido", nlohmann::json::parse(kTwoSources), "test", err)) << err;
    al.frames(1);
    rec.engine().frame(1 / 60.f);
    AudioSource* a[2] = {&al.source("Motor"), &al.source("Llave")};
    AudioSource* r[2] = {rec.engine().scene()->find("Motor")->getComponent<AudioSource>(),
                         rec.engine().scene()->find("Llave")->getComponent<AudioSource>()};
    bool sawPlaying = false, sawStopped = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*a[0], *a[1], al.engine->time());
        // Each game gets its own clock, because some steps change the time scale and both must
        // change alike.
        s.act(*r[0], *r[1], rec.engine().time());
        for (int f = 0; f < s.frames; ++f) {
            al.frames(1);
            rec.engine().frame(1 / 60.f);
            for (int i = 0; i < 2; ++i) {
                // ASSERT stops at the first difference, as the frames after it would just repeat
                // the same divergence.
                ASSERT_EQ(a[i]->isPlaying(), r[i]->isPlaying()) << "source " << i << " frame " << f;
                ASSERT_FLOAT_EQ(a[i]->time(), r[i]->time()) << "source " << i << " frame " << f;
                (a[i]->isPlaying() ? sawPlaying : sawStopped) = true;
            }
        }
    }
    // Two back ends that never played anything would also agree, so both states must have been
    // seen.
    EXPECT_TRUE(sawPlaying && sawStopped) << "the script must exercise both states";
}

// With OpenAL's null output taken as a device, the real OpenAL source can be read back.
TEST(OpenAlDevice, FieldsAndCallsReachTheOpenAlSource) {
    OpenAlGame g(OpenAlAudio::Device::AcceptNullOutput);
    if (g.audio->silent()) GTEST_SKIP() << "this OpenAL has no null output to drive: " << g.audioLog.lines()[0];
    g.load(kTwoSources);
    g.frames(1);
    // The cast holds because OpenAlGame registers the OpenAL back end's components, so the scene's
    // AudioSource is of this type.
    auto& s = static_cast<OpenAlAudioSource&>(g.source("Motor"));
    const AudioClip* motor = s.clip;
    const AudioClip* llave = g.audio->clip("llave");
    ASSERT_NE(s.alSource(), 0u);

    auto alState = [&] {
        ALint v = 0;
        alGetSourcei(s.alSource(), AL_SOURCE_STATE, &v);
        return v;
    };
    // A failed query leaves the variable unwritten, so it starts at -1, a value no step expects
    // for gain or pitch.
    auto alFloat = [&](ALenum p) {
        ALfloat v = -1;
        alGetSourcef(s.alSource(), p, &v);
        return v;
    };
    auto alInt = [&](ALenum p) {
        ALint v = -1;
        alGetSourcei(s.alSource(), p, &v);
        return v;
    };
    // Each row gives the whole state expected after its action, including what earlier rows left
    // behind. Muting shows as gain 0, and unmuting sets the new volume. Pitch 0 is carried out by
    // pausing, so OpenAL still reports the earlier 2.5 in that row.
    struct Step {
        const char* what;
        std::function<void()> act;
        ALint state;
        float gain, pitch;
        bool looping;
        const AudioClip* clip;
    } steps[] = {
        {"played with fields set first", [&] { s.volume = 0.4f, s.pitch = 2.5f, s.play(); }, AL_PLAYING, 0.4f, 2.5f, true, motor},
        {"muted", [&] { s.mute = true; }, AL_PLAYING, 0.0f, 2.5f, true, motor},
        {"unmuted, louder", [&] { s.mute = false, s.volume = 0.9f; }, AL_PLAYING, 0.9f, 2.5f, true, motor},
        {"paused", [&] { s.pause(); }, AL_PAUSED, 0.9f, 2.5f, true, motor},
        {"resumed", [&] { s.unPause(); }, AL_PLAYING, 0.9f, 2.5f, true, motor},
        {"clip swapped while playing", [&] { s.clip = llave; }, AL_PLAYING, 0.9f, 2.5f, true, llave},
        {"object hidden", [&] { s.gameObject().setShown(false); }, AL_PAUSED, 0.9f, 2.5f, true, llave},
        {"object shown", [&] { s.gameObject().setShown(true); }, AL_PLAYING, 0.9f, 2.5f, true, llave},
        {"pitch 0 holds", [&] { s.pitch = 0; }, AL_PAUSED, 0.9f, 2.5f, true, llave},
        {"pitch back", [&] { s.pitch = 1; }, AL_PLAYING, 0.9f, 1.0f, true, llave},
        {"loop off", [&] { s.loop = false; }, AL_PLAYING, 0.9f, 1.0f, false, llave},
        {"stopped", [&] { s.stop(); }, AL_STOPPED, 0.9f, 1.0f, false, llave},
        {"played again", [&] { s.clip = motor, s.play(); }, AL_PLAYING, 0.9f, 1.0f, false, motor},
    };
    ALint motorBuffer = 0, llaveBuffer = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        // The fields are plain members, so a frame has to run before their new values can be read
        // back from OpenAL.
        g.frames(1);
        EXPECT_EQ(alState(), st.state);
        EXPECT_FLOAT_EQ(alFloat(AL_GAIN), st.gain);
        EXPECT_FLOAT_EQ(alFloat(AL_PITCH), st.pitch);
        EXPECT_EQ(alInt(AL_LOOPING), st.looping ? AL_TRUE : AL_FALSE);
        // Buffer names are not known beforehand. The first row that uses a clip records its buffer
        // and later rows must show the same one: motor's is recorded in the first row and checked
        // again in the last, after the swap to llave and back.
        ALint& seen = st.clip == motor ? motorBuffer : llaveBuffer;
        if (!seen) seen = alInt(AL_BUFFER);
        // 0 would mean that no buffer is attached.
        EXPECT_NE(seen, 0);
        EXPECT_EQ(alInt(AL_BUFFER), seen);
    }
    // If both clips shared one buffer, the swap checks above would pass without proving anything.
    EXPECT_NE(motorBuffer, llaveBuffer);

    // The game's clock ends a one-shot play and OpenAL with it (the null output plays in real
    // time, far behind these simulated frames).
    g.frames(130);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(alState(), AL_STOPPED);
    // OpenAL holds an error until it is asked for, so this also covers calls made earlier in the
    // test.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    // Should the back end go first, its sources drop what it owned instead of touching freed memory.
    s.play();
    // The fixture's destructor resets this pointer too, which does nothing once it is empty.
    g.audio.reset();
    EXPECT_EQ(s.alSource(), 0u);
    EXPECT_EQ(s.clip, nullptr);
    EXPECT_FALSE(s.isPlaying());
    // Further frames still update the source, which must stay stopped with no clip and no OpenAL
    // source behind it.
    g.frames(2);
    EXPECT_FALSE(s.isPlaying());
}

// A browser starts with the clips known only by length: a source playing one meanwhile takes its
// samples once they are read, where its clock is, and one not playing takes them when it plays.
TEST(OpenAlDevice, SourcesPickUpSamplesThatArriveLater) {
    OpenAlGame g(OpenAlAudio::Device::AcceptNullOutput, true);
    if (g.audio->silent()) GTEST_SKIP() << "this OpenAL has no null output to drive: " << g.audioLog.lines()[0];
    g.load(kTwoSources);
    auto& motor = static_cast<OpenAlAudioSource&>(g.source("Motor"));
    auto& llave = static_cast<OpenAlAudioSource&>(g.source("Llave"));
    auto alInt = [](const OpenAlAudioSource& s, ALenum p) {
        ALint v = -1;
        alGetSourcei(s.alSource(), p, &v);
        return v;
    };
    motor.play();
    g.frames(30);
    EXPECT_TRUE(motor.isPlaying()) << "the game's clock runs without samples";
    EXPECT_NEAR(motor.time(), 0.5f, 1e-3f);
    EXPECT_EQ(alInt(motor, AL_BUFFER), 0);

    std::string err;
    ASSERT_TRUE(g.audio->loadPendingSamples(err)) << err;
    EXPECT_NE(alInt(motor, AL_BUFFER), 0);
    EXPECT_EQ(alInt(motor, AL_SOURCE_STATE), AL_PLAYING) << "no frame needed: it plays as soon as they are in";
    ALfloat at = -1;
    alGetSourcef(motor.alSource(), AL_SEC_OFFSET, &at);
    // OpenAL's output runs on the wall clock, so the offset read back may be a little later (a slow
    // sanitizer build takes tens of milliseconds here); from the start it would be near 0.
    EXPECT_GE(at, 0.45f) << "picked up where the clock is, not from the start";
    EXPECT_LT(at, 0.9f);
    g.frames(1);
    EXPECT_EQ(alInt(motor, AL_SOURCE_STATE), AL_PLAYING);

    EXPECT_NE(alInt(llave, AL_SOURCE_STATE), AL_PLAYING) << "a source that was not playing stays quiet";
    llave.play();
    g.frames(1);
    EXPECT_NE(alInt(llave, AL_BUFFER), 0);
    EXPECT_EQ(alInt(llave, AL_SOURCE_STATE), AL_PLAYING);
    alGetError();
}

}  // namespace
