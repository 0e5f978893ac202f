// Sound synthesis (FM bells, pads, clicks) and the WAV writer.
#include "tools/gen/wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Builds short sounds by adding bells and pads into a buffer of doubles, then turns the buffer
// into a WAV file. A recipe calls makeSound to size and clear the buffer, layers voices that reach
// it through addSample, and ends with finishSound, which sets the loudness of the whole mix.
// Voices may therefore overlap and exceed 1 before that last step.
constexpr double twoPi = 6.283185307179586;

// Samples past the end are dropped, so a voice may outlast the buffer. In stereo the squares of
// the two gains add up to 1, which keeps the power even across the pan: 0 gives 0.707 on both
// sides. A pan outside -1..1 would take the root of a negative number.
void addSample(SoundBuffer* sound, size_t i, double value, double pan) {
  if (i >= sound->left.size()) return;
  if (sound->channels == 1) {
    sound->left[i] += value;
    return;
  }
  sound->left[i] += value * std::sqrt(0.5 * (1.0 - pan));
  sound->right[i] += value * std::sqrt(0.5 * (1.0 + pan));
}

// Low byte first, as WAV needs whatever the machine's own byte order.
void put16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value & 0xFF));
  out->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>* out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

void putTag(std::vector<uint8_t>* out, const char* tag) {
  out->insert(out->end(), tag, tag + 4);
}

}  // namespace

void makeSound(SoundBuffer* sound, int32_t rate, int32_t channels, double seconds) {
  sound->rate = rate;
  sound->channels = channels;
  // The fraction of a frame is cut off: 0.09 s at 11025 gives 992 frames.
  const size_t count = static_cast<size_t>(seconds * rate);
  sound->left.assign(count, 0.0);
  sound->right.assign(channels == 2 ? count : 0, 0.0);
}

void addBell(SoundBuffer* sound, double start, double frequency, double ratio, double index,
             double decay, double amplitude, double pan) {
  const double rate = sound->rate;
  const size_t first = static_cast<size_t>(start * rate);
  const double attack = 0.004;
  for (size_t i = first; i < sound->left.size(); ++i) {
    const double t = static_cast<double>(i - first) / rate;
    const double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
    // The envelope is 0 at the first sample, so without the attack test the bell would stop at
    // once. Later it falls below 1e-4 after about 9.2 decays, unless the buffer ends first.
    if (t > attack && envelope < 1e-4) break;
    // The modulation dies away faster than the loudness, so the strike is bright and the tail
    // close to a pure sine.
    const double modulator =
        index * std::exp(-t / (decay * 0.6)) * std::sin(twoPi * frequency * ratio * t);
    addSample(sound, i, amplitude * envelope * std::sin(twoPi * frequency * t + modulator), pan);
  }
}

void addPad(SoundBuffer* sound, double start, double length, double frequency, double amplitude,
            double pan) {
  const double rate = sound->rate;
  const size_t first = static_cast<size_t>(start * rate);
  const size_t count = static_cast<size_t>(length * rate);
  for (size_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / rate;
    const double phase = t / length;
    // Squared below, this swell starts at 0, reaches half at a quarter of the length and 1 in the
    // middle.
    const double envelope = std::sin(3.141592653589793 * phase);
    const double tremolo = 1.0 + 0.15 * std::sin(twoPi * 3.0 * t);
    const double value = std::sin(twoPi * frequency * t) +
                         0.6 * std::sin(twoPi * frequency * 1.004 * t + 0.5) +
                         0.25 * std::sin(twoPi * frequency * 2.0 * t);
    // 1.85 is the sum of the three sine weights (1 + 0.6 + 0.25), so only the tremolo can lift a
    // pad above its amplitude, by at most 15%.
    addSample(sound, first + k, amplitude * envelope * envelope * tremolo * value / 1.85, pan);
  }
}

void finishSound(SoundBuffer* sound, double peak, double fadeSeconds) {
  // The tiny floor keeps a silent buffer from dividing by zero. Both channels share one scale, so
  // the panning survives.
  double highest = 1e-9;
  for (double v : sound->left) highest = std::max(highest, std::fabs(v));
  for (double v : sound->right) highest = std::max(highest, std::fabs(v));
  const double scale = peak / highest;
  const size_t count = sound->left.size();
  // At least one frame, so the divisions below are valid and the first and last samples always
  // become 0.
  const size_t fade = std::max<size_t>(1, static_cast<size_t>(fadeSeconds * sound->rate));
  for (size_t i = 0; i < count; ++i) {
    double gain = scale;
    if (i < fade) gain *= static_cast<double>(i) / static_cast<double>(fade);
    if (count - 1 - i < fade)
      gain *= static_cast<double>(count - 1 - i) / static_cast<double>(fade);
    sound->left[i] *= gain;
    if (sound->channels == 2) sound->right[i] *= gain;
  }
}

