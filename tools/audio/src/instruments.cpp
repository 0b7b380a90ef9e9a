/*
 * Turns a note, or a percussion or noise sound, into a fresh mono buffer of floats. RenderNote
 * converts the MIDI pitch to hertz and hands it to one synthesis routine per instrument. Most of
 * those shape their oscillators with Envelope, which also fixes the buffer length so that the
 * release fits, while Marimba and Pluck carry their own decay and cap their length. Nothing
 * carries over between calls except the pad's wavetable, which is built once. Noise comes from a
 * generator seeded per call, so equal arguments repeat the same sound.
 */
#include "instruments.h"

#include <algorithm>

namespace audiosynth {
namespace {

// Attack, exponential decay towards a sustain level, and an exponential release after the key is
// let go; the note lasts until the release has fallen by 60 dB.
struct Envelope {
  double attack, decay, sustain, release;

  // The factor is about ln 1000, since exp(-6.9) is roughly 0.001, or -60 dB. A release of 0.35 s
  // therefore adds about 2.4 s to the held time.
  double total(double held) const { return held + release * 6.9; }
  double At(double t, double held) const {
    auto level = [&](double u) {
      if (u < attack) return u / attack;
      return sustain + (1 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < held) return level(t);
    // The release starts from the level reached at `held`, not from 1 or `sustain`, so a key let
    // go during the attack fades from there without a jump.
    return level(held) * std::exp(-(t - held) / release);
  }
};

// Two-operator FM: a sine carrier whose phase is modulated by a sine at ratio x the frequency,
// the modulation index falling from `index` to `indexEnd` with time constant `indexDecay`.
std::vector<float> Fm(double hz, double held, const Envelope& env, double ratio, double index,
                      double indexEnd, double indexDecay, double velocity) {
  std::vector<float> out(Samples(env.total(held)));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double idx = indexEnd + (index - indexEnd) * std::exp(-t / indexDecay);
    // Velocity scales only the modulation depth, so a softer FM note is duller but has the same
    // envelope level; callers control volume through their mixing gain.
    const double mod = idx * velocity * std::sin(kTwoPi * hz * ratio * t);
    out[i] = float(env.At(t, held) * std::sin(kTwoPi * hz * t + mod));
  }
  return out;
}

void AddInto(std::vector<float>& into, const std::vector<float>& what, float gain) {
  // Growing first keeps the tail of the longer signal; resize fills the new samples with zeros, so
  // adding onto them is sound.
  if (what.size() > into.size()) into.resize(what.size());
  for (size_t i = 0; i < what.size(); ++i) into[i] += what[i] * gain;
}

// A one-pole low-pass, to take the edge off bright signals.
void LowPass(std::vector<float>& signal, double cutoffHz) {
  // For a positive cutoff this lies between 0 and 1: each output moves that fraction of the way
  // towards the input, so a higher cutoff follows it faster.
  const double a = 1 - std::exp(-kTwoPi * cutoffHz / kRate);
  double y = 0;
  for (float& s : signal) s = float(y += a * (s - y));
}

std::vector<float> EPiano(double hz, double held, double velocity) {
  const Envelope body{0.004, 1.4, 0.0, 0.35};
  auto out = Fm(hz, held, body, 1.0, 1.6, 0.25, 0.6, velocity);
  // The tine: a high, quickly fading partial that gives the attack its shimmer.
  const Envelope tine{0.002, 0.12, 0.0, 0.05};
  // The cap on `held` limits this layer to 0.3 + 0.05 * 6.9, about 0.65 s, however long the key is
  // down.
  AddInto(out, Fm(hz, std::min(held, 0.3), tine, 14.0, 0.8, 0.0, 0.1, velocity), 0.12f);
  return out;
}

std::vector<float> Bell(double hz, double held, double velocity) {
  const Envelope env{0.002, 0.9, 0.0, 0.6};
  // A modulator at 3.5 times the carrier puts sidebands at non-integer multiples such as 2.5 and
  // 4.5, which gives the metallic colour.
  auto out = Fm(hz, held, env, 3.5, 1.4, 0.1, 0.25, velocity);
  AddInto(out, Fm(hz * 2, held, {0.002, 0.4, 0.0, 0.3}, 1.0, 0.3, 0.0, 0.2, velocity), 0.2f);
  return out;
}

std::vector<float> Marimba(double hz, double held, double velocity) {
  // The held time changes only the length, never the decay: 0.4 s gives 1.0 s of sound, and
  // anything from 0.6 s up gives 1.2 s.
  const double length = std::min(held, 0.6) + 0.6;
  std::vector<float> out(Samples(length));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double attack = std::min(1.0, t / 0.002);
    out[i] = float(velocity * attack *
                   (std::exp(-t / 0.32) * std::sin(kTwoPi * hz * t) +
                    0.25 * std::exp(-t / 0.05) * std::sin(kTwoPi * hz * 3.93 * t) +
                    0.08 * std::exp(-t / 0.02) * std::sin(kTwoPi * hz * 9.2 * t)));
  }
  return out;
}

std::vector<float> Flute(double hz, double held, double velocity, uint64_t seed) {
  const Envelope env{0.07, 0.4, 0.75, 0.18};
  Random random(seed);
  std::vector<float> out(Samples(env.total(held)));
  double phase = 0, breath = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // Vibrato that sets in after a quarter of a second.
    const double depth = 0.004 * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
    // The phase is summed step by step because the pitch varies; multiplying a changing frequency
    // by t would make the vibrato swing wider as the note goes on. Full depth is 0.4 %, about 7
    // cents.
    phase += kTwoPi * hz * (1 + depth * std::sin(kTwoPi * 5.2 * t)) / kRate;
    // This smooths the white noise into a soft rumble, and `breath` carries the filter state from
    // sample to sample.
    breath += 0.05 * (random.Noise() - breath);
    const double tone = std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.06 * std::sin(3 * phase);
    out[i] = float(env.At(t, held) * (tone + 0.25 * breath) * (0.7 + 0.3 * velocity));
  }
  return out;
}

