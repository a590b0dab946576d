#pragma once
// What the window shows of a catch-up: a bar over the scene while a long one plays, and
// afterwards the panel that tells what the turrets did meanwhile, until the player closes it.

#include "app/offline_progress.h"
#include "platform/ref.h"

namespace engine {
class GameObject;
class RectTransform;
class World;
}  // namespace engine

namespace app {

/// "While you were away (2 h 03 min)": money earned, blocks broken, layers cleared and levels
/// won, over the game's own interface; its button takes it away.
engine::GameObject& ShowAwayPanel(engine::World& world, const AwayReport& report);

/// A progress bar across the screen for as long as it lives.
class CatchUpBar {
 public:
  explicit CatchUpBar(engine::World& world);
  ~CatchUpBar();
  CatchUpBar(const CatchUpBar&) = delete;
  CatchUpBar& operator=(const CatchUpBar&) = delete;

  /// Fills `fraction` (0 to 1) of it.
  void Set(double fraction);

 private:
  engine::World& _world;
  engine::Ref<engine::GameObject> _root;
  engine::Ref<engine::RectTransform> _fill;
};

}  // namespace app
