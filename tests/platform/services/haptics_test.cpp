/*
 * Checks that a recorder driven through the HapticsPlayer interface lists the presets in call
 * order, keeps a repeated preset as its own entry, and is empty after Clear.
 */
#include "platform/services/haptics_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(HapticsRecording, KeepsPlayedPresetsInOrder) {
  RecordingHapticsPlayer recorder;
  HapticsPlayer& player = recorder;
  player.Play(HapticPreset::LightImpact);
  player.Play(HapticPreset::Success);
  player.Play(HapticPreset::LightImpact);
  EXPECT_THAT(recorder.Played(), ElementsAre(HapticPreset::LightImpact, HapticPreset::Success, HapticPreset::LightImpact));
  recorder.Clear();
  EXPECT_TRUE(recorder.Played().empty());
}

}  // namespace
}  // namespace engine
