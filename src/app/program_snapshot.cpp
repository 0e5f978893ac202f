// The whole program's snapshot: the play snapshot and every part around it, saved and put back.
#include "app/program_snapshot.h"

#include <cstring>

#include "app/clear_times.h"
#include "app/hint.h"
#include "app/run_loop.h"
#include "gfx/bitmap.h"
#include "input/device_input.h"
#include "input/event_front.h"
#include "platform/devices.h"
#include "screens/overlay.h"
#include "screens/screens.h"

namespace {

// Saving and restoring walk one fixed list of memory ranges, so the modules' bytes lie end to end
// with no names or sizes between them, and only the same list can split them again. Pixels and
// sound bytes sit in immutable shared vectors: a save that is given the previous snapshot reuses
// its vectors where nothing changed. Restoring copies the module memory back first, then refills
// the palette, surfaces and sound buffers, making new slot surfaces and buffers only where the
// present ones do not fit.
constexpr int32_t partCount = 10 + deviceInputPartCount;

// Every module's own record, in a fixed order.
void programParts(StatePart parts[partCount]) {
  // Nine records come before the device parts and fadePalette follows them, which makes the 10 in
  // partCount. Another record needs that number raised too, or the last write lands past the
  // array.
  int32_t n = 0;
  parts[n++] = teamLogoState();
  parts[n++] = titleState();
  parts[n++] = messageState();
  parts[n++] = endingState();
  parts[n++] = overlayState();
  parts[n++] = eventFrontState();
  parts[n++] = hintState();
  parts[n++] = clearTimesState();
  parts[n++] = StatePart{basePalette, sizeof basePalette};
  StatePart devices[deviceInputPartCount];
  deviceInputState(devices);
  for (const StatePart& part : devices) parts[n++] = part;
  parts[n] = StatePart{fadePalette, sizeof fadePalette};
}

// The bytes, shared with `previous` when they are the same.
SharedBytes shareBytes(const uint8_t* bytes, size_t size, const SharedBytes& previous) {
  // The sizes are compared first, so memcmp never reads beyond either block. Handing back the same
  // pointer, not just equal bytes, is what lets unshared() count the block as free.
  if (previous && previous->size() == size && std::memcmp(previous->data(), bytes, size) == 0)
    return previous;
  return std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
}

void savePicture(Surface* surface, SurfacePicture* picture, const SurfacePicture* previous) {
  *picture = SurfacePicture{};
  // The picture was cleared just above, so a missing surface is recorded as absent even when the
  // snapshot is being reused.
  if (!surface) return;
  picture->present = true;
  picture->width = surface->width;
  picture->height = surface->height;
  picture->keyed = surface->hasSourceKey;
  picture->keyLow = surface->keyLow;
  picture->keyHigh = surface->keyHigh;
  // Every surface here is as wide as its pitch.
  const size_t size = static_cast<size_t>(surface->pitch) * surface->height;
  picture->pixels = shareBytes(surface->pixels, size, previous ? previous->pixels : nullptr);
}

// Copies only when the saved byte count equals pitch times height. A picture of 640 by 480 bytes
// (307200) leaves a surface of 320 by 240 (76800) untouched.
void copyPixels(Surface* surface, const SurfacePicture& picture) {
  const size_t size = static_cast<size_t>(surface->pitch) * surface->height;
  if (picture.pixels && picture.pixels->size() == size)
    std::memcpy(surface->pixels, picture.pixels->data(), size);
}

// The slot is taken by reference because the surface it names may be released and replaced. A
// surface of the right width and height is kept and only refilled, so pointers to it stay good.
void restoreSlot(Surface*& slot, const SurfacePicture& picture) {
  if (!picture.present) {
    releaseSlot(slot);
    return;
  }
  if (!slot || slot->width != picture.width || slot->height != picture.height) {
    releaseSlot(slot);
    createSlotSurface(slot, picture.width, picture.height, surfaceOffscreenPlain, false);
    // If no surface could be made, there is nothing to take the colour key and pixels.
    if (!slot) return;
  }
  slot->hasSourceKey = picture.keyed;
  slot->keyLow = picture.keyLow;
  slot->keyHigh = picture.keyHigh;
  copyPixels(slot, picture);
}

void saveSound(SoundBuffer* buffer, SoundSlotPicture* picture, const SoundSlotPicture* previous) {
  *picture = SoundSlotPicture{};
  uint32_t size = 0;
  const uint8_t* bytes = soundBufferBytes(buffer, &size);
  // The picture counts as present only when both the bytes and the details could be read;
  // restoreSound then empties the slot for any other.
  if (!bytes || !soundBufferDetails(buffer, &picture->flags, &picture->format, nullptr)) return;
  picture->present = true;
  picture->bytes = shareBytes(bytes, size, previous ? previous->bytes : nullptr);
  soundVoice(buffer, &picture->voice);
}

// True when the buffer already has the picture's flags, format and exact bytes. picture.bytes must
// not be null, which restoreSound checks before calling.
bool holdsSound(SoundBuffer* buffer, const SoundSlotPicture& picture) {
  uint32_t size = 0, flags = 0;
  WaveFormat format{};
  const uint8_t* bytes = soundBufferBytes(buffer, &size);
  return bytes && soundBufferDetails(buffer, &flags, &format, nullptr) && flags == picture.flags &&
         std::memcmp(&format, &picture.format, sizeof format) == 0 &&
         size == picture.bytes->size() && std::memcmp(bytes, picture.bytes->data(), size) == 0;
}

void restoreSound(SoundBuffer*& slot, const SoundSlotPicture& picture) {
  if (!picture.present || !picture.bytes) {
    releaseSlot(slot);
    return;
  }
  // A buffer with the same contents is kept, which spares creating and filling a new one.
  if (!holdsSound(slot, picture)) {
    releaseSlot(slot);
    const uint32_t size = static_cast<uint32_t>(picture.bytes->size());
    SoundBufferDescription description{20, picture.flags, size, 0, &picture.format};
    SoundBuffer* buffer = nullptr;
    // On failure the slot stays as releaseSlot left it, and no voice is set.
    if (!directSound || createSoundBuffer(directSound, &description, &buffer) != soundOk ||
        !buffer)
      return;
    slot = buffer;
    void *region1 = nullptr, *region2 = nullptr;
    uint32_t length1 = 0, length2 = 0;
    // A lock may hand the buffer out as two regions. A lost buffer is restored and locked a second
    // time, once only.
    if (lockSoundBuffer(buffer, 0, size, &region1, &length1, &region2, &length2, 0) ==
        soundBufferLost) {
      restoreSoundBuffer(buffer);
      lockSoundBuffer(buffer, 0, size, &region1, &length1, &region2, &length2, 0);
    }
    // The length checks keep both copies inside the saved bytes. With size 1000 and length1 600,
    // the second region may take at most 400 bytes, read from offset 600.
    if (region1 && length1 <= size) {
      std::memcpy(region1, picture.bytes->data(), length1);
      if (region2 && length2 <= size - length1)
        std::memcpy(region2, picture.bytes->data() + length1, length2);
      unlockSoundBuffer(buffer, region1, length1, region2, length2);
    }
  }
  // The voice is set for a kept buffer as well as a new one, since holdsSound does not compare it.
  setSoundVoice(slot, picture.voice);
}

// Compares pointers, not contents: equal bytes held in two separate vectors are counted in full.
size_t unshared(const SharedBytes& bytes, const SharedBytes& previous) {
  return bytes && bytes != previous ? bytes->size() : 0;
}

}  // namespace

