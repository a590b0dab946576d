#include "platform/web/web_haptics.h"

#include <emscripten/emscripten.h>

#include "platform/console.h"

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace engine {

WebHapticsPlayer::WebHapticsPlayer(Console& console) {
  _canVibrate = EM_ASM_INT({ return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function'; }) != 0;
  console.Log(_canVibrate ? "Haptics on the browser's vibration" : "Haptics off: this browser cannot vibrate");
}

void WebHapticsPlayer::Play(HapticPreset preset) {
  if (!_canVibrate) return;
  // A browser vibrates at one strength; a weak preset is a shorter buzz.
  const Rumble rumble = RumbleOf(preset);
  const int ms = static_cast<int>(static_cast<float>(rumble.milliseconds) * (0.5f + 0.5f * rumble.strength));
  EM_ASM({ navigator.vibrate($0); }, ms);
}

}  // namespace engine
