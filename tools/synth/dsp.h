#pragma once
// Small signal-building blocks shared by the effect and music voices.
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

// Seeded so every build writes the same files.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 2654435761u + 0x9e3779b97f4a7c15ull) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return std::uint32_t(state_ >> 32);
    }
    double uniform() { return next() / 4294967296.0; }           // [0, 1)
    double bipolar() { return uniform() * 2 - 1; }               // [-1, 1)
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint32_t(n)); }

private:
    std::uint64_t state_;
};

inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// Band-limited step correction for naive pulse waves (keeps chip voices from aliasing).
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
inline double pulseWave(double phase, double dt, double duty) {
    double v = phase < duty ? 1 : -1;
    v += polyBlep(phase, dt);
    double shifted = phase + 1 - duty;
    v -= polyBlep(shifted - std::floor(shifted), dt);
    return v;
}
inline double triangleWave(double phase) { return 1 - 4 * std::fabs(phase - 0.5); }

// One-pole low-pass coefficient for a cutoff in Hz.
inline double onePole(double cutoffHz) { return 1 - std::exp(-kTwoPi * cutoffHz / kSampleRate); }

// Filters that treat the buffer as one period of an endless loop: a first pass settles the
// filter state on the buffer's own tail, so the output has no seam where the loop wraps.
void circularLowpass(Buffer& x, double cutoffHz);
void circularHighpass(Buffer& x, double cutoffHz);
void circularBandpass(Buffer& x, double centreHz, double q);

// Adds `src` into `dst` from `at`, wrapping past the end (loops) or dropping the overflow.
void mixAt(Buffer& dst, const Buffer& src, long at, double gain, bool wrap);

// Scales so the loudest sample reaches `peak`.
void normalise(Buffer& x, double peak);
// Raised-cosine fades over the first and last `seconds`.
void fadeEdges(Buffer& x, double inSeconds, double outSeconds);

inline long framesFor(double seconds) { return std::lround(seconds * kSampleRate); }
inline Buffer silence(long frames) { return Buffer(std::size_t(frames > 0 ? frames : 0), 0.0f); }

}  // namespace synth
