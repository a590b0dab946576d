#pragma once
// Short vibration patterns played on the device.

#include <vector>

namespace engine {

/// The preset patterns a haptics library offers.
enum class HapticPreset {
  Selection,
  Success,
  Warning,
  Failure,
  RigidImpact,
  SoftImpact,
  LightImpact,
  MediumImpact,
  HeavyImpact,
};

/// Strength (0..1) and length in milliseconds of a preset's rumble.
struct Rumble {
  float strength;
  unsigned milliseconds;
};
constexpr Rumble RumbleOf(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return {0.25f, 15};
    case HapticPreset::Success: return {0.6f, 120};
    case HapticPreset::Warning: return {0.7f, 160};
    case HapticPreset::Failure: return {0.9f, 220};
    case HapticPreset::RigidImpact: return {0.8f, 30};
    case HapticPreset::SoftImpact: return {0.4f, 60};
    case HapticPreset::LightImpact: return {0.3f, 25};
    case HapticPreset::MediumImpact: return {0.55f, 35};
    case HapticPreset::HeavyImpact: return {1.0f, 50};
  }
  return {0.5f, 30};
}

/// Plays presets on a device; a device that cannot is the player's concern, not the caller's.
class HapticsPlayer {
 public:
  virtual ~HapticsPlayer() = default;
  virtual void Play(HapticPreset preset) = 0;
};

/// A player without a device: it keeps what was played, for headless runs and tests.
class RecordingHapticsPlayer final : public HapticsPlayer {
 public:
  void Play(HapticPreset preset) override { _played.push_back(preset); }
  /// Every preset played so far, oldest first.
  const std::vector<HapticPreset>& Played() const { return _played; }
  void Clear() { _played.clear(); }

 private:
  std::vector<HapticPreset> _played;
};

}  // namespace engine
