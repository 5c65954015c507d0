#include <algorithm>

#include "voices.h"

namespace synth {
namespace {

// Attack shaped so a burst placed anywhere starts from silence instead of clicking.
double softStart(double t, double tau) { return 1 - std::exp(-t / tau); }

// A struck-metal ping: a few damped partials.
Buffer ping(std::initializer_list<double> freqs, double decay, double seconds) {
    Buffer b = silence(framesFor(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kSampleRate, v = 0, k = 1;
        for (double f : freqs) {
            v += std::sin(kTwoPi * f * t) * std::exp(-t / (decay * k)) / k;
            k += 0.6;
        }
        b[i] = float(v * softStart(t, 0.0002));
    }
    return b;
}

// A burst of noise in a band, decaying.
Buffer noiseBurst(Rng& rng, double centreHz, double q, double decay, double seconds) {
    Buffer b = silence(framesFor(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kSampleRate;
        b[i] = float(rng.bipolar() * std::exp(-t / decay) * softStart(t, 0.0003));
    }
    circularBandpass(b, centreHz, q);
    return b;
}

Buffer dampedSine(double hz, double decay, double seconds) {
    Buffer b = silence(framesFor(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kSampleRate;
        b[i] = float(std::sin(kTwoPi * hz * t) * std::exp(-t / decay) * softStart(t, 0.0008));
    }
    return b;
}

long at(double seconds) { return framesFor(seconds); }

}  // namespace

Buffer keyTurn(double seconds) {
    Rng rng(11);
    Buffer out = silence(framesFor(seconds));
    // The moments scale with the clip, so a longer or shorter table entry keeps the gesture whole.
    const double s = seconds;
    mixAt(out, noiseBurst(rng, 5200, 1.2, 0.03, 0.2), at(0.06 * s), 0.25, false);  // key sliding in
    mixAt(out, noiseBurst(rng, 3000, 2.0, 0.002, 0.01), at(0.30 * s), 0.9, false);  // turn: detent click
    mixAt(out, ping({2800, 4150, 6300}, 0.025, 0.12), at(0.30 * s), 0.35, false);
    mixAt(out, dampedSine(170, 0.02, 0.1), at(0.52 * s), 0.8, false);              // relay pulls in
    mixAt(out, noiseBurst(rng, 1800, 1.5, 0.004, 0.02), at(0.52 * s), 0.6, false);
    mixAt(out, ping({3600, 5400}, 0.012, 0.06), at(0.57 * s), 0.2, false);        // key spring settles
    normalise(out, 0.7);
    fadeEdges(out, 0.002, 0.02);
    return out;
}

Buffer starterLoop(double seconds) {
    Rng rng(23);
    const long n = framesFor(seconds);
    Buffer out = silence(n);
    // Whole numbers of whine cycles and compression strokes per loop keep every part periodic.
    const int strokes = std::max(1, int(std::lround(seconds * 9.5)));
    const double whineHz = std::max(1.0, std::round(210 * seconds)) / seconds;
    const double strokeHz = strokes / seconds;
    const double wobble = 0.06;  // the motor slows a little against each compression
    for (long i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate;
        double phase = whineHz * t + whineHz * wobble / (kTwoPi * strokeHz) * std::sin(kTwoPi * strokeHz * t);
        double whine = 0;
        for (int h = 1; h <= 8; ++h) whine += std::sin(kTwoPi * h * phase) / h;
        double load = 0.5 + 0.5 * std::cos(kTwoPi * strokeHz * t);
        out[std::size_t(i)] = float(whine * (0.35 + 0.25 * load));
    }
    Buffer rattle = silence(n);
    for (long i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate;
        rattle[std::size_t(i)] = float(rng.bipolar() * (0.6 + 0.4 * std::cos(kTwoPi * strokeHz * t)));
    }
    circularBandpass(rattle, 2600, 1.4);
    mixAt(out, rattle, 0, 0.5, true);
    for (int k = 0; k < strokes; ++k) {
        long start = long(double(k) * double(n) / strokes);
        double v = 0.85 + 0.3 * rng.uniform();
        mixAt(out, dampedSine(72, 0.025, 0.09), start, 0.9 * v, true);
        mixAt(out, noiseBurst(rng, 420, 0.9, 0.012, 0.08), start, 0.8 * v, true);
    }
    circularHighpass(out, 30);
    circularLowpass(out, 5000);
    normalise(out, 0.75);
    return out;
}

Buffer engineLoop(double seconds) {
    Rng rng(37);
    const long n = framesFor(seconds);
    Buffer out = silence(n);
    // About 36 firings a second at pitch 1 (a six-cylinder four-stroke near 720 rpm), in whole
    // engine cycles per loop. Tones stay low so pitch 6 still sits under the Nyquist limit.
    const int firings = std::max(6, 6 * int(std::lround(seconds * 36 / 6)));
    const double firingHz = firings / seconds;
    double cylAmp[6], cylLag[6], cylTone[6];
    for (int c = 0; c < 6; ++c) {
        cylAmp[c] = 0.85 + 0.3 * rng.uniform();
        cylLag[c] = 0.04 * rng.bipolar();
        cylTone[c] = 0.92 + 0.16 * rng.uniform();
    }
    for (int k = 0; k < firings; ++k) {
        int c = k % 6;
        long start = long((k + cylLag[c]) * double(n) / firings);
        Buffer pulse = silence(framesFor(0.03));
        for (std::size_t i = 0; i < pulse.size(); ++i) {
            double t = double(i) / kSampleRate;
            // Body thump, exhaust-pipe ring, combustion bark and injector clatter: the last three
            // carry the idle on small speakers, which hardly reproduce the thump.
            double thump = 0.9 * std::exp(-t / 0.007) * std::sin(kTwoPi * 105 * cylTone[c] * t);
            double ring = 0.7 * std::exp(-t / 0.005) * std::sin(kTwoPi * 380 * cylTone[c] * t);
            double bark = 1.4 * std::exp(-t / 0.004) * rng.bipolar();
            double knock = 0.3 * std::exp(-t / 0.002) * std::sin(kTwoPi * 1400 * cylTone[c] * t);
            pulse[i] = float((thump + ring + bark + knock) * softStart(t, 0.0006));
        }
        mixAt(out, pulse, start, cylAmp[c], true);
    }
    for (long i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate;
        out[std::size_t(i)] += float(0.12 * std::sin(kTwoPi * firingHz * t) +
                                     0.08 * std::sin(kTwoPi * firingHz / 2 * t + 1.3) +
                                     0.04 * std::sin(kTwoPi * firingHz / 6 * t + 0.4));
    }
    circularHighpass(out, 20);
    circularLowpass(out, 2600);
    circularLowpass(out, 2600);
    normalise(out, 0.8);
    return out;
}

Buffer reverseBeeper(double seconds) {
    const long n = framesFor(seconds);
    Buffer out = silence(n);
    const long on = n / 2;
    const double hz = std::round(1150 * seconds) / seconds;
    const double ramp = 0.005;
    for (long i = 0; i < on; ++i) {
        double t = double(i) / kSampleRate, left = double(on - i) / kSampleRate;
        double env = std::min({1.0, t / ramp, left / ramp});
        env = 0.5 - 0.5 * std::cos(kPi * env);
        double w = kTwoPi * hz * t;
        out[std::size_t(i)] = float(env * (std::sin(w) + 0.25 * std::sin(3 * w) + 0.1 * std::sin(5 * w)));
    }
    // A steady tone carries far louder than its peak suggests: at this level it is heard over the
    // engine without burying it.
    normalise(out, 0.34);
    return out;
}

Buffer couplingClunk(double seconds) {
    Rng rng(53);
    Buffer out = silence(framesFor(seconds));
    const double s = seconds;
    // The hitch jaw meets the drawbar eye: a heavy knock with the steel ringing, then the latch
    // snapping shut behind it.
    mixAt(out, dampedSine(62, 0.06, 0.4), at(0.02 * s), 1.0, false);
    mixAt(out, noiseBurst(rng, 900, 1.0, 0.015, 0.1), at(0.02 * s), 0.9, false);
    mixAt(out, ping({1180, 1870, 2950, 4100}, 0.08, 0.5), at(0.02 * s), 0.35, false);
    mixAt(out, noiseBurst(rng, 3400, 2.0, 0.003, 0.02), at(0.3 * s), 0.7, false);
    mixAt(out, ping({2600, 3900}, 0.02, 0.1), at(0.3 * s), 0.3, false);
    normalise(out, 0.8);
    fadeEdges(out, 0.002, 0.05);
    return out;
}

Buffer releaseHiss(double seconds) {
    Rng rng(61);
    Buffer out = silence(framesFor(seconds));
    const double s = seconds;
    // The latch lets go with a clack, the air line vents, and the trailer settles on its legs.
    mixAt(out, noiseBurst(rng, 2500, 2.0, 0.004, 0.03), at(0.02 * s), 0.8, false);
    mixAt(out, ping({1500, 2400}, 0.03, 0.15), at(0.02 * s), 0.3, false);
    mixAt(out, noiseBurst(rng, 5200, 0.7, 0.25 * s, 0.6 * s), at(0.08 * s), 0.55, false);
    mixAt(out, dampedSine(55, 0.05, 0.3), at(0.6 * s), 0.7, false);
    mixAt(out, noiseBurst(rng, 700, 1.0, 0.02, 0.1), at(0.6 * s), 0.4, false);
    normalise(out, 0.75);
    fadeEdges(out, 0.002, 0.08);
    return out;
}

Buffer airBrake(double seconds) {
    Rng rng(67);
    Buffer out = silence(framesFor(seconds));
    const double s = seconds;
    // A valve's click, then the "pssht": a bright burst of air falling away into a softer tail.
    // Kept well under the engine's level: it is a detail of coming to rest, not an alarm.
    mixAt(out, ping({1800, 2900}, 0.015, 0.1), 0, 0.25, false);
    mixAt(out, noiseBurst(rng, 4200, 0.8, 0.03, 0.35 * s), at(0.01), 0.6, false);
    mixAt(out, noiseBurst(rng, 2600, 0.6, 0.1 * s, 0.75 * s), at(0.06 * s), 0.35, false);
    normalise(out, 0.5);
    fadeEdges(out, 0.002, 0.15);
    return out;
}

Buffer impactCrash(double seconds) {
    Rng rng(71);
    Buffer out = silence(framesFor(seconds));
    // Steel meeting steel: a deep body thump, a short crunch, sheet metal ringing out.
    mixAt(out, dampedSine(48, 0.09, 0.6), 0, 1.0, false);
    mixAt(out, noiseBurst(rng, 600, 0.8, 0.05, 0.3), 0, 0.9, false);
    mixAt(out, noiseBurst(rng, 2600, 1.2, 0.02, 0.15), at(0.01), 0.5, false);
    mixAt(out, ping({410, 690, 1130, 1720}, 0.12, 0.8), at(0.005), 0.3, false);
    normalise(out, 0.85);
    fadeEdges(out, 0.001, 0.1);
    return out;
}

Buffer tyreSqueal(double seconds) {
    Rng rng(83);
    const long n = framesFor(seconds);
    Buffer out = silence(n);
    // A rubbery tone near 1.2 kHz that wavers a whole number of times per clip, so it loops clean,
    // over band-limited hiss.
    const double wobbles = std::max(1.0, std::round(seconds * 5));
    const double base = std::max(1.0, std::round(1200 * seconds)) / seconds;
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        double t = double(i) / double(n);
        double hz = base + 90 * std::sin(kTwoPi * wobbles * t) + 40 * std::sin(kTwoPi * 3 * wobbles * t);
        phase += hz / kSampleRate;
        double w = kTwoPi * phase;
        out[std::size_t(i)] = float(0.6 * std::sin(w) + 0.2 * std::sin(2 * w) + 0.1 * std::sin(3 * w));
    }
    Buffer hiss = silence(n);
    for (auto& v : hiss) v = float(rng.bipolar());
    circularBandpass(hiss, 2400, 1.5);
    mixAt(out, hiss, 0, 0.5, true);
    normalise(out, 0.6);
    return out;
}

}  // namespace synth
