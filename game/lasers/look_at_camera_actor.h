#pragma once
// Keeps a holder turned towards the main camera, so world-space texts face the player.

#include "framework/actor.h"
#include "platform/ref.h"
#include "shell/level_manager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Game {

/// Turns `holder` each frame so that its forward axis points at the main camera.
class LookAtCameraActor : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  engine::Ref<engine::GameObject> holder;

  template <class V>
  void EditorFields(V& v) {
    v("holder", holder);
  }

  /// The holder's transform; the turret places floating money texts with it.
  engine::Transform& GetHolder() const;
  /// The same as `GetHolder`.
  engine::Transform& Holder() const { return GetHolder(); }

 protected:
  void MB_Awake() override;
  void MB_Update() override;

 private:
  engine::Ref<engine::GameObject> _camera;  // the main camera's object, cached when created
};

}  // namespace Game
