// Clips of a replay: each presented frame of the span is scaled by whole pixels and written as a
// PNG or piped as raw RGB into ffmpeg; the span's sound goes into a WAV beside the frames, or is
// joined to the encoded picture by a second ffmpeg run. Every file lands whole or not at all.
#include "app/clip_export.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/piped_child.h"
#include "platform/screenshot.h"
#include "platform/sound_device.h"
#include "platform/window.h"

namespace {

struct ClipExport {
  bool active = false;
  bool video = false;       // through ffmpeg, else a folder of frames
  bool failed = false;
  std::string folder;       // the frames' folder
  std::string ffmpeg;       // the program's path
  std::string videoFormat;  // "webm" or "mp4"
  std::string pictureTemporary;  // the encoded picture without its sound
  std::string logTemporary;      // what ffmpeg says
  uint64_t from = 1;
  uint64_t to = 0;
  int32_t scale = 1;
  size_t soundStart = 0;  // into headlessAudio, in samples (both channels)
  size_t soundEnd = 0;
  bool soundEnded = false;
  uint64_t framesWritten = 0;
  std::vector<uint8_t> rgb;  // one scaled frame
  PipedChild encoder;
};

ClipExport clip;

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The file's video format by its extension; "" for none.
std::string videoFormatOf(const std::string& path) {
  if (endsWith(path, ".webm")) return "webm";
  if (endsWith(path, ".mp4")) return "mp4";
  return "";
}

// Where the frames go when no video is made: the path itself, or the video's path without its
// extension ("clip.webm" -> "clip").
std::string folderFor(const std::string& path) {
  std::string folder = path;
  const std::string format = videoFormatOf(path);
  if (!format.empty()) folder.resize(folder.size() - format.size() - 1);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

struct ScaledFrame {
  const uint8_t* pixels;
  const PaletteEntry* palette;
  int32_t scale;
};

void scaledRow(int32_t y, uint8_t* rgb, void* context) {
  const ScaledFrame* frame = static_cast<const ScaledFrame*>(context);
  const uint8_t* row = frame->pixels + static_cast<size_t>(y / frame->scale) * screenWidth;
  for (int32_t x = 0; x < screenWidth; x++) {
    const PaletteEntry& colour = frame->palette[row[x]];
    for (int32_t copy = 0; copy < frame->scale; copy++) {
      *rgb++ = colour.red;
      *rgb++ = colour.green;
      *rgb++ = colour.blue;
    }
  }
}

void reportUnwritten(const char* what, const std::string& path, int error) {
  std::fprintf(stderr, "aura-tactics: cannot write %s %s: %s\n", what, path.c_str(),
               std::strerror(error));
}

// During the run: the clip cannot be whole, so the run ends with status 1.
void fail(const char* what, const std::string& path, int error) {
  reportUnwritten(what, path, error);
  clip.failed = true;
  postQuitMessage(1);
}

void takeFrame(uint64_t flip, const uint8_t* pixels, const PaletteEntry* palette, void*) {
  if (clip.failed) return;
  if (flip == clip.from) clip.soundStart = headlessAudio().size();
  if (flip == clip.to + 1) {
    // The last frame's sound runs until the next one is shown.
    clip.soundEnd = headlessAudio().size();
    clip.soundEnded = true;
    return;
  }
  if (flip < clip.from || flip > clip.to) return;
  ScaledFrame frame{pixels, palette, clip.scale};
  if (clip.video) {
    const int32_t width = screenWidth * clip.scale;
    for (int32_t y = 0; y < screenHeight * clip.scale; y++)
      scaledRow(y, clip.rgb.data() + static_cast<size_t>(y) * width * 3,
                &frame);
    if (!writeToChild(&clip.encoder, clip.rgb.data(), clip.rgb.size())) {
      std::fprintf(stderr, "aura-tactics: ffmpeg stopped taking the frames of %s\n",
                   options.exportPath.c_str());
      clip.failed = true;
      postQuitMessage(1);
      return;
    }
  } else {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(flip));
    const std::string path = joinPath(clip.folder, name);
    int error = 0;
    // At scale 1 the frame is written as a screenshot of the same flip is.
    const bool written = clip.scale == 1
                             ? writeFramePng(path, pixels, palette, &error)
                             : writePng(path, screenWidth * clip.scale, screenHeight * clip.scale,
                                        scaledRow, &frame, &error);
    if (!written) return fail("the frame", path, error);
  }
  clip.framesWritten++;
}

// The span's sound as a 16-bit stereo WAV file.
std::string spanWav() {
  const std::vector<int16_t>& samples = headlessAudio();
  const size_t end = clip.soundEnded ? std::min(clip.soundEnd, samples.size()) : samples.size();
  const size_t start = std::min(clip.soundStart, end);
  return waveFileBytes(samples.data() + start, end - start);
}

// A unique temporary name beside target (left empty, removed as stale if this process dies).
bool temporaryBeside(const std::string& target, std::string* path) {
  int error = 0;
  std::FILE* file = createTemporaryStream(target.c_str(), path, &error);
  if (!file) {
    std::fprintf(stderr, "aura-tactics: cannot make a temporary file beside %s: %s\n",
                 target.c_str(), std::strerror(error));
    return false;
  }
  std::fclose(file);
  return true;
}

std::string encoderLog() {
  return clip.logTemporary;
}

void removeTemporaries() {
  for (const std::string& path : {clip.pictureTemporary, clip.logTemporary})
    if (!path.empty()) removeFile(path.c_str());
}

bool startEncoder() {
  if (!temporaryBeside(options.exportPath, &clip.pictureTemporary) ||
      !temporaryBeside(options.exportPath, &clip.logTemporary)) {
    removeTemporaries();
    return false;
  }
  const std::string size = std::to_string(screenWidth * clip.scale) + "x" +
                           std::to_string(screenHeight * clip.scale);
  std::vector<std::string> arguments = {clip.ffmpeg, "-hide_banner", "-loglevel", "error", "-y",
                                        "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
                                        size, "-framerate", "60", "-i", "pipe:0"};
  if (clip.videoFormat == "webm") {
    for (const char* word : {"-c:v", "libvpx-vp9", "-crf", "20", "-b:v", "0"})
      arguments.push_back(word);
  } else {
    for (const char* word : {"-c:v", "libx264", "-crf", "18"}) arguments.push_back(word);
  }
  for (const char* word : {"-pix_fmt", "yuv420p", "-f"}) arguments.push_back(word);
  arguments.push_back(clip.videoFormat);
  arguments.push_back(clip.pictureTemporary);
  std::string why;
  if (!startPipedChild(arguments, encoderLog(), &clip.encoder, &why)) {
    std::fprintf(stderr, "aura-tactics: cannot start %s: %s\n", clip.ffmpeg.c_str(), why.c_str());
    removeTemporaries();
    return false;
  }
  clip.rgb.assign(static_cast<size_t>(screenWidth) * screenHeight * 3 * clip.scale * clip.scale,
                  0);
  return true;
}

// Runs ffmpeg to its end; its log's first line, if any, goes to stderr when it fails.
bool runFfmpeg(const std::vector<std::string>& arguments) {
  PipedChild child;
  std::string why;
  if (!startPipedChild(arguments, encoderLog(), &child, &why)) {
    std::fprintf(stderr, "aura-tactics: cannot start %s: %s\n", clip.ffmpeg.c_str(), why.c_str());
    return false;
  }
  return finishPipedChild(&child) == 0;
}

void showEncoderLog() {
  std::string log;
  readFileCapped(encoderLog().c_str(), 4096, &log);
  if (!log.empty()) std::fprintf(stderr, "ffmpeg: %s", log.c_str());
}

// The encoded picture joined with the span's sound into the clip's file.
bool finishVideo() {
  const int status = finishPipedChild(&clip.encoder);
  std::string wav;
  std::string joined;
  bool done = false;
  if (status != 0) {
    std::fprintf(stderr, "aura-tactics: ffmpeg could not encode %s (status %d)\n",
                 options.exportPath.c_str(), status);
    showEncoderLog();
  } else if (temporaryBeside(options.exportPath, &wav) &&
             temporaryBeside(options.exportPath, &joined)) {
    const std::string sound = spanWav();
    int error = 0;
    if (!writeFileReplacing(wav.c_str(), sound.data(), sound.size(), &error)) {
      reportUnwritten("the sound of", options.exportPath, error);
    } else {
      const char* audioCodec = clip.videoFormat == "webm" ? "libopus" : "aac";
      const std::vector<std::string> arguments = {
          clip.ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-f", clip.videoFormat,
          "-i", clip.pictureTemporary, "-f", "wav", "-i", wav, "-map", "0:v", "-map", "1:a",
          "-c:v", "copy", "-c:a", audioCodec, "-f", clip.videoFormat, joined};
      if (!runFfmpeg(arguments)) {
        std::fprintf(stderr, "aura-tactics: ffmpeg could not add the sound to %s\n",
                     options.exportPath.c_str());
        showEncoderLog();
      } else {
        // Landed as any file of the program is: synced under a temporary name, then renamed.
        std::string bytes;
        if (readFileCapped(joined.c_str(), size_t{4} << 30, &bytes) != fileOk)
          std::fprintf(stderr, "aura-tactics: cannot read back the encoded clip\n");
        else if (!writeFileReplacing(options.exportPath.c_str(), bytes.data(), bytes.size(),
                                     &error))
          reportUnwritten("the clip", options.exportPath, error);
        else
          done = true;
      }
    }
  }
  for (const std::string& path : {wav, joined})
    if (!path.empty()) removeFile(path.c_str());
  removeTemporaries();
  return done;
}

}  // namespace