void saveProgram(ProgramSnapshot* snapshot, const ProgramSnapshot* previous) {
  savePlay(&snapshot->play);
  StatePart parts[partCount];
  programParts(parts);
  // The records below are appended, so those of an earlier save into the same snapshot must go
  // first.
  snapshot->parts.clear();
  for (const StatePart& part : parts) {
    const uint8_t* bytes = static_cast<const uint8_t*>(part.at);
    snapshot->parts.insert(snapshot->parts.end(), bytes, bytes + part.size);
  }
  savePlayback(&snapshot->playback);
  saveWindowQueue(&snapshot->messages);
  saveRunProgress(&snapshot->run);
  std::memcpy(snapshot->palette, installedPaletteEntries(primarySurface), sizeof snapshot->palette);
  savePicture(primarySurface, &snapshot->shown, previous ? &previous->shown : nullptr);
  savePicture(backBuffer, &snapshot->back, previous ? &previous->back : nullptr);
  // The order of the slots here and in restoreProgram must match, since a picture is known only by
  // its index. The same holds for the two sound slots.
  Surface* slots[surfaceSlotCount] = {surfaceSlotA, surfaceSlotB, surfaceSlotC};
  for (int32_t i = 0; i < surfaceSlotCount; i++)
    savePicture(slots[i], &snapshot->slots[i], previous ? &previous->slots[i] : nullptr);
  snapshot->primaryVoice = SoundVoice{};
  soundVoice(primarySoundBuffer, &snapshot->primaryVoice);
  SoundBuffer* sounds[soundSlotCount] = {soundSlotA, soundSlotB};
  for (int32_t i = 0; i < soundSlotCount; i++)
    saveSound(sounds[i], &snapshot->sounds[i], previous ? &previous->sounds[i] : nullptr);
  snapshot->runningScene = runningSceneRoutine();
}

