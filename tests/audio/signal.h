// Measurements on sample buffers shared by the audio tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace sig {

inline std::vector<float> slice(const std::vector<float> &x, std::size_t from, std::size_t count) {
    return std::vector<float>(x.begin() + from, x.begin() + from + count);
}

inline double rms(const std::vector<float> &x, std::size_t from, std::size_t count) {
    double e = 0;
    for (std::size_t i = from; i < from + count; i++) e += double(x[i]) * x[i];
    return std::sqrt(e / count);
}

inline double peak(const std::vector<float> &x, std::size_t from, std::size_t count) {
    double p = 0;
    for (std::size_t i = from; i < from + count; i++) p = std::fmax(p, std::fabs(x[i]));
    return p;
}

inline std::vector<double> hann(const std::vector<float> &x) {
    const double pi = 3.14159265358979323846;
    std::vector<double> w(x.size());
    for (std::size_t i = 0; i < x.size(); i++) w[i] = x[i] * (0.5 - 0.5 * std::cos(2 * pi * i / (x.size() - 1)));
    return w;
}

// Power of an already windowed buffer at `hz` (Goertzel), sampled at `rate`.
inline double goertzel(const std::vector<double> &w, double hz, double rate) {
    const double pi = 3.14159265358979323846;
    double c = 2 * std::cos(2 * pi * hz / rate), s1 = 0, s2 = 0;
    for (double v : w) {
        double s = v + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// Power of x at `hz` through a Hann window.
inline double power(const std::vector<float> &x, double hz, double rate) { return goertzel(hann(x), hz, rate); }

// Power through a Hann window at lo, lo + step, ... up to hi Hz.
inline std::vector<double> spectrum(const std::vector<float> &x, double lo, double hi, double step, double rate) {
    std::vector<double> w = hann(x), p;
    for (double f = lo; f <= hi + 1e-9; f += step) p.push_back(goertzel(w, f, rate));
    return p;
}

// The frequency with the most power between lo and hi Hz, searched in `step` Hz.
inline double strongestFrequency(const std::vector<float> &x, double lo, double hi, double step, double rate) {
    std::vector<double> p = spectrum(x, lo, hi, step, rate);
    std::size_t best = 0;
    for (std::size_t i = 1; i < p.size(); i++)
        if (p[i] > p[best]) best = i;
    return lo + best * step;
}

// Normalised autocorrelation of x at `lag`.
inline double autocorr(const std::vector<float> &x, std::size_t lag) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i + lag < x.size(); i++) {
        xy += double(x[i]) * x[i + lag];
        xx += double(x[i]) * x[i];
        yy += double(x[i + lag]) * x[i + lag];
    }
    return xy / std::sqrt(xx * yy);
}

// The shortest lag in [lo, hi] at which x repeats (a local autocorrelation maximum above
// `threshold`), or 0 when there is none.
inline std::size_t repeatLag(const std::vector<float> &x, std::size_t lo, std::size_t hi, double threshold) {
    double prev = autocorr(x, lo - 1), cur = autocorr(x, lo);
    for (std::size_t lag = lo; lag < hi; lag++) {
        double next = autocorr(x, lag + 1);
        if (cur > threshold && cur >= prev && cur >= next) return lag;
        prev = cur;
        cur = next;
    }
    return 0;
}

}  // namespace sig
