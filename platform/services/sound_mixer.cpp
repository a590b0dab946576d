/*
 * Sums looping music and overlapping clips into blocks of 16-bit stereo. Play only records a
 * voice, meaning a position, rate and start number for a sound's clip; Render later advances the
 * voices, drops finished ones and scales the sum through a limiter whose gain carries over between
 * blocks. The mixer's setters, Play, VoicesOf and Render hold one mutex throughout, so a clip
 * cannot be swapped while a block reads it. A sound stays silent until SetClip has given it
 * samples.
 */
#include "platform/services/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::string_view SoundName(Sound sound) {
  switch (sound) {
    case Sound::Shot: return "shot";
    case Sound::Hit: return "hit";
    case Sound::Break: return "break";
    case Sound::LayerCleared: return "layer_cleared";
    case Sound::LevelWon: return "level_won";
    case Sound::Purchase: return "purchase";
    case Sound::Unlock: return "unlock";
    case Sound::NotEnoughMoney: return "not_enough_money";
    case Sound::ComboStep: return "combo_step";
    case Sound::Button: return "button";
  }
  return "unknown";
}

// Values are voice limit, gain and pitch spread: Shot allows 3 voices at gain 0.18, with rates
// from 0.92 to 1.08.
SoundRules DefaultRules(Sound sound) {
  switch (sound) {
    case Sound::Shot: return {3, 0.18f, 0.08f};
    case Sound::Hit: return {4, 0.22f, 0.10f};
    case Sound::Break: return {3, 0.5f, 0.06f};
    case Sound::ComboStep: return {2, 0.45f, 0.03f};
    case Sound::Button: return {2, 0.5f, 0.02f};
    default: return {1, 0.6f, 0.0f};
  }
}

namespace {

constexpr float kFullScale = 32767.0f;
// Per frame, how far the limiter's gain climbs back towards 1 (about 0.1 s at 44.1 kHz).
constexpr float kRelease = 0.0005f;

std::size_t Index(Sound sound) { return static_cast<std::size_t>(sound); }

}  // namespace

// Play never grows the list past kMaxVoices, so this one reservation spares later reallocations.
SoundMixer::SoundMixer(std::uint32_t seed) : _random(seed) { _voices.reserve(kMaxVoices); }

void SoundMixer::SetClip(Sound sound, std::vector<std::int16_t> stereoFrames, SoundRules rules) {
  std::lock_guard guard(_lock);
  // Drops an unpaired last sample, so 7 samples become 3 frames; Render reads samples in pairs.
  stereoFrames.resize(stereoFrames.size() / 2 * 2);
  rules.maxVoices = std::max(rules.maxVoices, 1);
  rules.gain = std::clamp(rules.gain, 0.0f, 1.0f);
  rules.pitchSpread = std::clamp(rules.pitchSpread, 0.0f, 0.5f);
  // Voices hold only a position, so they would otherwise carry on in the middle of the new clip.
  std::erase_if(_voices, [sound](const Voice& v) { return v.sound == sound; });
  _clips[Index(sound)] = {std::move(stereoFrames), rules};
}

void SoundMixer::SetMusic(std::vector<std::int16_t> stereoFrames, float gain) {
  std::lock_guard guard(_lock);
  stereoFrames.resize(stereoFrames.size() / 2 * 2);
  _music = std::move(stereoFrames);
  _musicGain = std::clamp(gain, 0.0f, 1.0f);
  _musicPosition = 0;
}

void SoundMixer::Play(Sound sound) {
  std::lock_guard guard(_lock);
  const Clip& clip = _clips[Index(sound)];
  if (!_soundOn || clip.frames.empty()) return;
  // Past the sound's limit, or the whole mix's, the oldest voice makes room.
  auto oldest = _voices.end();
  int same = 0;
  for (auto it = _voices.begin(); it != _voices.end(); ++it) {
    if (it->sound != sound) continue;
    ++same;
    if (oldest == _voices.end() || it->started < oldest->started) oldest = it;
  }
  // Below its own limit the sound needs no takeover, so the candidate is discarded. With a limit
  // of 3, a third voice is added, while a fourth replaces the oldest of the three.
  if (same < clip.rules.maxVoices) oldest = _voices.end();
  if (oldest == _voices.end() && _voices.size() >= kMaxVoices) {
    oldest = std::min_element(_voices.begin(), _voices.end(),
                              [](const Voice& a, const Voice& b) { return a.started < b.started; });
  }
  const float spread = clip.rules.pitchSpread;
  // The growing start number orders voices by age, which both searches above compare.
  Voice voice{sound, 0.0, spread > 0.0f ? _random.Range(1.0f - spread, 1.0f + spread) : 1.0f, ++_played};
  if (oldest != _voices.end()) {
    *oldest = voice;
  } else {
    _voices.push_back(voice);
  }
}

