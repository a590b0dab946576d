#pragma once
// Short sounds and one music loop, played by intent. A device backend sits behind this
// interface (SdlAudioPlayer); headless runs and tests use the recorder.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

/// Every sound the game plays.
enum class Sound {
  Shot,
  Hit,
  Break,
  LayerCleared,
  LevelWon,
  Purchase,
  Unlock,
  NotEnoughMoney,
  ComboStep,
  Button,
};
inline constexpr std::size_t kSoundCount = 10;

/// The sound's file stem under the sounds folder ("shot", "layer_cleared", ...).
std::string_view SoundName(Sound sound);
/// The music loop's file stem.
inline constexpr std::string_view kMusicName = "music";

/// Plays sounds and the music; a missing device is the player's concern, not the caller's.
class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  /// Starts one voice of `sound`, unless sounds are off.
  virtual void Play(Sound sound) = 0;
  /// Sounds off also stops the voices playing now.
  virtual void SetSoundOn(bool on) = 0;
  /// Starts or stops the music loop (it plays only while music is on and wanted).
  virtual void SetMusicOn(bool on) = 0;
  /// Whether the game wants music now (it does during play, not on the home menu).
  virtual void SetMusicWanted(bool wanted) = 0;
};

/// A player without a device: it keeps what it was asked, for headless runs and tests. It
/// counts every sound and keeps the latest ones in order, so an hour's run stays small.
class RecordingAudioPlayer final : public AudioPlayer {
 public:
  /// Sounds kept in order at most; past it the older half goes.
  static constexpr std::size_t kKept = 4096;

  void Play(Sound sound) override {
    if (!_soundOn) return;
    ++_counts[static_cast<std::size_t>(sound)];
    if (_played.size() == kKept) _played.erase(_played.begin(), _played.begin() + kKept / 2);
    _played.push_back(sound);
  }
  void SetSoundOn(bool on) override { _soundOn = on; }
  void SetMusicOn(bool on) override { _musicOn = on; }
  void SetMusicWanted(bool wanted) override { _musicWanted = wanted; }

  /// The latest sounds played while sounds were on, oldest first.
  const std::vector<Sound>& Played() const { return _played; }
  /// How many times `sound` played since the last Clear.
  std::size_t Count(Sound sound) const { return _counts[static_cast<std::size_t>(sound)]; }
  bool SoundOn() const { return _soundOn; }
  bool MusicPlaying() const { return _musicOn && _musicWanted; }
  void Clear() {
    _played.clear();
    _counts = {};
  }

 private:
  std::vector<Sound> _played;
  std::array<std::size_t, kSoundCount> _counts{};
  bool _soundOn = true;
  bool _musicOn = true;
  bool _musicWanted = false;
};

}  // namespace engine
