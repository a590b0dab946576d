#pragma once
// A pooled floating money text: it rises and fades where money was earned, then frees
// itself for the pool.

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/common/i_pool_item.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/ease.h"
#include "platform/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"

namespace Game {

/// Busy from `Play` until its fade ends; never destroyed between uses.
class EarnMoneyTextIndicatorActor : public engine::Component, public IPoolItem {
 public:
  /// Local height the text rises to.
  float height = 1.0f;
  /// Seconds of the rise and of the fade.
  float duration = 1.0f;
  engine::Ease ease = engine::Ease::OutQuad;
  /// Text colour restored before each use.
  engine::Color color = engine::Color::White();
  /// The world-space canvas the text sits on.
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Label> txt_holder;

  template <class V>
  void EditorFields(V& v) {
    v("height", height);
    v("duration", duration);
    v("ease", ease);
    v("color", color);
    v("canvas", canvas);
    v("txt_holder", txt_holder);
  }

  void SetText(const std::string& value);
  /// Restores the colour and puts the text back at the component's origin.
  void ResetProperties();
  /// Rises and fades; available again once the fade completes.
  void Play();
  /// `position` plus a random point within 0.3 of it.
  void SetPosition(glm::vec3 position) override;
  void SetRotation(glm::quat rotation);

 protected:
  void Awake() override;

 private:
  engine::Transform* _transform = nullptr;
};

}  // namespace Game
