// Shared pieces of the fuzz targets: a private working directory, whole-file writes, a check that
// stops the run on a broken promise, and the per-input time limit.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/devices.h"
#include "platform/headless/headless.h"

namespace fuzzing {

// A failed promise of a reader: reported like a crash, so the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                  \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

// Enters a fresh directory of its own (in memory where the system has one) once per process, so
// the readers' relative file names never reach the project's files.
inline void enterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  std::string base = "/tmp";
  if (access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  if (const char* chosen = std::getenv("AURA_FUZZ_TMP")) base = chosen;
  std::string pattern = base + "/aura-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
    std::fprintf(stderr, "fuzz: cannot make a scratch directory under %s\n", base.c_str());
    std::abort();
  }
  static std::string made;
  made = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
}

// The headless display and sound devices, made once (the loaders draw and fill through them).
inline void ensureHeadlessDevices() {
  if (primarySurface) return;
  HeadlessOptions options;
  options.captureAudio = false;
  startHeadlessDevices(options);
}

inline void writeWholeFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  FUZZ_CHECK(file != nullptr);
  if (size > 0) FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  std::fclose(file);
}

// Times the reader's own work on one input (pause() and resume() leave out the harness's checks).
// With AURA_FUZZ_LIMIT_MS set, an input slower than that aborts (the replay of a finished corpus
// uses it); the slowest input is printed when the process ends.
class InputTimer {
 public:
  InputTimer() : start_(std::chrono::steady_clock::now()) {}
  ~InputTimer() {
    pause();
#ifndef AURA_FUZZ_REPLAY
    static bool registered = false;
    if (!registered) {
      registered = true;
      std::atexit([] {
        if (slowest() > 0) std::fprintf(stderr, "fuzz: slowest input %.2f ms\n", slowest());
      });
    }
#endif
    if (spent_ > slowest()) slowest() = spent_;
    static const char* limit = std::getenv("AURA_FUZZ_LIMIT_MS");
    if (limit && spent_ > std::atof(limit)) {
      std::fprintf(stderr, "fuzz: an input took %.2f ms (limit %s ms)\n", spent_, limit);
      std::abort();
    }
  }
  InputTimer(const InputTimer&) = delete;
  InputTimer& operator=(const InputTimer&) = delete;

  void pause() {
    if (!running_) return;
    running_ = false;
    spent_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                  .count();
  }
  void resume() {
    if (running_) return;
    running_ = true;
    start_ = std::chrono::steady_clock::now();
  }

 private:
  static double& slowest() {
    static double value = 0;
    return value;
  }
  std::chrono::steady_clock::time_point start_;
  double spent_ = 0;
  bool running_ = true;
};

}  // namespace fuzzing
