// The Win32 backend's sound driver: our mixer fed to waveOut at 44100 Hz 16-bit stereo by a
// thread that mixes every buffer the device gives back.
#include <cstdio>

#include "platform/sound_device.h"
#include "platform/win32/win32_drivers.h"

namespace {

// One thread keeps the wave device supplied from a fixed set of buffers. openOutput prepares the
// headers, starts the thread and signals the event; from then on the device signals the same event
// whenever it finishes a buffer, and feedAudio mixes into each buffer that is no longer queued.
// closeOutput goes the other way round: the thread must have ended before the device, the headers
// and the event are released, because it uses all three.
DWORD WINAPI audioThread(LPVOID sound) {
  static_cast<Win32Sound*>(sound)->feedAudio();
  return 0;
}

}  // namespace

bool Win32Sound::openOutput() {
  if (waveOut_) return true;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = outputRate;
  format.wBitsPerSample = 16;
  // Two channels of two bytes make a frame of 4 bytes, so a second takes outputRate * 4 bytes.
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = outputRate * 4;
  // The event resets itself when a wait ends, and one wake may stand for several finished buffers;
  // feedAudio therefore looks at every header.
  audioEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const MMRESULT opened =
      audioEvent_ ? waveOutOpen(&waveOut_, WAVE_MAPPER, &format,
                                reinterpret_cast<DWORD_PTR>(audioEvent_), 0, CALLBACK_EVENT)
                  : MMSYSERR_NOMEM;
  if (opened != MMSYSERR_NOERROR) {
    std::fprintf(stderr, "aura-tactics: warning: cannot open the wave output (error %u)\n",
                 static_cast<unsigned>(opened));
    if (audioEvent_) CloseHandle(audioEvent_);
    audioEvent_ = nullptr;
    waveOut_ = nullptr;
    return false;
  }
  for (int32_t i = 0; i < bufferCount; i++) {
    headers_[i] = WAVEHDR{};
    headers_[i].lpData = reinterpret_cast<LPSTR>(samples_[i]);
    headers_[i].dwBufferLength = sizeof samples_[i];
    waveOutPrepareHeader(waveOut_, &headers_[i], sizeof headers_[i]);
  }
  audioRunning_ = true;
  audioThread_ = CreateThread(nullptr, 0, audioThread, this, 0, nullptr);
  if (!audioThread_) {
    audioRunning_ = false;
    closeDevice();
    return false;
  }
  // No header is queued yet, so the first pass fills all four buffers: 4096 frames, about 93 ms of
  // sound.
  SetEvent(audioEvent_);
  return true;
}

void Win32Sound::closeOutput() {
  if (!waveOut_) return;
  audioRunning_ = false;
  // Wakes the thread at once instead of letting it sit out its wait.
  SetEvent(audioEvent_);
  WaitForSingleObject(audioThread_, INFINITE);
  CloseHandle(audioThread_);
  audioThread_ = nullptr;
  closeDevice();
}

void Win32Sound::feedAudio() {
  while (audioRunning_) {
    WaitForSingleObject(audioEvent_, 100);
    for (int32_t i = 0; i < bufferCount && audioRunning_; i++) {
      if (headers_[i].dwFlags & WHDR_INQUEUE) continue;
      // The lock covers only the mixing, so whoever calls lockOutput never waits for the device.
      EnterCriticalSection(&audioLock_);
      mixSound(samples_[i], bufferFrames);
      LeaveCriticalSection(&audioLock_);
      waveOutWrite(waveOut_, &headers_[i], sizeof headers_[i]);
    }
  }
}

void Win32Sound::closeDevice() {
  // The reset hands back the buffers still queued; a header cannot be unprepared while the device
  // holds it.
  waveOutReset(waveOut_);
  for (int32_t i = 0; i < bufferCount; i++)
    waveOutUnprepareHeader(waveOut_, &headers_[i], sizeof headers_[i]);
  waveOutClose(waveOut_);
  waveOut_ = nullptr;
  CloseHandle(audioEvent_);
  audioEvent_ = nullptr;
}
