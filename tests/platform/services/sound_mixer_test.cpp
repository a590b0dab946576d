/*
 * Feeds a SoundMixer interleaved stereo 16-bit clips, starts voices with Play and pulls the mix
 * with Render, then judges the buffer by its loudest sample and by how long it sounds. The order
 * of Play, switch and Render calls matters, because each rendered buffer reflects the mixer's
 * state at that moment.
 */
#include "platform/services/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using engine::Sound;
using engine::SoundMixer;
using engine::SoundRules;

// `frames` stereo frames of a full-scale square wave: the loudest a clip can be.
std::vector<std::int16_t> Square(std::size_t frames) {
  std::vector<std::int16_t> samples(frames * 2);
  // Both channels flip sign every 20 frames: frames 0-19 are -32767, frames 20-39 are 32767. No
  // sample is zero, so SoundingFrames can find the clip's end.
  for (std::size_t f = 0; f < frames; ++f) samples[2 * f] = samples[2 * f + 1] = (f / 20) % 2 ? 32767 : -32767;
  return samples;
}

std::vector<std::int16_t> Render(SoundMixer& mixer, std::size_t frames) {
  // Pre-filled with 1234, so samples that Render leaves unwritten cannot pass for silence.
  std::vector<std::int16_t> out(frames * 2, 1234);
  mixer.Render(out.data(), frames);
  return out;
}

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Frames until the output falls silent for good.
std::size_t SoundingFrames(const std::vector<std::int16_t>& samples) {
  for (std::size_t i = samples.size(); i > 0; --i) {
    // Rounds up to whole frames: a last non-zero sample at index 6 or 7 gives 4 frames either way.
    if (samples[i - 1] != 0) return (i + 1) / 2;
  }
  return 0;
}

TEST(SoundMixer, EachSoundKeepsToItsVoiceLimitAndAPileUpNeverClips) {
  SoundMixer mixer(1);
  for (std::size_t i = 0; i < engine::kSoundCount; ++i) mixer.SetClip(static_cast<Sound>(i), Square(4000), {3, 1.0f, 0.05f});
  mixer.SetMusic(Square(1000), 1.0f);
  mixer.SetMusicWanted(true);
  for (int shot = 0; shot < 10; ++shot) mixer.Play(Sound::Shot);
  EXPECT_EQ(mixer.VoicesOf(Sound::Shot), 3);
  for (int round = 0; round < 10; ++round) {
    for (std::size_t i = 0; i < engine::kSoundCount; ++i) mixer.Play(static_cast<Sound>(i));
  }
  int total = 0;
  for (std::size_t i = 0; i < engine::kSoundCount; ++i) total += mixer.VoicesOf(static_cast<Sound>(i));
  EXPECT_EQ(total, static_cast<int>(SoundMixer::kMaxVoices)) << "past the whole mix's limit the oldest voices go";

  const std::vector<std::int16_t> out = Render(mixer, 4400);
  // The extra 1 leaves room for rounding to whole samples.
  EXPECT_LE(Peak(out), static_cast<int>(SoundMixer::kCeiling * 32767.0f) + 1);
  EXPECT_GT(Peak(out), 20000) << "the limiter turns a pile-up down, not off";
}

TEST(SoundMixer, VoicesOfOneSoundPlayAtSlightlyDifferentPitches) {
  SoundMixer mixer(2);
  const std::size_t length = 2000;
  mixer.SetClip(Sound::Hit, Square(length), {1, 0.5f, 0.1f});
  std::vector<std::size_t> lengths;
  for (int i = 0; i < 6; ++i) {
    mixer.Play(Sound::Hit);
    lengths.push_back(SoundingFrames(Render(mixer, 3000)));
    EXPECT_EQ(mixer.VoicesOf(Sound::Hit), 0) << "a voice that ran out is gone";
  }
  for (std::size_t played : lengths) {
    // A variation of 0.1 lets 2000 frames last from about 2000 / 1.1 = 1818 to 2000 / 0.9 = 2222,
    // so the 3000 rendered frames hold the whole voice. Two frames of slack cover its ends.
    EXPECT_GE(played, static_cast<std::size_t>(length / 1.1) - 2);
    EXPECT_LE(played, static_cast<std::size_t>(length / 0.9) + 2);
  }
  std::sort(lengths.begin(), lengths.end());
  EXPECT_LT(lengths.front(), lengths.back()) << "every voice at the same pitch";
}

TEST(SoundMixer, SoundOffSilencesAtOnceAndMusicPlaysOnlyWhileOnAndWanted) {
  SoundMixer mixer(3);
  mixer.SetClip(Sound::Break, Square(10000), {2, 0.5f, 0.0f});
  mixer.SetMusic(Square(500), 0.3f);
  EXPECT_EQ(Peak(Render(mixer, 256)), 0) << "music before the game wants it";

  mixer.Play(Sound::Break);
  EXPECT_GT(Peak(Render(mixer, 256)), 0);
  mixer.SetSoundOn(false);
  // Only 256 of the clip's 10000 frames have been rendered, so the voice would still sound here
  // without the switch.
  EXPECT_EQ(Peak(Render(mixer, 256)), 0) << "the playing voice goes with the switch";
  mixer.Play(Sound::Break);
  EXPECT_EQ(Peak(Render(mixer, 256)), 0);

  mixer.SetMusicWanted(true);
  EXPECT_GT(Peak(Render(mixer, 1200)), 0) << "music is not a sound: it has its own switch";
  mixer.SetMusicOn(false);
  EXPECT_EQ(Peak(Render(mixer, 256)), 0);
}

TEST(SoundMixer, AnEmptyOrOddClipPlaysNothingAndBreaksNothing) {
  SoundMixer mixer(4);
  mixer.SetClip(Sound::Button, {}, {});
  mixer.SetClip(Sound::Shot, {5}, {});  // half a frame
  mixer.Play(Sound::Button);
  mixer.Play(Sound::Shot);
  EXPECT_EQ(Peak(Render(mixer, 64)), 0);
  EXPECT_EQ(mixer.VoicesOf(Sound::Button) + mixer.VoicesOf(Sound::Shot), 0);
}

}  // namespace
