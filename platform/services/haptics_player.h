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
