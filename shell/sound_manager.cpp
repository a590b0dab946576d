/*
 * Keeps the sound, music, wanted and held switches itself and passes each change on to the player
 * if there is one. Music is wanted from game start until game over or restart. The player is told
 * to play it only while it is wanted and sound is not held.
 */
#include "shell/sound_manager.h"

#include "shell/game_manager.h"

namespace Vellmark::Managers {

using ManagerFramework::Sub;

void SoundManager::MB_Listen(bool status) {
  if (GameManager* game = GameManager::Instance()) {
    game->Listen(status, "GameStatus_Start", Sub<&SoundManager::GameStatus_Start>(this));
    game->Listen(status, "GameStatus_Restart", Sub<&SoundManager::GameStatus_Restart>(this));
    game->Listen(status, "GameStatus_GameOver", Sub<&SoundManager::GameStatus_GameOver>(this));
  }
}

void SoundManager::SetPlayer(std::shared_ptr<engine::AudioPlayer> player) {
  _player = std::move(player);
  // Null removes the player; the switches are still recorded for the next one.
  if (!_player) return;
  _player->SetSoundOn(_soundOn);
  _player->SetMusicOn(_musicOn);
  _player->SetMusicWanted(_musicWanted && !_held);
}

void SoundManager::SetHeld(bool held) {
  // The wish for music is left untouched, so letting go restores whatever the game wants by then.
  _held = held;
  if (_player) _player->SetMusicWanted(_musicWanted && !_held);
}

void SoundManager::SetSoundOn(bool on) {
  _soundOn = on;
  if (_player) _player->SetSoundOn(on);
}

void SoundManager::SetMusicOn(bool on) {
  _musicOn = on;
  if (_player) _player->SetMusicOn(on);
}

void SoundManager::SetMusicWanted(bool wanted) {
  _musicWanted = wanted;
  if (_player) _player->SetMusicWanted(wanted && !_held);
}

void SoundManager::GameStatus_GameOver(const Arguments& arguments) {
  SetMusicWanted(false);
  // While held, Play drops the sound for good; unlike the music, it does not follow later.
  if (arguments.Get<bool>(0)) Play(engine::Sound::LevelWon);
}

}  // namespace Vellmark::Managers
