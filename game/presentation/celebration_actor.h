#pragma once
// The moments that answer progress: a cleared layer of the field in view gets a toast and a
// short flash of the screen; a won level a longer, golden one. The flash is an overlay, so
// the camera's own zoom tween runs as it would without it.

#include "framework/actor.h"
#include "platform/color.h"
#include "platform/ref.h"
#include "platform/ui/image.h"
#include "game/lasers/laser_manager.h"

namespace Game {

class CelebrationActor : public Vellmark::ManagerFramework::Actor<LaserManager> {
 public:
  /// A full-screen image that takes no presses; clear between moments.
  engine::Ref<engine::Image> flash;
  engine::Color layerColor{1.0f, 1.0f, 1.0f, 0.35f};
  float layerSeconds = 0.35f;
  engine::Color wonColor{1.0f, 0.84f, 0.3f, 0.7f};
  float wonSeconds = 1.2f;

  template <class V>
  void EditorFields(V& v) {
    v("flash", flash);
    v("layerColor", layerColor);
    v("layerSeconds", layerSeconds);
    v("wonColor", wonColor);
    v("wonSeconds", wonSeconds);
  }

  /// The toast shown for a cleared layer.
  static constexpr const char* kLayerText = "LAYER CLEARED";

 protected:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void MB_Listen(bool status) override;
  void MB_Start() override;

 private:
  void LayerCompleted(const Arguments& arguments);
  void GameOver(const Arguments& arguments);
  void Flash(engine::Color color, float seconds);
};

}  // namespace Game
