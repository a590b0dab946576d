#pragma once
// The nine haptic presets as rumble on SDL's haptic API.

#include <SDL.h>

#include "platform/services/haptics_player.h"

namespace engine {

class Console;

/// Plays presets on the first haptic device SDL finds. Without one it says so in one console
/// line when made and then does nothing.
class SdlHapticsPlayer final : public HapticsPlayer {
 public:
  explicit SdlHapticsPlayer(Console& console);
  ~SdlHapticsPlayer() override;
  SdlHapticsPlayer(const SdlHapticsPlayer&) = delete;
  SdlHapticsPlayer& operator=(const SdlHapticsPlayer&) = delete;

  void Play(HapticPreset preset) override;
  bool HasDevice() const { return _device != nullptr; }

 private:
  SDL_Haptic* _device = nullptr;
  bool _ownsSubsystem = false;
};

}  // namespace engine
