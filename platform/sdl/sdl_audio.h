#pragma once
// Sound on SDL2_mixer: the device and the loading of the sound files, with the game's own
// mix (SoundMixer) fed to the device through the mixer's music hook.

#include <cstdint>
#include <filesystem>

#include "platform/services/audio_player.h"
#include "platform/services/sound_mixer.h"

namespace engine {

class Console;

/// Opens the default audio device and loads `<soundDir>/<name>.wav` for every sound and the
/// music. Without a device it says so in one console line and then plays nothing; a sound
/// file that cannot be read is an error line naming it, and that sound stays silent.
class SdlAudioPlayer final : public AudioPlayer {
 public:
  /// The device's sample rate; the files are converted to it when loaded.
  static constexpr int kRate = 44100;

  SdlAudioPlayer(const std::filesystem::path& soundDir, std::uint32_t seed, Console& console);
  ~SdlAudioPlayer() override;
  SdlAudioPlayer(const SdlAudioPlayer&) = delete;
  SdlAudioPlayer& operator=(const SdlAudioPlayer&) = delete;

  void Play(Sound sound) override;
  void SetSoundOn(bool on) override;
  void SetMusicOn(bool on) override;
  void SetMusicWanted(bool wanted) override;
  bool HasDevice() const { return _open; }

 private:
  SoundMixer _mixer;
  bool _ownsSubsystem = false;
  bool _open = false;
};

}  // namespace engine
