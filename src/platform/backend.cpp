// The installed backend's drivers, the registry of backends by name, and the main loop's driver.
#include "platform/backend.h"

#include <cstdio>
#include <cstring>

#include "platform/device_events.h"

namespace {

struct RegisteredBackend {
  // The pointer is kept, not the text, so the string has to outlive the registry; a literal does.
  const char* name;
  BackendStart start;
  BackendStop stop;
};

// Starts with every driver null, so the accessors below return null until a backend is installed.
Backend installed;
RegisteredBackend registry[maxBackends];
int32_t registeredCount = 0;
// Points into registry, whose fixed array never moves its elements. Null while no backend started
// by name runs.
const RegisteredBackend* running = nullptr;
BackendSettings runningSettings;

const RegisteredBackend* findBackend(const std::string& name) {
  for (int32_t i = 0; i < registeredCount; i++)
    if (name == registry[i].name) return &registry[i];
  return nullptr;
}

}  // namespace

void installBackend(const Backend& backend) {
  installed = backend;
}

const Backend& currentBackend() {
  return installed;
}

DisplayDriver* displayDriver() {
  return installed.display;
}

InputDriver* inputDriver() {
  return installed.input;
}

ClockDriver* clockDriver() {
  return installed.clock;
}

SoundDriver* soundDriver() {
  return installed.sound;
}

void installSoundDriver(SoundDriver* sound) {
  installed.sound = sound;
}

// The driver is looked up again on release, so it must not be exchanged while a lock is held: the
// unlock would go to the new one.
AudioLock::AudioLock() {
  if (installed.sound) installed.sound->lockOutput();
}

AudioLock::~AudioLock() {
  if (installed.sound) installed.sound->unlockOutput();
}

void runMainLoop(LoopTurn turn, LoopEnd end) {
  if (installed.loop) {
    // The driver now owes the call of end, perhaps after run has returned.
    installed.loop->run(turn, end);
    return;
  }
  while (turn()) {
  }
  end();
}

void sleepMilliseconds(uint32_t milliseconds) {
  if (installed.clock) installed.clock->sleep(milliseconds);
}

void registerBackend(const char* name, BackendStart start, BackendStop stop) {
  if (!name || !start || !stop) return;
  for (int32_t i = 0; i < registeredCount; i++) {
    if (std::strcmp(registry[i].name, name) == 0) {
      // Replaced in place, so the order of names stays and running, if it points here, now has the
      // new stop routine.
      registry[i] = RegisteredBackend{name, start, stop};
      return;
    }
  }
  if (registeredCount == maxBackends) {
    std::fprintf(stderr, "aura-tactics: too many backends; %s is left out\n", name);
    return;
  }
  registry[registeredCount++] = RegisteredBackend{name, start, stop};
}

bool backendRegistered(const std::string& name) {
  return findBackend(name) != nullptr;
}

std::string registeredBackendNames() {
  std::string names;
  for (int32_t i = 0; i < registeredCount; i++) {
    if (i > 0) names += ", ";
    names += registry[i].name;
  }
  return names.empty() ? "none" : names;
}

namespace {
bool writeFault = false;
}  // namespace

void noteBackendWriteFault() {
  writeFault = true;
}

bool backendWriteFaulted() {
  return writeFault;
}

bool startBackend(const std::string& name, const BackendSettings& settings) {
  // Stopping comes first, so an unknown name or a failed start leaves no backend running. The
  // write fault is cleared afterwards, which also drops one noted during that stop.
  stopBackend();
  writeFault = false;
  const RegisteredBackend* chosen = findBackend(name);
  if (!chosen) {
    std::fprintf(stderr, "aura-tactics: no backend named \"%s\" in this build (it has: %s)\n",
                 name.c_str(), registeredBackendNames().c_str());
    return false;
  }
  // running is still null here, so after a failed start stopBackend does not call the backend's
  // stop routine.
  if (!chosen->start(settings)) return false;
  running = chosen;
  // Stored only after the start: during it, backendSettings() still gives the defaults.
  runningSettings = settings;
  DeviceEvent reset;
  reset.kind = DeviceEvent::devicesReset;
  postDeviceEvent(reset);
  return true;
}

const BackendSettings& backendSettings() {
  return runningSettings;
}

void stopBackend() {
  if (running) running->stop();
  running = nullptr;
  runningSettings = BackendSettings{};
  // Done even when none was running, which also removes drivers put in directly through
  // installBackend.
  installBackend(Backend{});
}
