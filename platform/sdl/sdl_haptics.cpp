/*
 * Opens the first haptic device for simple rumble and plays each preset as one strength and one
 * duration. A non-null _device means that rumble was initialised too, and Play relies on that.
 */
#include "platform/sdl/sdl_haptics.h"

#include <string>

#include "platform/console.h"

namespace engine {

SdlHapticsPlayer::SdlHapticsPlayer(Console& console) {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    console.Log(std::string("Haptics off: ") + SDL_GetError());
    return;
  }
  _ownsSubsystem = true;
  if (SDL_NumHaptics() > 0) _device = SDL_HapticOpen(0);
  // A device that opens but cannot rumble is closed and nulled, so from here on it counts as none.
  if (_device && SDL_HapticRumbleInit(_device) != 0) {
    SDL_HapticClose(_device);
    _device = nullptr;
  }
  if (_device) console.Log(std::string("Haptics on ") + (SDL_HapticName(0) ? SDL_HapticName(0) : "device 0"));
  else console.Log("Haptics off: no rumble device");
}

SdlHapticsPlayer::~SdlHapticsPlayer() {
  if (_device) SDL_HapticClose(_device);
  if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticsPlayer::Play(HapticPreset preset) {
  if (!_device) return;
  const Rumble r = RumbleOf(preset);
  SDL_HapticRumblePlay(_device, r.strength, r.milliseconds);
}

}  // namespace engine