bool startClipExport(uint64_t recordedFlips) {
  clip = ClipExport{};
  clip.from = options.exportFrom;
  clip.to = options.exportTo > 0 ? options.exportTo : recordedFlips;
  clip.scale = options.exportScale;
  if (clip.to < clip.from) {
    std::fprintf(stderr, "aura-tactics: the clip ends (flip %llu) before it starts (flip %llu)\n",
                 static_cast<unsigned long long>(clip.to),
                 static_cast<unsigned long long>(clip.from));
    return false;
  }
  // The run goes one flip past the clip: the last frame's sound lasts until then.
  options.frames = clip.to + 1;
  clip.videoFormat = videoFormatOf(options.exportPath);
  if (!clip.videoFormat.empty()) {
    clip.ffmpeg = programOnPath("ffmpeg");
    if (clip.ffmpeg.empty())
      std::fprintf(stderr,
                   "aura-tactics: ffmpeg was not found on PATH: the clip is written as PNG frames "
                   "and sound.wav into %s/ instead\n",
                   folderFor(options.exportPath).c_str());
  }
  clip.video = !clip.ffmpeg.empty();
  if (clip.video) {
    if (!startEncoder()) return false;
  } else {
    clip.folder = folderFor(options.exportPath);
    if (!makeDirectories(clip.folder)) {
      std::fprintf(stderr, "aura-tactics: cannot make the folder %s\n", clip.folder.c_str());
      return false;
    }
  }
  clip.active = true;
  setHeadlessFrameSink(takeFrame, nullptr);
  return true;
}

bool finishClipExport() {
  if (!clip.active) return true;
  clip.active = false;
  if (clip.video) {
    if (clip.failed) {
      finishPipedChild(&clip.encoder);
      removeTemporaries();
      return false;
    }
    if (!finishVideo()) return false;
  } else {
    if (clip.failed) return false;
    const std::string sound = spanWav();
    const std::string path = joinPath(clip.folder, "sound.wav");
    int error = 0;
    if (!writeFileReplacing(path.c_str(), sound.data(), sound.size(), &error)) {
      reportUnwritten("the sound", path, error);
      return false;
    }
  }
  std::printf("aura-tactics: clip of flips %llu to %llu (%llu frames) written to %s\n",
              static_cast<unsigned long long>(clip.from),
              static_cast<unsigned long long>(clip.from + clip.framesWritten - 1),
              static_cast<unsigned long long>(clip.framesWritten),
              clip.video ? options.exportPath.c_str() : (clip.folder + "/").c_str());
  return true;
}
