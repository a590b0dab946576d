#pragma once
// The game's own mix of short sounds and a music loop into one stereo stream: a voice limit
// per sound, a slight random pitch per voice, and a limiter so the sum never clips. The
// device backend only feeds it samples and asks it for blocks; tests render it directly.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/random.h"
#include "platform/services/audio_player.h"

namespace engine {

/// How one sound is played.
struct SoundRules {
  /// Voices of the sound at once; a new one past the limit takes over the oldest.
  int maxVoices = 2;
  /// Gain of each voice (0..1).
  float gain = 0.5f;
  /// Each voice plays at a rate drawn from [1 − pitchSpread, 1 + pitchSpread].
  float pitchSpread = 0.05f;
};

/// The shipped rules: many shots a second stay a patter under the hits and breaks.
SoundRules DefaultRules(Sound sound);

/// Mixes interleaved stereo 16-bit frames. `Play` and the switches come from the game's
/// thread, `Render` from the device's; both may run at once.
class SoundMixer {
 public:
  /// The loudest sample the mix lets out, as a fraction of full scale.
  static constexpr float kCeiling = 0.89f;  // about −1 dBFS
  /// Voices of all sounds at once, music not counted.
  static constexpr std::size_t kMaxVoices = 24;

  explicit SoundMixer(std::uint32_t seed);

  /// Sets a sound's samples (stereo frames) and rules; an empty clip plays nothing.
  void SetClip(Sound sound, std::vector<std::int16_t> stereoFrames, SoundRules rules);
  /// Sets the music loop's samples and gain.
  void SetMusic(std::vector<std::int16_t> stereoFrames, float gain);

  void Play(Sound sound);
  void SetSoundOn(bool on);
  void SetMusicOn(bool on);
  void SetMusicWanted(bool wanted);

  /// Writes `frames` stereo frames of the mix to `out`.
  void Render(std::int16_t* out, std::size_t frames);

  /// Voices of `sound` playing now.
  int VoicesOf(Sound sound) const;

 private:
  struct Clip {
    std::vector<std::int16_t> frames;
    SoundRules rules;
  };
  struct Voice {
    Sound sound;
    double position = 0.0;  // in frames
    float rate = 1.0f;
    std::uint64_t started = 0;
  };

  bool MusicPlaying() const { return _musicOn && _musicWanted && !_music.empty(); }

  mutable std::mutex _lock;
  std::array<Clip, kSoundCount> _clips;
  std::vector<Voice> _voices;
  std::vector<std::int16_t> _music;
  std::vector<float> _mix;
  float _musicGain = 0.3f;
  std::size_t _musicPosition = 0;
  float _limiterGain = 1.0f;
  std::uint64_t _played = 0;
  bool _soundOn = true;
  bool _musicOn = true;
  bool _musicWanted = false;
  Random _random;
};

}  // namespace engine
