#pragma once
// One block of mineral: health on a label, a model that shrinks as it is hit, an effect that
// sprays towards the turret hitting it, a pay-out per hit, and a break that is stored.

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/actor.h"
#include "game/common/i_take_damage.h"
#include "game/mines/mine_controller.h"
#include "game/mines/mine_property.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/text/number_format.h"
#include "platform/tween.h"
#include "platform/ui/label.h"

namespace Vellmark::Managers {
class LevelManager;
}
namespace engine {
class ParticleSystem;
class Transform;
}
namespace Game {
class FastForward;
class PoolManager;
}
namespace Game::Managers {
class DataManager;
}

namespace Game::Scripts::Actors::Mine {

/// A mine of a group; it sits two levels below the group's MineController.
class MineActor : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager>, public ITakeDamage {
 public:
  /// Seconds the effect keeps spraying after the last hit.
  static constexpr float _particleStateDuration = 0.2f;
  /// Emission rate multiplier while spraying.
  static constexpr float kSprayRate = 20.0f;

  // Data
  std::shared_ptr<MineDataSO> mineDataSO;
  // Components
  /// The visible block; scaled while hit, hidden when broken.
  engine::Ref<engine::GameObject> model;
  /// Carries the collider and the MineActorFinder; hidden when broken.
  engine::Ref<engine::GameObject> modelCollider;
  engine::Ref<engine::Renderer> meshRenderer;
  engine::Ref<engine::ParticleSystem> vfx_brokingParticle;
  engine::Ref<engine::Renderer> particleSystemRenderer;
  /// Shows the remaining health.
  engine::Ref<engine::Label> countText;
  engine::MaterialPtr particleMaterial;
  /// The mine's layer within its group.
  int parentIndex = 0;

  /// Set by the breaking hit; final for the run.
  bool _isBroke = false;

  template <class V>
  void EditorFields(V& v) {
    v("mineDataSO", mineDataSO);
    v("model", model);
    v("modelCollider", modelCollider);
    v("meshRenderer", meshRenderer);
    v("vfx_brokingParticle", vfx_brokingParticle);
    v("particleSystemRenderer", particleSystemRenderer);
    v("countText", countText);
    v("particleMaterial", particleMaterial);
    v("parentIndex", parentIndex);
  }

  /// Applies one hit of turret `laserID`; true when the mine is broken after it. The effect
  /// turns towards `turret` as it starts spraying; without one it keeps its direction.
  bool TakeDamage(float damage, int laserID, const engine::Transform* turret) {
    return Hit(damage, laserID, false, turret);
  }
  bool TakeDamage(float damage, int laserID) override { return Hit(damage, laserID, false, nullptr); }
  /// The same for the splash of a hit on a neighbour: it pays alike, and its
  /// "EarnMoneyFromMine" carries a third value, true, so it is not counted as a hit.
  bool TakeSplashDamage(float damage, int laserID, const engine::Transform* turret = nullptr) {
    return Hit(damage, laserID, true, turret);
  }
  /// The mine's own copy of its kind's parameters, health as it is now.
  const MineProperty& GetMineProperty() const { return _mineProperty; }
  /// Puts `material` in the block's first slot and the effect material on the effect.
  void SetMaterial(const engine::MaterialPtr& material);
  /// Broken in this run or restored as broken: its collider stays hidden for the run.
  bool BrokenForTheRun() const { return _isBroke || _restoredBroken; }
  /// The effect is spraying.
  bool IsUnderAttacking() const { return _isUnderAttacking; }
  /// The group found at creation, or null.
  MineController* Controller() const { return _myMineController.Get(); }
  /// The group this mine belongs to where it stands now: the MineController on its
  /// parent's parent, or null.
  MineController* FindGroup() const;
  /// The fast play ended: the block shows what its hits meanwhile did to it.
  void FastPlayEnded();
  /// Where the block stands. Blocks stay where the level put them, so the world position
  /// (a walk up the hierarchy) is read once, when first asked, in play.
  glm::vec3 FieldPosition() const {
    if (!_fieldPositionKnown) {
      _fieldPosition = transform().Position();
      _fieldPositionKnown = true;
    }
    return _fieldPosition;
  }

 protected:
  void MB_Awake() override;
  void MB_Start() override;
  void MB_Update() override;

 private:
  bool Hit(float damage, int laserID, bool splash, const engine::Transform* turret);
  void ParticleState(bool isOpen);
  void Broke(int laserID);
  void PlayBreakBursts();
  void CreateData();
  void SignMine();
  void ShowHealth();
  void WriteOwedScale();
  float SizeRatio(float health) const;
  void RestoreBrokeStatus();
  const MineProperty& FullProperty() const;

  glm::vec2 _minMaxCurve{0.8f, 1.0f};
  MineProperty _mineProperty;
  // The kind's parameters grown for the stored level: full health and whole pay-out.
  MineProperty _fullProperty;
  PoolManager* _poolManager = nullptr;
  Game::Managers::DataManager* _dataManager = nullptr;
  FastForward* _fastForward = nullptr;
  bool _healthShown = false;
  // The label's text, formatted again only when the health would read differently.
  engine::SuffixText _healthText{engine::SuffixText::Kind::Count};
  engine::Ref<MineController> _myMineController;
  bool _isUnderAttacking = false;
  bool _sprayFading = false;  // closed, its object put to sleep when the last particle dies
  float _currentParticleStateDuration = _particleStateDuration;
  // Position in the level's list, looked up when the stored state is restored; -1 when absent.
  int _mineIndex = -1;
  bool _indexKnown = false;
  bool _restoredBroken = false;
  engine::Tween _scaleTween;  // the block's scaling after the last hit
  float _sizedHealth = 0.0f;  // the health the model's size, not yet written, is for
  bool _scaleOwed = false;
  mutable glm::vec3 _fieldPosition{0.0f};
  mutable bool _fieldPositionKnown = false;
};

}  // namespace Game::Scripts::Actors::Mine
