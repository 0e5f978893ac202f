// Synthesised sounds and the writer of PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundBuffer {
  int32_t rate = 11025;
  int32_t channels = 1;
  std::vector<double> left;   // samples in -1..1
  std::vector<double> right;  // used when channels is 2
};

void makeSound(SoundBuffer* sound, int32_t rate, int32_t channels, double seconds);
// An FM bell: a carrier modulated at ratio × frequency with a decaying index; pan -1..1.
void addBell(SoundBuffer* sound, double start, double frequency, double ratio, double index,
             double decay, double amplitude, double pan);
// A soft pad: two detuned sines with a slow swell and fall over its length.
void addPad(SoundBuffer* sound, double start, double length, double frequency, double amplitude,
            double pan);
// Scales to the peak, and fades the first and last milliseconds to silence.
void finishSound(SoundBuffer* sound, double peak, double fadeSeconds);
// Writes 16-bit PCM.
bool writeWaveFile(const std::string& path, const SoundBuffer& sound);

// The four sounds of the game.
void makeLogoChime(SoundBuffer* sound);
void makeKeyClick(SoundBuffer* sound);
void makeTitleHum(SoundBuffer* sound);
void makeEndingBells(SoundBuffer* sound);
