/*
 * Composes and renders a piece of music from a length, a style and a seed. Style 2 becomes slow
 * pads with random bells; other styles become a chip tune with bass, arpeggio, drums and a melody.
 * Both turn scale degrees into notes and add them, through one note renderer, into separate layers
 * of equal length, which are then echoed, summed and low-passed. One random generator runs through
 * each piece, so the order of draws is part of the result. The finished mix is scaled to its peak,
 * then faded at both ends.
 */
#include <algorithm>
#include <vector>

#include "voices.h"

namespace synth {
namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Rounds down where plain division rounds towards zero: -1 over 7 gives -1, not 0. Without that, a
// negative degree would index before the start of kMajor.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Pitch of a degree of the major scale on `root`, degrees running on through the octaves.
int scaleNote(int root, int degree) {
    // Degree 9 on root 60 is octave 1, step 2: 60 + 12 + 4 = 76.
    int octave = floorDiv(degree, 7);
    return root + 12 * octave + kMajor[degree - 7 * octave];
}

enum class Wave { Pulse, Triangle, Bell, Pad };

// Filled by position in the styles below, so the field order matters. Times are in seconds,
// sustain is a level, and duty is read only by the Pulse wave.
struct Voice {
    Wave wave = Wave::Pulse;
    double duty = 0.5;
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.05;
    double vibratoDepth = 0, vibratoHz = 5.5, vibratoDelay = 0.2;  // semitones, Hz, seconds
};

struct Note {
    double start = 0, length = 0;  // seconds
    int midi = 60;
    double velocity = 1;
};

// Gain at time `t` of a note held for `held` seconds. The release falls in a straight line from
// whatever level the note had reached, so a note let go during its decay does not jump. A bell in
// the ambient piece is held 0.333 s, has decayed to about 0.63 by then, and reaches zero 0.4 s
// later.
double envelope(double t, double held, const Voice& v) {
    auto level = [&](double u) {
        if (u < v.attack) return u / v.attack;
        if (u < v.attack + v.decay) return 1 - (1 - v.sustain) * (u - v.attack) / v.decay;
        return v.sustain;
    };
    if (t <= held) return level(t);
    return level(held) * std::max(0.0, 1 - (t - held) / v.release);
}

// Adds one note to `dst`, so notes can overlap. It runs past the note's length by the release
// time, and whatever falls beyond the buffer's end is dropped. Only the end is checked: a start
// must not be negative.
void render(Buffer& dst, const Note& n, const Voice& v) {
    const long from = framesFor(n.start), frames = framesFor(n.length + v.release);
    // Phase is accumulated step by step because vibrato changes the frequency during the note;
    // time multiplied by the current frequency would make the wave jump.
    double cycles = 0, cycles2 = 0;
    for (long i = 0; i < frames && from + i < long(dst.size()); ++i) {
        double t = double(i) / kSampleRate;
        double bend = t > v.vibratoDelay ? v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * (t - v.vibratoDelay)) : 0;
        double hz = midiToHz(n.midi + bend), dt = hz / kSampleRate;
        double ph = cycles - std::floor(cycles), s = 0;
        switch (v.wave) {
            case Wave::Pulse: s = pulseWave(ph, dt, v.duty); break;
            case Wave::Triangle: s = triangleWave(ph); break;
            case Wave::Bell:
                // The upper partials are not whole multiples of the base, so they use the
                // unwrapped cycle count; the wrapped phase would break them at each cycle. They
                // also fade sooner, leaving the plain tone.
                s = std::sin(kTwoPi * cycles) + 0.5 * std::exp(-t / 0.25) * std::sin(kTwoPi * 2.76 * cycles) +
                    0.25 * std::exp(-t / 0.08) * std::sin(kTwoPi * 5.4 * cycles);
                break;
            case Wave::Pad: {
                // Two slightly detuned triangles drift against each other, which gives the pad its breath.
                double ph2 = cycles2 - std::floor(cycles2);
                s = 0.5 * (triangleWave(ph) + triangleWave(ph2));
                cycles2 += dt * 1.004;
                break;
            }
        }
        cycles += dt;
        dst[std::size_t(from + i)] += float(s * envelope(t, n.length, v) * n.velocity);
    }
}

