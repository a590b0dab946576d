#pragma once
// Plays the game's sounds by intent, and the music while a game is under way. It keeps the
// switches, so a player set later (the device's, after the scene is made) starts in step.

#include <memory>

#include "framework/manager.h"
#include "platform/services/audio_player.h"

namespace Vellmark::Managers {

class SoundManager : public ManagerFramework::Manager<SoundManager> {
 public:
  /// Plays through `player` from now on, with the switches as they are.
  void SetPlayer(std::shared_ptr<engine::AudioPlayer> player);
  engine::AudioPlayer* player() const { return _player.get(); }

  void Play(engine::Sound sound) {
    if (_player && !_held) _player->Play(sound);
  }
  /// Held, nothing is heard (while the time away is played fast); the music the game wants
  /// meanwhile starts when it is let go.
  void SetHeld(bool held);
  void SetSoundOn(bool on);
  void SetMusicOn(bool on);
  bool SoundOn() const { return _soundOn; }
  bool MusicOn() const { return _musicOn; }

 protected:
  void MB_Awake() override {
    if (!_player) SetPlayer(std::make_shared<engine::RecordingAudioPlayer>());
  }
  void MB_Start() override {}
  void MB_Listen(bool status) override;

 private:
  using Arguments = ManagerFramework::Arguments;
  void GameStatus_Start(const Arguments&) { SetMusicWanted(true); }
  void GameStatus_Restart(const Arguments&) { SetMusicWanted(false); }
  void GameStatus_GameOver(const Arguments& arguments);
  void SetMusicWanted(bool wanted);

  std::shared_ptr<engine::AudioPlayer> _player;
  bool _soundOn = true;
  bool _musicOn = true;
  bool _musicWanted = false;
  bool _held = false;
};

/// Plays `sound` when the game has a sound manager.
inline void PlaySound(engine::Sound sound) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->Play(sound);
}

}  // namespace Vellmark::Managers