void SoundMixer::SetSoundOn(bool on) {
  std::lock_guard guard(_lock);
  _soundOn = on;
  if (!on) _voices.clear();
}

void SoundMixer::SetMusicOn(bool on) {
  std::lock_guard guard(_lock);
  // Only a change from off to on rewinds the loop; repeating the same setting leaves the music
  // where it is.
  if (on && !_musicOn) _musicPosition = 0;
  _musicOn = on;
}

void SoundMixer::SetMusicWanted(bool wanted) {
  std::lock_guard guard(_lock);
  if (wanted && !_musicWanted) _musicPosition = 0;
  _musicWanted = wanted;
}

int SoundMixer::VoicesOf(Sound sound) const {
  std::lock_guard guard(_lock);
  return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [sound](const Voice& v) { return v.sound == sound; }));
}

void SoundMixer::Render(std::int16_t* out, std::size_t frames) {
  std::lock_guard guard(_lock);
  _mix.assign(frames * 2, 0.0f);
  if (MusicPlaying()) {
    const std::size_t length = _music.size() / 2;
    for (std::size_t f = 0; f < frames; ++f) {
      _mix[2 * f] += _music[2 * _musicPosition] * _musicGain;
      _mix[2 * f + 1] += _music[2 * _musicPosition + 1] * _musicGain;
      if (++_musicPosition == length) _musicPosition = 0;
    }
  }
  for (Voice& voice : _voices) {
    const Clip& clip = _clips[Index(voice.sound)];
    const std::size_t length = clip.frames.size() / 2;
    const float gain = clip.rules.gain;
    for (std::size_t f = 0; f < frames; ++f) {
      const auto at = static_cast<std::size_t>(voice.position);
      // Interpolation needs the following frame, so a voice ends when none is left. Setting the
      // position to the length lets the sweep below remove it.
      if (at + 1 >= length) {
        voice.position = static_cast<double>(length);
        break;
      }
      // Linear interpolation between neighbouring frames: enough for a few percent of pitch.
      const float t = static_cast<float>(voice.position - static_cast<double>(at));
      // At position 10.25, samples 100 and 200 in frames 10 and 11 give 125 before gain.
      for (std::size_t c = 0; c < 2; ++c) {
        const float a = clip.frames[2 * at + c];
        const float b = clip.frames[2 * (at + 1) + c];
        _mix[2 * f + c] += (a + (b - a) * t) * gain;
      }
      voice.position += voice.rate;
    }
  }
  // Uses the same end test as the loop, so a voice that finishes exactly with the block goes now
  // and no longer counts in VoicesOf or against the limits.
  std::erase_if(_voices, [this](const Voice& v) {
    return static_cast<std::size_t>(v.position) + 1 >= _clips[Index(v.sound)].frames.size() / 2;
  });

  // The limiter drops at once to what keeps a frame under the ceiling and recovers slowly,
  // so a pile-up gets quieter instead of clipping.
  const float ceiling = kCeiling * kFullScale;
  // The gain recovers first and is then cut if needed, so no frame passes the ceiling. The ceiling
  // is about 29163, so a peak of 40000 pulls the gain down to about 0.729. Both channels share it,
  // which keeps the stereo balance.
  for (std::size_t f = 0; f < frames; ++f) {
    float& left = _mix[2 * f];
    float& right = _mix[2 * f + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    _limiterGain = std::min(1.0f, _limiterGain + kRelease);
    if (peak * _limiterGain > ceiling) _limiterGain = ceiling / peak;
    out[2 * f] = static_cast<std::int16_t>(std::lround(left * _limiterGain));
    out[2 * f + 1] = static_cast<std::int16_t>(std::lround(right * _limiterGain));
  }
}

}  // namespace engine
