#pragma once
// The sounds that answer what the level announces: hits, cleared layers, combo steps, and
// a click for every button of the scene.

#include <vector>

#include "framework/actor.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "shell/level_manager.h"

namespace Game {

class SoundCues : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 protected:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void MB_Listen(bool status) override;
  void MB_Start() override;
  void MB_OnDestroy() override;

 private:
  void EarnMoneyFromMine(const Arguments&);
  void LayerCompleted(const Arguments&);
  void SendComboCount(const Arguments& arguments);

  std::vector<engine::Ref<engine::Button>> _buttons;
};

}  // namespace Game
