#pragma once
// The haptic presets as the browser's vibration (navigator.vibrate), where the device has one.

#include "platform/services/haptics_player.h"

namespace engine {

class Console;

/// Vibrates for each preset's length; on a browser without vibration (desktops, some phones)
/// it says so in one console line when made and then does nothing.
class WebHapticsPlayer final : public HapticsPlayer {
 public:
  explicit WebHapticsPlayer(Console& console);
  void Play(HapticPreset preset) override;
  bool HasDevice() const { return _canVibrate; }

 private:
  bool _canVibrate = false;
};

}  // namespace engine