void kick(Buffer& dst, double at, double gain) {
    const long from = framesFor(at);
    double cycles = 0;
    for (long i = 0; i < framesFor(0.35) && from + i < long(dst.size()); ++i) {
        double t = double(i) / kSampleRate;
        // The pitch drops from 125 Hz towards 45 Hz, passing about 74 Hz after 0.03 s.
        cycles += (45 + 80 * std::exp(-t / 0.03)) / kSampleRate;
        double env = std::exp(-t / 0.12) * std::min(1.0, t / 0.001);
        dst[std::size_t(from + i)] += float(gain * env * std::sin(kTwoPi * cycles));
    }
}

void snare(Buffer& dst, Rng& rng, double at, double gain) {
    const long from = framesFor(at);
    double prev = 0;
    for (long i = 0; i < framesFor(0.25) && from + i < long(dst.size()); ++i) {
        double t = double(i) / kSampleRate, w = rng.bipolar();
        double noise = w - prev;  // a first difference tilts the noise up, away from the bass
        prev = w;
        double env = std::min(1.0, t / 0.001);
        double s = 0.6 * noise * std::exp(-t / 0.06) + 0.5 * std::sin(kTwoPi * 185 * t) * std::exp(-t / 0.04);
        dst[std::size_t(from + i)] += float(gain * env * s);
    }
}

void hat(Buffer& dst, Rng& rng, double at, double gain, double decay) {
    const long from = framesFor(at);
    double p1 = 0, p2 = 0;
    for (long i = 0; i < framesFor(decay * 6) && from + i < long(dst.size()); ++i) {
        double t = double(i) / kSampleRate, w = rng.bipolar();
        double s = w - 2 * p1 + p2;  // second difference: only the hiss is left
        p2 = p1;
        p1 = w;
        // The second difference of values within 1 can reach 4, so 0.25 brings it back to that
        // range.
        dst[std::size_t(from + i)] += float(gain * 0.25 * s * std::exp(-t / decay) * std::min(1.0, t / 0.0005));
    }
}

// Feedback echo mixed into the dry signal.
void echo(Buffer& x, double delaySeconds, double feedback, double mix) {
    // At least one frame, so each wet sample reads one already computed.
    const long d = std::max(1L, framesFor(delaySeconds));
    Buffer wet(x.size());
    // Repeats feed back through the wet buffer while the dry one stays unchanged. With feedback
    // and mix both 0.3, they come back at 0.3, 0.09, 0.027 and so on. The buffer does not grow, so
    // repeats past its end are lost.
    for (long i = d; i < long(x.size()); ++i)
        wet[std::size_t(i)] = x[std::size_t(i - d)] + float(feedback) * wet[std::size_t(i - d)];
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += float(mix) * wet[i];
}

// A single pass from a zero state, unlike the circular filters: the end of the piece must not
// colour its start.
void lowpass(Buffer& x, double cutoffHz) {
    const double a = onePole(cutoffHz);
    double y = 0;
    for (float& s : x) s = float(y += a * (s - y));
}

struct Style {
    double bpm;
    int root;
    std::vector<int> chords;  // scale degree of each bar's triad
    Voice lead, arp, bass;
    bool drums;
};

Style styleFor(int style) {
    Style s;
    if (style == 0) {
        s = {112, 60, {0, 4, 5, 3}, {}, {}, {}, true};  // I V vi IV, bright
        s.lead = {Wave::Pulse, 0.5, 0.004, 0.12, 0.55, 0.06, 0.18, 5.5, 0.18};
        s.arp = {Wave::Pulse, 0.25, 0.002, 0.08, 0.2, 0.03};
    } else {
        s = {88, 65, {5, 3, 0, 4}, {}, {}, {}, true};  // vi IV I V, gentler
        s.lead = {Wave::Triangle, 0.5, 0.01, 0.2, 0.7, 0.12, 0.22, 5.0, 0.25};
        s.arp = {Wave::Pulse, 0.125, 0.003, 0.1, 0.15, 0.04};
    }
    s.bass = {Wave::Triangle, 0.5, 0.004, 0.15, 0.8, 0.04};
    return s;
}