std::vector<float> Pluck(double hz, double held, double velocity, uint64_t seed) {
  // Karplus-Strong: a burst of soft noise circulating in a delay line with an averaging filter.
  Random random(seed);
  // The delay length sets the pitch, rounded to whole samples. At least two slots are needed so
  // that the averaging below has two different neighbours.
  const size_t period = std::max<size_t>(2, size_t(std::lround(kRate / hz)));
  std::vector<double> line(period);
  double prev = 0;
  for (double& s : line) s = prev = 0.5 * prev + 0.5 * random.Noise();  // darker excitation
  const double length = std::min(held, 1.5) + 0.8;
  std::vector<float> out(Samples(length));
  const double damping = 0.996;
  size_t at = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t next = (at + 1) % period;
    const double s = line[at];
    // Each lap averages a slot with its neighbour, which is still from the previous lap except at
    // the wrap-around, so high partials die first; the damping factor adds a small loss at all
    // frequencies.
    line[at] = damping * 0.5 * (line[at] + line[next]);
    at = next;
    const double t = double(i) / kRate;
    // A key held for 0.5 s leaves 0.8 s of release, nearly seven time constants. One held for 3 s
    // never gets here, because the buffer ends at 2.3 s.
    const double release = t > held ? std::exp(-(t - held) / 0.12) : 1.0;
    out[i] = float(s * release * (0.6 + 0.4 * velocity));
  }
  LowPass(out, 3500);
  return out;
}

// One cycle of the pad's harmonics (1..5, falling off as 1/n^1.8), read by phase.
const std::vector<float>& PadWave() {
  static const std::vector<float> table = [] {
    // The extra point repeats the start of the cycle, so interpolation may read n + 1 when n is
    // 4095.
    std::vector<float> t(4096 + 1);
    for (size_t i = 0; i < t.size(); ++i) {
      double v = 0;
      for (int h = 1; h <= 5; ++h) v += std::sin(kTwoPi * h * double(i) / 4096) / std::pow(h, 1.8);
      t[i] = float(v);
    }
    return t;
  }();
  return table;
}

