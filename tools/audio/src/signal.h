#pragma once
// Audio buffers and the small helpers every generator shares.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audiosynth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline size_t Samples(double seconds) { return size_t(std::lround(seconds * kRate)); }

// A stereo buffer. Mixing past the end either grows the buffer or, for a loop, wraps around to
// the start, so that notes and reverb that ring over the loop point sound at its beginning.
struct Stereo {
  std::vector<float> left, right;
  bool wrap = false;

  explicit Stereo(size_t frames = 0, bool loop = false) : left(frames), right(frames), wrap(loop) {}
  size_t size() const { return left.size(); }

  void Add(size_t at, float l, float r) {
    if (wrap) {
      at %= left.size();
    } else if (at >= left.size()) {
      left.resize(at + 1);
      right.resize(at + 1);
    }
    left[at] += l;
    right[at] += r;
  }
  // Mixes a mono signal at `start` with equal-power panning (-1 left .. 1 right).
  void Mix(const std::vector<float>& mono, size_t start, float gain, float pan) {
    const double angle = (pan + 1) * kPi / 4;
    const float l = gain * float(std::cos(angle)), r = gain * float(std::sin(angle));
    for (size_t i = 0; i < mono.size(); ++i) Add(start + i, mono[i] * l, mono[i] * r);
  }
  void Mix(const Stereo& other, size_t start, float gain) {
    for (size_t i = 0; i < other.size(); ++i)
      Add(start + i, other.left[i] * gain, other.right[i] * gain);
  }
};

// A small deterministic generator (the same sounds on every run and machine).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return uint32_t(state_ >> 33);
  }
  double Uniform() { return Next() / 2147483648.0; }  // 0..1 (Next gives 31 bits)
  int Below(int n) { return int(Next() % uint32_t(n)); }
  double Noise() { return Uniform() * 2 - 1; }  // -1..1

 private:
  uint64_t state_;
};

}  // namespace audiosynth