void restoreProgram(const ProgramSnapshot& snapshot) {
  restorePlay(snapshot.play);
  StatePart parts[partCount];
  programParts(parts);
  size_t at = 0;
  for (const StatePart& part : parts) {
    // Stops at the first record that would run past the saved bytes; that record and the later
    // ones keep their present contents.
    if (at + part.size > snapshot.parts.size()) break;
    std::memcpy(part.at, snapshot.parts.data() + at, part.size);
    at += part.size;
  }
  setMasterVolume(masterVolumePercent(), masterMuted());
  restorePlayback(snapshot.playback);
  restoreWindowQueue(snapshot.messages);
  restoreRunProgress(snapshot.run);
  // If no palette can be made, the installed one stays.
  if (Palette* palette = createPalette(directDraw, snapshot.palette)) {
    setPalette(primarySurface, palette);
    releasePalette(palette);
  }
  // The two screen surfaces are only refilled, never created or released, unlike the slots below.
  if (primarySurface && snapshot.shown.present) copyPixels(primarySurface, snapshot.shown);
  if (backBuffer && snapshot.back.present) copyPixels(backBuffer, snapshot.back);
  Surface** slots[surfaceSlotCount] = {&surfaceSlotA, &surfaceSlotB, &surfaceSlotC};
  for (int32_t i = 0; i < surfaceSlotCount; i++) restoreSlot(*slots[i], snapshot.slots[i]);
  setSoundVoice(primarySoundBuffer, snapshot.primaryVoice);
  SoundBuffer** sounds[soundSlotCount] = {&soundSlotA, &soundSlotB};
  for (int32_t i = 0; i < soundSlotCount; i++) restoreSound(*sounds[i], snapshot.sounds[i]);
  setRunningScene(snapshot.runningScene);
}

// With a null `previous`, all pixels and sound bytes are counted. Otherwise a block that both
// snapshots point to adds nothing, so adding up a chain of snapshots, each measured against the
// one before, counts a block once while it stays unchanged.
size_t snapshotBytes(const ProgramSnapshot& snapshot, const ProgramSnapshot* previous) {
  size_t bytes = sizeof snapshot + snapshot.parts.size() + snapshot.run.cleared.size() * 8;
  bytes += unshared(snapshot.shown.pixels, previous ? previous->shown.pixels : nullptr);
  bytes += unshared(snapshot.back.pixels, previous ? previous->back.pixels : nullptr);
  for (int32_t i = 0; i < surfaceSlotCount; i++)
    bytes += unshared(snapshot.slots[i].pixels, previous ? previous->slots[i].pixels : nullptr);
  for (int32_t i = 0; i < soundSlotCount; i++)
    bytes += unshared(snapshot.sounds[i].bytes, previous ? previous->sounds[i].bytes : nullptr);
  return bytes;
}
