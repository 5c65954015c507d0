/*
 * Edits sample buffers in place: filters for looping sounds, mixing one buffer into another, peak
 * scaling and edge fades. Each filter runs over the buffer twice and stores output only on the
 * second run, so the first still reads untouched input.
 */
#include "dsp.h"

#include <algorithm>

namespace synth {

void circularLowpass(Buffer& x, double cutoffHz) {
    const double a = onePole(cutoffHz);
    double y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (float& s : x) {
            y += a * (s - y);
            if (pass == 1) s = float(y);
        }
}

void circularHighpass(Buffer& x, double cutoffHz) {
    const double a = onePole(cutoffHz);
    double low = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (float& s : x) {
            low += a * (s - low);
            if (pass == 1) s = float(s - low);
        }
}

void circularBandpass(Buffer& x, double centreHz, double q) {
    // RBJ band-pass (constant 0 dB peak gain).
    const double w = kTwoPi * centreHz / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (float& s : x) {
            double in = s;
            double y = b0 * in + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = y;
            if (pass == 1) s = float(y);
        }
}

void mixAt(Buffer& dst, const Buffer& src, long at, double gain, bool wrap) {
    const long n = long(dst.size());
    if (n == 0) return;
    for (long i = 0; i < long(src.size()); ++i) {
        long j = at + i;
        // The second modulo handles negative positions, which C++ leaves negative: with n = 10, j
        // = -3 gives -3, then 7. A source longer than `dst` laps it and adds onto itself.
        if (wrap) j = ((j % n) + n) % n;
        else if (j < 0 || j >= n) continue;
        dst[std::size_t(j)] += float(src[std::size_t(i)] * gain);
    }
}

void normalise(Buffer& x, double peak) {
    float m = 0;
    for (float s : x) m = std::max(m, std::fabs(s));
    // A silent or empty buffer has no peak, and scaling it would divide by zero.
    if (m <= 0) return;
    const float g = float(peak / m);
    for (float& s : x) s *= g;
}

void fadeEdges(Buffer& x, double inSeconds, double outSeconds) {
    const long n = long(x.size());
    // Capped at the buffer length so a long fade cannot index outside it; a zero-length fade skips
    // its loop, and with it the division.
    const long in = std::min(n, framesFor(inSeconds)), out = std::min(n, framesFor(outSeconds));
    for (long i = 0; i < in; ++i) x[std::size_t(i)] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
    for (long i = 0; i < out; ++i)
        x[std::size_t(n - 1 - i)] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
}

}  // namespace synth
