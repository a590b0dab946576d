/*
 * Runs one pooled money text through a single use. The caller resets it, sets its text, places it
 * and then calls Play, which raises the label locally and fades it. The reset has to come before
 * Play, because a finished use leaves the label transparent and raised.
 */
#include "game/lasers/earn_money_text_indicator_actor.h"

#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace Game {

void EarnMoneyTextIndicatorActor::Awake() {
  _transform = &transform();
  if (engine::Canvas* c = canvas.Get()) c->worldCamera = engine::Camera::Main(world());
}

void EarnMoneyTextIndicatorActor::SetText(const std::string& value) {
  if (engine::Label* label = txt_holder.Get()) label->text = value;
}

void EarnMoneyTextIndicatorActor::ResetProperties() {
  if (engine::Label* label = txt_holder.Get()) {
    label->color = color;
    label->transform().SetLocalPosition(glm::vec3(0.0f));
  }
}

void EarnMoneyTextIndicatorActor::SetPosition(glm::vec3 position) {
  _transform->SetPosition(position + world().effectsRandom().InsideUnitSphere() * 0.3f);
}

void EarnMoneyTextIndicatorActor::SetRotation(glm::quat rotation) { _transform->SetRotation(rotation); }

void EarnMoneyTextIndicatorActor::Play() {
  SetIsAvailable(false);
  engine::Label* label = txt_holder.Get();
  // With no label there is no fade whose completion could free the item, so it becomes available
  // again at once.
  if (label == nullptr) {
    SetIsAvailable(true);
    return;
  }
  engine::Transform& t = label->transform();
  glm::vec3 end = t.LocalPosition();
  // Only y is replaced: after a reset, a height of 1 takes the label from (0, 0, 0) to (0, 1, 0).
  end.y = height;
  world().tweens().MoveLocalTo(t, end, duration).SetEase(ease).SetLink(gameObject());
  // The fade's functions hold only `this` (the tween dies with this object), so starting a
  // pooled text allocates nothing.
  world()
      .tweens()
      .FadeTo([this] { return txt_holder ? txt_holder->color : engine::Color::White(); },
              [this](engine::Color c) {
                if (engine::Label* l = txt_holder.Get()) l->color = c;
              },
              0.0f, duration)
      .SetLink(gameObject())
      .OnComplete([this] { SetIsAvailable(true); });
}

}  // namespace Game