// Notes of one bar's melody: a rhythm from a small book, pitches walking the scale, each bar
// opening on a tone of its chord so the tune sits on the harmony.
void melodyBar(Rng& rng, int chordDegree, int& degree, bool closing, std::vector<std::pair<int, int>>& out) {
    // Lengths are in eighths, and each row must add up to 8 to fill the bar.
    static const std::vector<std::vector<int>> rhythms = {
        {2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {1, 1, 2, 1, 1, 2}, {4, 2, 2}, {2, 2, 4}, {3, 3, 2}};
    // A closing bar picks one of the two rows {2, 2, 4} and {4, 2, 2}.
    const auto& r = closing ? rhythms[std::size_t(rng.below(2) ? 5 : 4)] : rhythms[std::size_t(rng.below(int(rhythms.size())))];
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (i == 0 || (closing && i + 1 == r.size())) {
            // Nearest chord tone to where the tune is.
            int best = degree, bestDist = 99;
            for (int oct = 0; oct <= 2; ++oct)
                for (int k : {0, 2, 4}) {
                    int d = chordDegree + k + 7 * oct;
                    // Keeps the tune between the octave above the root and the third above the
                    // next octave, the same limits as the clamp below.
                    if (d < 7 || d > 16) continue;
                    // A closing bar favours the chord's root. From degree 9 over chord 4, degree 8
                    // is nearest but scores 1 + 2 = 3, so the root at 11 wins with 2. Equal scores
                    // keep the lower tone.
                    int dist = std::abs(d - degree) + (closing && k != 0 ? 2 : 0);
                    if (dist < bestDist) bestDist = dist, best = d;
                }
            degree = best;
        } else {
            static const int steps[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3};
            degree = std::clamp(degree + steps[rng.below(9)], 7, 16);
        }
        out.emplace_back(degree, r[i]);
    }
}

using Phrase = std::vector<std::vector<std::pair<int, int>>>;  // per bar: (degree, eighths)

// `degree` carries the tune's position from bar to bar and on into the next phrase.
Phrase makePhrase(Rng& rng, const std::vector<int>& chords, int& degree) {
    Phrase p(4);
    for (int b = 0; b < 4; ++b) melodyBar(rng, chords[std::size_t(b) % chords.size()], degree, b == 3, p[std::size_t(b)]);
    return p;
}

Buffer chipTune(double seconds, int style, unsigned seed) {
    Rng rng(seed);
    Style s = styleFor(style);
    const double beat = 60 / s.bpm, bar = 4 * beat, eighth = beat / 2;
    // Rounded up plus one spare bar, so the music covers the whole length; the renderers cut off
    // the excess.
    const int bars = int(std::ceil(seconds / bar)) + 1;
    const long n = framesFor(seconds);
    Buffer lead = silence(n), backing = silence(n), drums = silence(n);

    int degree = 9;
    // The phrases are drawn before any drum noise, so changing the drums leaves the melody of a
    // given seed alone.
    Phrase a = makePhrase(rng, s.chords, degree);
    Phrase a2 = a;
    a2[3].clear();
    // The second phrase repeats the first with a newly drawn last bar, continuing from where the
    // first ended.
    melodyBar(rng, s.chords[3 % s.chords.size()], degree, true, a2[3]);
    Phrase b = makePhrase(rng, s.chords, degree);
    const Phrase* form[4] = {&a, &a2, &b, &a};

    for (int barIndex = 0; barIndex < bars; ++barIndex) {
        const double t0 = barIndex * bar;
        const int chord = s.chords[std::size_t(barIndex) % s.chords.size()];
        // Bass: root, root, fifth, octave.
        const int bassNotes[4] = {scaleNote(s.root - 24, chord), scaleNote(s.root - 24, chord),
                                  scaleNote(s.root - 24, chord + 4), scaleNote(s.root - 12, chord)};
        for (int q = 0; q < 4; ++q) render(backing, {t0 + q * beat, beat * 0.8, bassNotes[q], 0.55}, s.bass);
        // Arpeggio in sixteenths over the chord.
        for (int k = 0; k < 16; ++k) {
            static const int order[4] = {0, 2, 4, 7};
            int d = chord + order[k % 4];
            render(backing, {t0 + k * beat / 4, beat / 4 * 0.7, scaleNote(s.root, d), 0.16}, s.arp);
        }
        if (s.drums) {
            kick(drums, t0, 0.8);
            kick(drums, t0 + 2 * beat, 0.7);
            if (barIndex >= 2) {
                snare(drums, rng, t0 + beat, 0.35);
                snare(drums, rng, t0 + 3 * beat, 0.35);
            }
            for (int k = 0; k < 8; ++k) hat(drums, rng, t0 + k * eighth, k % 2 ? 0.25 : 0.4, 0.02);
        }
        // The tune comes in after one turn of the chords.
        if (barIndex >= 4) {
            // Bar 9 gives 5, the second bar of `a2`. The four-bar intro equals one turn of the
            // chords, so each phrase bar still falls on the chord it was written for.
            int inForm = (barIndex - 4) % 16;
            const auto& notes = (*form[inForm / 4])[std::size_t(inForm % 4)];
            double t = t0;
            for (auto [d, eighths] : notes) {
                // Sounding for 90% of its slot separates repeated notes, while the time moves on
                // by the full slot.
                render(lead, {t, eighths * eighth * 0.9, scaleNote(s.root, d), 0.4}, s.lead);
                t += eighths * eighth;
            }
        }
    }
    echo(lead, 3 * eighth, 0.3, 0.3);
    Buffer out = silence(n);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = lead[i] + backing[i] + 0.8f * drums[i];
    lowpass(out, 9000);
    return out;
}

