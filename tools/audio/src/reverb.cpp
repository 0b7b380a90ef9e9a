/*
 * Adds a room's ring to a stereo buffer. Each channel runs through eight combs side by side, whose
 * sum then passes four all-passes in turn, and the result is scaled and added to the dry samples.
 * The filters are built anew for each channel, so no state carries over between channels or calls.
 * Whether the buffer loops decides how long the room runs and which part of its output is kept.
 */
#include "reverb.h"

#include <array>

namespace audiosynth {
namespace {

// A delay line that feeds its output back through a low-pass. The slot at at_ holds what was
// stored `length` calls ago, so length must not be 0.
class Comb {
 public:
  explicit Comb(size_t length) : buffer_(length) {}
  float Process(float in, float feedback, float damping) {
    const float out = buffer_[at_];
    // Damping is the share of the previous value that stays: at 0.3 the new store_ is 70% of this
    // output and 30% of the last store_.
    store_ = out * (1 - damping) + store_ * damping;
    buffer_[at_] = in + store_ * feedback;
    at_ = (at_ + 1) % buffer_.size();
    return out;
  }

 private:
  std::vector<float> buffer_;
  size_t at_ = 0;
  float store_ = 0;
};

// Smears the sound in time without changing its overall level: a steady input of 1 settles at 2 in
// the buffer, and 2 - 1 gives 1 back.
class AllPass {
 public:
  explicit AllPass(size_t length) : buffer_(length) {}
  float Process(float in) {
    const float delayed = buffer_[at_];
    buffer_[at_] = in + delayed * 0.5f;
    at_ = (at_ + 1) % buffer_.size();
    return delayed - in;
  }

 private:
  std::vector<float> buffer_;
  size_t at_ = 0;
};

// Freeverb's delay lengths (at 44.1 kHz); the right channel is spread by 23 samples.
constexpr std::array<size_t, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<size_t, 4> kAllPasses = {556, 441, 341, 225};
constexpr size_t kSpread = 23;

std::vector<float> Room(const std::vector<float>& in, size_t frames, size_t spread,
                        const RoomSettings& room) {
  std::vector<Comb> combs;
  std::vector<AllPass> allPasses;
  for (size_t n : kCombs) combs.emplace_back(n + spread);
  for (size_t n : kAllPasses) allPasses.emplace_back(n + spread);
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    // Past the end of the input the filters are fed silence, which leaves only the tail. The small
    // factor offsets the feedback gain: at feedback 0.82 a steady input grows 1 / 0.18, about 5.6
    // times, in each comb, so eight combs give 44 times, brought down to about 0.67.
    const float x = i < in.size() ? in[i] * 0.015f : 0.0f;
    float sum = 0;
    for (Comb& c : combs) sum += c.Process(x, float(room.size), float(room.damping));
    for (AllPass& a : allPasses) sum = a.Process(sum);
    out[i] = sum;
  }
  return out;
}

}  // namespace

void AddReverb(Stereo& signal, const RoomSettings& room) {
  // A one-shot buffer grows by the tail, 132300 frames for 3 seconds, while a loop keeps its
  // length.
  const size_t frames = signal.size() + (signal.wrap ? 0 : Samples(room.tailSeconds));
  // A loop rings into its own beginning: run the room over two passes and keep the second,
  // which starts with the tail of the first.
  std::vector<float> left = signal.left, right = signal.right;
  if (signal.wrap) {
    left.insert(left.end(), signal.left.begin(), signal.left.end());
    right.insert(right.end(), signal.right.begin(), signal.right.end());
  }
  const size_t passFrames = signal.wrap ? 2 * signal.size() : frames;
  const auto wetLeft = Room(left, passFrames, 0, room);
  const auto wetRight = Room(right, passFrames, kSpread, room);
  const size_t offset = signal.wrap ? signal.size() : 0;
  const float wet = float(room.wet) * 3;
  Stereo out(signal.wrap ? signal.size() : frames, signal.wrap);
  for (size_t i = 0; i < out.size(); ++i) {
    const float dryL = i < signal.size() ? signal.left[i] : 0.0f;
    const float dryR = i < signal.size() ? signal.right[i] : 0.0f;
    out.left[i] = dryL + wet * wetLeft[i + offset];
    out.right[i] = dryR + wet * wetRight[i + offset];
  }
  signal = std::move(out);
}

}  // namespace audiosynth