std::vector<float> Pad(double hz, double held, double velocity) {
  const Envelope env{0.7, 2.0, 0.8, 1.0};
  const auto& wave = PadWave();
  std::vector<float> out(Samples(env.total(held)));
  // Three voices a few cents apart, starting at different phases, beat gently against each other.
  double phase[3] = {0.0, 0.33, 0.66};
  const double step[3] = {hz * 0.9965 / kRate, hz / kRate, hz * 1.0035 / kRate};
  double level = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // The envelope and slow tremolo are refreshed once per 32 samples to save work; index 0 passes
    // the test, so `level` is set before its first use.
    if (i % 32 == 0) level = env.At(t, held) * (1 + 0.08 * std::sin(kTwoPi * 0.3 * t));
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      const double x = phase[k] * 4096;
      const size_t n = size_t(x);
      v += wave[n] + (wave[n + 1] - wave[n]) * (x - double(n));
      phase[k] += step[k];
      // Phases count cycles and must stay below 1 to keep the table index in range. One
      // subtraction is enough while the frequency is below the sample rate.
      if (phase[k] >= 1) phase[k] -= 1;
    }
    out[i] = float(level * v * velocity / 3);
  }
  LowPass(out, 2200);
  return out;
}

std::vector<float> Bass(double hz, double held, double velocity) {
  const Envelope env{0.008, 0.5, 0.55, 0.12};
  std::vector<float> out(Samples(env.total(held)));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double p = kTwoPi * hz * t;
    out[i] = float(env.At(t, held) * velocity *
                   (std::sin(p) + 0.25 * std::sin(2 * p) + 0.06 * std::sin(3 * p)));
  }
  return out;
}

}  // namespace

// The result outlasts `seconds` by the instrument's tail. Only the flute and the pluck use `seed`.
std::vector<float> RenderNote(Instrument instrument, double midiNote, double seconds,
                              double velocity, uint64_t seed) {
  const double hz = MidiToHz(midiNote);
  switch (instrument) {
    case Instrument::EPiano:
      return EPiano(hz, seconds, velocity);
    case Instrument::Bell:
      return Bell(hz, seconds, velocity);
    case Instrument::Marimba:
      return Marimba(hz, seconds, velocity);
    case Instrument::Flute:
      return Flute(hz, seconds, velocity, seed);
    case Instrument::Pluck:
      return Pluck(hz, seconds, velocity, seed);
    case Instrument::Pad:
      return Pad(hz, seconds, velocity);
    case Instrument::Bass:
      return Bass(hz, seconds, velocity);
  }
  // Reached only for a value outside the enumeration, which yields an empty note.
  return {};
}

std::vector<float> SoftKick(double velocity) {
  std::vector<float> out(Samples(0.35));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // The pitch drops from 118 Hz towards 48 Hz, passing about 74 Hz after 0.03 s; summing the
    // phase keeps the sweep continuous.
    phase += kTwoPi * (48 + 70 * std::exp(-t / 0.03)) / kRate;
    out[i] = float(velocity * std::min(1.0, t / 0.003) * std::exp(-t / 0.12) * std::sin(phase));
  }
  return out;
}

std::vector<float> Shaker(double velocity, uint64_t seed) {
  auto out = NoiseSweep(0.09, 7000, 7000, 1.2, 0.012, seed);
  for (float& s : out) s *= float(velocity);
  return out;
}

std::vector<float> NoiseSweep(double seconds, double centreHz, double endHz, double q,
                              double attack, uint64_t seed) {
  // A state-variable band-pass filter on white noise; the envelope rises over `attack` and
  // falls as a raised cosine to the end.
  Random random(seed);
  std::vector<float> out(Samples(seconds));
  double low = 0, band = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // The centre moves by equal ratios, not equal steps: a sweep from 400 to 1600 Hz is at 800 Hz
    // halfway. Both ends must be above zero.
    const double hz = centreHz * std::pow(endHz / centreHz, t / seconds);
    // The cap holds `f` at 1 or below, since 2 * sin(pi / 6) is 1; larger coefficients can make
    // this kind of filter unstable.
    const double f = 2 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
    const double high = random.Noise() - low - band / q;
    band += f * high;
    // Uses the band value updated just above; the order is part of the filter's design.
    low += f * band;
    const double rise = std::min(1.0, t / attack);
    const double fall =
        t < attack ? 1.0 : 0.5 + 0.5 * std::cos(kPi * (t - attack) / (seconds - attack));
    out[i] = float(band * rise * fall);
  }
  return out;
}

}  // namespace audiosynth