bool writeWaveFile(const std::string& path, const SoundBuffer& sound) {
  const uint32_t frames = static_cast<uint32_t>(sound.left.size());
  const uint32_t blockAlign = static_cast<uint32_t>(sound.channels) * 2;
  const uint32_t dataBytes = frames * blockAlign;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(&out, "RIFF");
  // Counts what follows this field: 36 more header bytes and the samples.
  put32(&out, 36 + dataBytes);
  putTag(&out, "WAVE");
  putTag(&out, "fmt ");
  put32(&out, 16);
  put16(&out, 1);  // PCM
  put16(&out, static_cast<uint32_t>(sound.channels));
  put32(&out, static_cast<uint32_t>(sound.rate));
  // Bytes per second: 22050 frames of 4 bytes give 88200 in stereo.
  put32(&out, static_cast<uint32_t>(sound.rate) * blockAlign);
  put16(&out, blockAlign);
  put16(&out, 16);
  putTag(&out, "data");
  put32(&out, dataBytes);
  for (uint32_t i = 0; i < frames; ++i) {
    for (int32_t c = 0; c < sound.channels; ++c) {
      const double v = c == 0 ? sound.left[i] : sound.right[i];
      // Clamping first keeps loud samples from wrapping around in 16 bits; -1 becomes -32767.
      const long sample = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
      put16(&out, static_cast<uint32_t>(static_cast<int16_t>(sample)) & 0xFFFF);
    }
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may be lost there.
  return std::fclose(file) == 0 && written;
}

void makeLogoChime(SoundBuffer* sound) {
  // A rising major arpeggio of bells moving from left to right, 22 kHz stereo.
  makeSound(sound, 22050, 2, 2.2);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  // Starts run from 0.02 to 0.5 s and pans from -0.6 to 0.6, so the notes ring over each other.
  for (int32_t i = 0; i < 4; ++i)
    addBell(sound, 0.02 + 0.16 * i, notes[i], 3.5, 1.6, 0.45, 0.5, -0.6 + 0.4 * i);
  addBell(sound, 0.7, 1046.5 / 2.0, 2.0, 1.0, 0.7, 0.35, 0.0);
  finishSound(sound, 0.7, 0.02);
}

void makeKeyClick(SoundBuffer* sound) {
  // A short wooden tick: a high FM blip with a fast decay.
  makeSound(sound, 11025, 1, 0.09);
  addBell(sound, 0.0, 1318.5, 1.41, 2.5, 0.018, 0.8, 0.0);
  addBell(sound, 0.0, 659.25, 2.0, 0.8, 0.03, 0.4, 0.0);
  finishSound(sound, 0.6, 0.004);
}

void makeTitleHum(SoundBuffer* sound) {
  // A calm chord that swells and fades, so that starting it again leaves no seam.
  makeSound(sound, 11025, 1, 3.0);
  // The pads span the whole buffer, so their own swell brings them to silence at both ends.
  addPad(sound, 0.0, 3.0, 220.0, 0.5, 0.0);
  addPad(sound, 0.0, 3.0, 277.18, 0.35, 0.0);
  addPad(sound, 0.0, 3.0, 329.63, 0.35, 0.0);
  addBell(sound, 0.4, 880.0, 3.01, 0.8, 0.5, 0.12, 0.0);
  // This bell still has about 6% of its level when the buffer ends; the closing fade takes it to
  // 0.
  addBell(sound, 1.6, 1108.7, 3.01, 0.8, 0.5, 0.1, 0.0);
  finishSound(sound, 0.45, 0.05);
}

void makeEndingBells(SoundBuffer* sound) {
  // A slow falling line of soft bells over a low drone.
  makeSound(sound, 11025, 1, 3.2);
  addPad(sound, 0.0, 3.2, 130.81, 0.35, 0.0);
  const double notes[] = {783.99, 659.25, 587.33, 523.25};
  for (int32_t i = 0; i < 4; ++i) addBell(sound, 0.1 + 0.6 * i, notes[i], 2.0, 1.2, 0.6, 0.4, 0.0);
  finishSound(sound, 0.55, 0.04);
}
