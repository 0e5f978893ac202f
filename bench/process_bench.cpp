// Whole-process costs of the game binary: start-up to the first flip (headless, and with the SDL
// backend when a display is there) and the peak resident size of a full ring of screens.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The game binary built beside this one.
std::string gameBinary() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "aura-tactics";
  path[n] = 0;
  std::string self = path;
  return self.substr(0, self.rfind('/') + 1) + "aura-tactics";
}

struct RunResult {
  bool ok = false;
  double seconds = 0;
};

// Runs the game with the arguments and extra environment entries, its output discarded; the time
// runs from just before the spawn to the reaping of the exited child.
RunResult runGame(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment = {},
                  const std::vector<std::string>& wrapper = {}) {
  const std::string game = gameBinary();
  const std::string binary = wrapper.empty() ? game : wrapper[0];
  std::vector<char*> argv;
  for (const std::string& word : wrapper) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(const_cast<char*>(game.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry; entry++) envp.push_back(*entry);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return result;
  }
  int status = 0;
  const pid_t reaped = waitpid(child, &status, 0);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  result.ok = reaped == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// The game's peak resident size in kilobytes, or 0. The spawned child's own ru_maxrss would
// count the spawning process's pages (the child shares them until it execs), so GNU time, a small
// process, forks the game and reports what the game alone reached.
long peakResidentKb(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment) {
  if (access("/usr/bin/time", X_OK) != 0) return 0;
  char path[] = "/tmp/aura-peak-XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) return 0;
  close(file);
  long kilobytes = 0;
  if (runGame(arguments, environment, {"/usr/bin/time", "-f", "%M", "-o", path}).ok) {
    if (std::FILE* in = std::fopen(path, "r")) {
      if (std::fscanf(in, "%ld", &kilobytes) != 1) kilobytes = 0;
      std::fclose(in);
    }
  }
  unlink(path);
  return kilobytes;
}

bool contentHasAlphaCache() {
  return access((std::string(AURA_CONTENT_DIR) + "/alpha.dat").c_str(), R_OK) == 0;
}

// Times whole runs; returns the mean seconds of one (0 when a run failed).
double reportRuns(benchmark::State& state, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
  double total = 0;
  for (auto _ : state) {
    const RunResult run = runGame(arguments, environment);
    if (!run.ok) {
      state.SkipWithError("the game did not exit cleanly");
      return 0;
    }
    state.SetIterationTime(run.seconds);
    total += run.seconds;
  }
  state.counters["peak_rss_mb"] = double(peakResidentKb(arguments, environment)) / 1024;
  return state.iterations() > 0 ? total / double(state.iterations()) : 0;
}

// From the spawn to the exit after the first presented flip of the team logo.
void BM_StartupToFirstFlipHeadless(benchmark::State& state) {
  const std::vector<std::string> arguments{"--headless", "--frames", "1", "--content",
                                           AURA_CONTENT_DIR};
  // The title writes "alpha.dat" when the content lacks it; a run as far as the title makes
  // sure the timed runs find it, as every start after the first does.
  if (!contentHasAlphaCache()) {
    runGame({"--headless", "--frames", "300", "--content", AURA_CONTENT_DIR});
  }
  if (!runGame(arguments).ok) {
    state.SkipWithError("the game does not run headless (is the content built?)");
    return;
  }
  state.counters["alpha_dat"] = contentHasAlphaCache();
  reportRuns(state, arguments, {});
}
BENCHMARK(BM_StartupToFirstFlipHeadless)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the SDL backend in a window, on the display named by DISPLAY (./benchmark starts
// Xvfb). AURA_FIRST_FLIP_SHIM names a preloaded library that ends the process right after the
// first frame the game presents (./benchmark builds it from bench/first_flip.c).
void BM_StartupToFirstFlipSdl(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  const char* shim = std::getenv("AURA_FIRST_FLIP_SHIM");
  if (!display || !*display || !shim || access(shim, R_OK) != 0) {
    state.SkipWithError("needs DISPLAY and AURA_FIRST_FLIP_SHIM (run ./benchmark)");
    return;
  }
  const std::vector<std::string> arguments{"--window=1", "--content", AURA_CONTENT_DIR};
  std::vector<std::string> environment{std::string("LD_PRELOAD=") + shim};
  if (state.range(0) == 1) environment.push_back("SDL_AUDIODRIVER=dummy");
  if (!runGame(arguments, environment).ok) {
    state.SkipWithError("the game did not start with the SDL backend");
    return;
  }
  state.SetLabel(state.range(0) == 1 ? "dummy audio" : "default audio");
  reportRuns(state, arguments, environment);
}
BENCHMARK(BM_StartupToFirstFlipSdl)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A ring of the whole game headless: team logo, title, every stage's opening message and play
// (entered with the stage keys), the final message, the five pages of the ending and the team
// logo again, as fast as the headless flips go.
std::string writeRingScript() {
  char path[] = "/tmp/aura-ring-XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) return "";
  std::string text;
  auto press = [&text](int flip, const char* key) {
    text += std::to_string(flip) + " key " + key + " down\n";
    text += std::to_string(flip + 2) + " key " + key + " up\n";
  };
  for (int flip = 120; flip <= 600; flip += 120) press(flip, "Space");
  const char* stageKeys[] = {"2", "3", "4", "5", "0"};
  for (int n = 0; n < 5; n++) press(900 + 400 * n, stageKeys[n]);
  for (int flip = 3000; flip <= 3600; flip += 120) press(flip, "Space");
  const bool written = write(file, text.data(), text.size()) == ssize_t(text.size());
  close(file);
  return written ? path : "";
}

void BM_FullRingHeadless(benchmark::State& state) {
  const std::string script = writeRingScript();
  if (script.empty()) {
    state.SkipWithError("cannot write the ring script");
    return;
  }
  constexpr int flips = 3400;
  const std::vector<std::string> arguments{
      "--headless",          "--input",   script,          "--frames",
      std::to_string(flips), "--content", AURA_CONTENT_DIR};
  const double seconds = reportRuns(state, arguments, {});
  state.counters["flips"] = flips;
  if (seconds > 0) state.counters["flips_per_second"] = flips / seconds;
  unlink(script.c_str());
}
BENCHMARK(BM_FullRingHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --verify of a recording of the whole game of eight stages (the solution script recorded once),
// against the same recording replayed headless with its pictures drawn: "drawn_over_verify" is
// how many times longer the drawn replay takes.
void BM_VerifyWholeGame(benchmark::State& state) {
  char path[] = "/tmp/aura-verify-XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) {
    state.SkipWithError("cannot make the recording's file");
    return;
  }
  close(file);
  const std::string recording = path;
  if (!runGame({"--headless", "--content", AURA_CONTENT_DIR, "--input",
                std::string(AURA_SOURCE_DIR) + "/content/solutions/full-game.txt", "--frames",
                "7300", "--record", recording})
           .ok) {
    state.SkipWithError("the whole game does not record");
    unlink(path);
    return;
  }
  double drawn = 0;
  constexpr int drawnRuns = 3;
  for (int n = 0; n < drawnRuns; n++) {
    drawn += runGame({"--headless", "--content", AURA_CONTENT_DIR, "--replay", recording,
                      "--frames", "7300"})
                 .seconds;
  }
  const double verify =
      reportRuns(state, {"--content", AURA_CONTENT_DIR, "--verify", recording}, {});
  state.counters["flips"] = 7300;
  if (verify > 0) state.counters["drawn_over_verify"] = drawn / drawnRuns / verify;
  unlink(path);
}
BENCHMARK(BM_VerifyWholeGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
