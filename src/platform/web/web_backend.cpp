// The web backend: its drivers made and installed by name, and in a page the headless backend
// with its frames mirrored on the canvas and its turns driven by the page's loop.
#include "platform/web/web_backend.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/speech.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_drivers.h"

namespace {

// The web drivers; the display opens the page's input with the canvas.
class WebWindow : public WebDisplay {
 public:
  WebWindow(PageLoop* loop, WebInput* input) : WebDisplay(loop), input_(input) {}
  bool openWindow(const char* title) override {
    if (!WebDisplay::openWindow(title)) return false;
    input_->attach();
    return true;
  }
  void closeWindow() override {
    input_->detach();
    WebDisplay::closeWindow();
  }

 private:
  WebInput* input_;
};

struct WebDrivers {
  WebDrivers() : loop(true), display(&loop, &input) {}
  PageLoop loop;
  WebInput input;
  WebWindow display;
  WebClock clock;
  WebSound sound;
};

// The headless drivers with every frame put on the canvas too: the run is the headless run.
class CanvasMirror : public DisplayDriver {
 public:
  explicit CanvasMirror(DisplayDriver* inner) : inner_(inner) {}
  bool openWindow(const char* title) override {
    auraOpenCanvas();
    return inner_->openWindow(title);
  }
  void closeWindow() override { inner_->closeWindow(); }
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    inner_->present(pixels, pitch, palette);
    picture_.show(pixels, pitch, palette);
  }

 private:
  DisplayDriver* inner_;
  CanvasPicture picture_;
};

// The page's voice: its live region, and the browser's speech.
class PageVoice : public SpeechDriver {
 public:
  void say(const char* line, bool aloud) override { auraSay(line, aloud ? 1 : 0); }
};
PageVoice pageVoice;

std::unique_ptr<WebDrivers> web;
std::unique_ptr<CanvasMirror> mirror;
std::unique_ptr<PageLoop> headlessLoop;
std::string audioOutPath;

bool startWeb(const BackendSettings&) {
  inputReset();
  web = std::make_unique<WebDrivers>();
  WebDrivers* all = web.get();
  installBackend(Backend{"web", &all->display, &all->input, &all->clock, &all->sound, &all->loop});
  installSpeechDriver(&pageVoice);
  return true;
}

void stopWeb() {
  installBackend(Backend{});
  installSpeechDriver(nullptr);
}

// "headless" in a page: as the native one starts it, then wrapped.
bool startPageHeadless(const BackendSettings& settings) {
  HeadlessOptions options;
  options.screenshotFlips = settings.screenshotFlips;
  options.screenshotDir = settings.screenshotDir;
  options.audioOutPath = audioOutPath = settings.audioOutPath;
  options.captureAudio = !settings.audioOutPath.empty();
  installHeadlessBackend(options);
  Backend backend = currentBackend();
  mirror = std::make_unique<CanvasMirror>(backend.display);
  headlessLoop = std::make_unique<PageLoop>(false);
  backend.display = mirror.get();
  backend.loop = headlessLoop.get();
  installBackend(backend);
  installSpeechDriver(&pageVoice);
  return true;
}

void stopPageHeadless() {
  installBackend(Backend{});
  installSpeechDriver(nullptr);
  if (!audioOutPath.empty() && !writeCapturedAudio(audioOutPath)) {
    std::fprintf(stderr, "aura-tactics: cannot write the sound %s\n", audioOutPath.c_str());
    noteBackendWriteFault();
  }
  audioOutPath.clear();
}

}  // namespace

void registerWebBackend() {
  registerBackend("web", startWeb, stopWeb);
  if (auraInPage()) registerBackend("headless", startPageHeadless, stopPageHeadless);
}

bool webLoopRunning() {
  return PageLoop::running_ != nullptr;
}

void whenWebLoopEnds(void (*callback)()) {
  PageLoop::whenEnded_ = callback;
}

void keepWebFile(const std::string& path) {
  if (!path.empty()) auraKeepFile(path.c_str());
}

void restoreWebFile(const std::string& path) {
  if (!path.empty()) auraRestoreFile(path.c_str());
}

void saveWebData() {
  auraSaveData();
}

void wakeWebLoop() {
  PageLoop::wake();
}