Buffer ambient(double seconds, unsigned seed) {
    Rng rng(seed);
    const double beat = 60.0 / 72, bar = 4 * beat;
    const int root = 62;
    const int chords[4] = {0, 2, 3, 4};  // I iii IV V
    const int bars = int(std::ceil(seconds / bar)) + 1;
    const long n = framesFor(seconds);
    Buffer pad = silence(n), bells = silence(n);
    // The release outlasts the bar: a pad is held 3.17 s of a 3.33 s bar and fades for 1.4 s more,
    // blending into the next chord.
    const Voice padVoice{Wave::Pad, 0.5, 0.9, 0.5, 0.8, 1.4};
    const Voice bellVoice{Wave::Bell, 0.5, 0.002, 0.9, 0.0, 0.4};
    const Voice lowVoice{Wave::Triangle, 0.5, 0.4, 0.5, 0.7, 1.2};
    for (int b = 0; b < bars; ++b) {
        const double t0 = b * bar;
        const int chord = chords[b % 4];
        for (int k : {0, 2, 4, 7}) render(pad, {t0, bar * 0.95, scaleNote(root - 12, chord + k), 0.16}, padVoice);
        render(pad, {t0, bar * 0.9, scaleNote(root - 24, chord), 0.3}, lowVoice);
        // Sparse bells on chord tones, a little less predictable than the pads.
        for (int k = 0; k < 8; ++k) {
            // Even eighths ring with a chance of 0.55 and odd ones 0.25, about three bells a bar.
            if (rng.uniform() > (k % 2 ? 0.25 : 0.55)) continue;
            static const int tones[3] = {0, 2, 4};
            int d = chord + tones[rng.below(3)] + 7 * (1 + rng.below(2));
            render(bells, {t0 + k * beat / 2, beat * 0.4, scaleNote(root, d), 0.22}, bellVoice);
        }
    }
    echo(bells, 0.75 * beat, 0.45, 0.5);
    // Runs on the output of the first echo, so its repeats are repeated too.
    echo(bells, 1.25 * beat, 0.3, 0.3);
    Buffer out = silence(n);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = pad[i] + bells[i];
    echo(out, 0.37, 0.35, 0.25);
    lowpass(out, 6000);
    return out;
}

}  // namespace

Buffer music(double seconds, int style, unsigned seed) {
    Buffer out = style == 2 ? ambient(seconds, seed) : chipTune(seconds, style, seed);
    // The summed layers have no fixed peak, so scaling comes last but for the fades. The closing
    // fade is a quarter of the piece, at most 3 s: 2 s for an 8 s clip.
    normalise(out, 0.8);
    fadeEdges(out, 0.02, std::min(3.0, seconds / 4));
    return out;
}

}  // namespace synth
