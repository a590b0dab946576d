#pragma once
// Plays named haptic presets.

#include <memory>

#include "framework/manager.h"
#include "platform/services/haptics_player.h"

namespace Vellmark::Managers {

class VibrationManager : public ManagerFramework::Manager<VibrationManager> {
 public:
  /// The device's player; the scene may set one, else a recorder is used.
  std::shared_ptr<engine::HapticsPlayer> player;
  /// The player's haptics switch: off, nothing is played.
  bool enabled = true;

  virtual void TriggerSelection() { Play(engine::HapticPreset::Selection); }
  virtual void TriggerSuccess() { Play(engine::HapticPreset::Success); }
  virtual void TriggerWarning() { Play(engine::HapticPreset::Warning); }
  virtual void TriggerFailure() { Play(engine::HapticPreset::Failure); }
  virtual void TriggerRigidImpact() { Play(engine::HapticPreset::RigidImpact); }
  virtual void TriggerSoftImpact() { Play(engine::HapticPreset::SoftImpact); }
  virtual void TriggerLightImpact() { Play(engine::HapticPreset::LightImpact); }
  virtual void TriggerMediumImpact() { Play(engine::HapticPreset::MediumImpact); }
  virtual void TriggerHeavyImpact() { Play(engine::HapticPreset::HeavyImpact); }

 protected:
  void MB_Awake() override {
    if (!player) player = std::make_shared<engine::RecordingHapticsPlayer>();
  }
  void MB_Start() override {}

 private:
  void Play(engine::HapticPreset preset) {
    if (player && enabled) player->Play(preset);
  }
};

}  // namespace Vellmark::Managers
