#include "game/mines/mine_actor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/common/fast_forward.h"
#include "game/common/pool_manager.h"
#include "game/economy/data_manager.h"
#include "game/mines/mine_controller.h"
#include "game/mines/mine_data_manager.h"
#include "game/mines/mine_particle_actor.h"
#include "platform/console.h"
#include "platform/render/particle_system.h"
#include "platform/text/number_format.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/game_data.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "shell/sound_manager.h"

namespace Game::Scripts::Actors::Mine {

using Game::GlobalVariables::CustomManagerEvents;

namespace {

// Truncates toward zero, saturating at the int range; NaN reads as 0.
int SaturatingInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// std::clamp passes NaN through; a ratio that is not a number takes the low end.
float ClampRatio(float value, float low, float high) { return std::isnan(value) ? low : std::clamp(value, low, high); }

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void Face(const engine::Ref<engine::ParticleSystem>& effect, glm::vec3 target) {
  if (effect) effect->transform().LookAt(target, {0, 1, 0});
}

void SetEmission(const engine::Ref<engine::ParticleSystem>& effect, float rate) {
  if (effect) effect->SetEmissionRateMultiplier(rate);
}

void SetStartSize(const engine::Ref<engine::ParticleSystem>& effect, glm::vec2 range) {
  if (effect) effect->SetStartSize(range.x, range.y);
}

}  // namespace

MineController* MineActor::FindGroup() const {
  const engine::Transform* layer = transform().Parent();
  const engine::Transform* group = layer ? layer->Parent() : nullptr;
  return group ? group->gameObject().GetComponent<MineController>() : nullptr;
}

void MineActor::MB_Awake() {
  _myMineController = FindGroup();
  if (!_myMineController) {
    world().console().Error(fmt::format("MineActor \"{}\": no MineController two levels above; its layer is never "
                                        "reported",
                                        gameObject().Name()));
  }
  CreateData();
  ShowHealth();
}

void MineActor::CreateData() {
  if (!mineDataSO) {
    world().console().Error(fmt::format("MineActor \"{}\": mineDataSO is not set; the mine has no health", gameObject().Name()));
    _fullProperty = _mineProperty = {};
    return;
  }
  _fullProperty = mineDataSO->mineProperty.Clone();
  // Later levels' mines are tougher and richer than the asset's, which describes the first.
  auto* game = Vellmark::Managers::GameManager::Instance();
  auto* mines = Game::Managers::MineDataManager::Instance();
  if (game && mines && game->gameData()) {
    const auto growth = mines->LevelGrowth(game->gameData()->Level);
    _fullProperty.health *= growth.health;
    _fullProperty.earn *= growth.earn;
  }
  _mineProperty = _fullProperty.Clone();
}

const MineProperty& MineActor::FullProperty() const { return _fullProperty; }

void MineActor::ShowHealth() {
  _healthShown = true;
  engine::Label* label = countText.Get();
  if (!label) return;
  _healthText.Set(SaturatingInt(_mineProperty.health));
  if (label->text != _healthText.Text()) label->text = _healthText.Text();
}

void MineActor::MB_Start() {
  _minMaxCurve = {0.8f, 1.0f};
  _poolManager = PoolManager::Instance();
  _dataManager = Game::Managers::DataManager::Instance();
  _fastForward = &world().Service<FastForward>();
  SignMine();
  Push(CustomManagerEvents::SaveMine, {this});
  Face(vfx_brokingParticle, glm::vec3(0.0f));
  // The level's list and record are in place by then: they are set when the list's owner starts.
  world().tweens().DelayedCall(0.01f, [this] { RestoreBrokeStatus(); }).SetLink(gameObject());
}

void MineActor::SignMine() { Push(CustomManagerEvents::SignMine, {this}); }

void MineActor::RestoreBrokeStatus() {
  auto* manager = Game::Managers::MineDataManager::Instance();
  _indexKnown = true;
  _mineIndex = manager ? manager->IndexOf(*this) : -1;
  if (_mineIndex < 0) {
    world().console().Error(fmt::format("MineActor \"{}\" is not in the level's mineActors list; its broken state "
                                        "is never stored",
                                        gameObject().Name()));
    return;
  }
  auto* data = manager->mineData();
  if (!data || !data->IsBroke(_mineIndex)) return;
  _restoredBroken = true;
  SetActive(modelCollider, false);
  SetActive(model, false);
  if (MineController* group = _myMineController.Get()) group->RestoredMine(*this);
}

void MineActor::MB_Update() {
  if (!_healthShown && !FastForward::Unseen(_fastForward)) ShowHealth();
  if (_sprayFading && vfx_brokingParticle && vfx_brokingParticle->Particles().empty()) {
    vfx_brokingParticle->gameObject().SetActive(false);
    _sprayFading = false;
  }
  if (_isUnderAttacking) {
    _currentParticleStateDuration += world().time().deltaTime;
    if (_currentParticleStateDuration >= _particleStateDuration) {
      _isUnderAttacking = false;
      ParticleState(false);
    }
  }
  // At rest until the next hit: hundreds of blocks would otherwise be called for nothing.
  if (_healthShown && !_sprayFading && !_isUnderAttacking) Sleep(engine::FrameHook::Update);
}

void MineActor::ParticleState(bool isOpen) {
  SetEmission(vfx_brokingParticle, isOpen ? kSprayRate : 0.0f);
  engine::ParticleSystem* effect = vfx_brokingParticle.Get();
  if (!effect) return;
  // An idle effect sleeps with its object, so the hundreds of blocks at rest cost no frame
  // time; a closed one sleeps once its last particle is gone.
  _sprayFading = !isOpen;
  if (!isOpen) return;
  if (!effect->gameObject().ActiveSelf()) effect->gameObject().SetActive(true);
  if (!effect->isEmitting()) effect->Play();
}

bool MineActor::Hit(float damage, int laserID, bool splash, const engine::Transform* turret) {
  if (_isBroke) return true;
  const bool shown = !FastForward::Unseen(_fastForward);
  // Unseen, the block has nothing to do each frame: after a fast play FastPlayEnded wakes it.
  if (shown) Wake(engine::FrameHook::Update);
  _mineProperty.health -= damage;
  // Written by the next Update, once for all of a frame's hits (the physics step that
  // delivers them runs before it); unseen, once a fast play ends (a headless run, which
  // draws nothing, never writes it).
  _healthShown = false;
  _isBroke = !(_mineProperty.health > 0.0f);  // a health that is not a number counts as broken
  if (shown && !_isUnderAttacking) {
    _isUnderAttacking = true;
    if (turret) Face(vfx_brokingParticle, turret->Position());
    ParticleState(true);
  }
  _currentParticleStateDuration = 0.0f;

  float amount = 0.0f;
  if (_isBroke) {
    Broke(laserID);
  } else {
    const MineProperty& full = FullProperty();
    if (!shown) {
      // Unseen, nothing draws the block: the size its health gives is written once, when a
      // fast play ends. A scaling still running from a shown hit would end at its older
      // size afterwards, so it stops here.
      _scaleTween.Kill();
      _sizedHealth = _mineProperty.health;
      _scaleOwed = true;
    } else {
      float r = SizeRatio(_mineProperty.health);
      float k = ClampRatio(damage / full.idealDamage, 0.1f, 1.0f);
      SetStartSize(vfx_brokingParticle, _minMaxCurve * k);
      if (engine::GameObject* block = model.Get()) {
        // A new hit takes over from the last one's scaling.
        _scaleTween.Kill();
        _scaleTween = world()
                          .tweens()
                          .ScaleTo(block->transform(), glm::vec3(r), 0.2f)
                          .SetEase(engine::Ease::OutBack)
                          .SetLink(gameObject());
      }
    }
    // The turret that fired is paid at its own income level, whichever one the player watches.
    float income = _dataManager ? _dataManager->GetIncomeFactor(laserID) : 1.0f;
    amount = damage / full.health * _mineProperty.earn * income;
    if (!std::isfinite(amount)) {
      world().console().Error(fmt::format("MineActor \"{}\": the pay-out of a hit of {} is not finite (health {} in "
                                          "its mineDataSO); it pays 0",
                                          gameObject().Name(), damage, full.health));
      amount = 0.0f;
    }
  }
  if (splash) {
    Push(CustomManagerEvents::EarnMoneyFromMine, {amount, laserID, true});
  } else {
    Push(CustomManagerEvents::EarnMoneyFromMine, {amount, laserID});
  }
  return _isBroke;
}

float MineActor::SizeRatio(float health) const { return ClampRatio(health / FullProperty().health, 0.3f, 1.0f); }

void MineActor::WriteOwedScale() {
  _scaleOwed = false;
  if (engine::GameObject* block = model.Get()) block->transform().SetLocalScale(glm::vec3(SizeRatio(_sizedHealth)));
}

void MineActor::FastPlayEnded() {
  if (_scaleOwed) WriteOwedScale();
  if (!_healthShown && !FastForward::Unseen(_fastForward)) Wake(engine::FrameHook::Update);
}

void MineActor::Broke(int laserID) {
  auto* manager = Game::Managers::MineDataManager::Instance();
  if (manager && !_indexKnown) {
    _indexKnown = true;
    _mineIndex = manager->IndexOf(*this);
  }
  if (!FastForward::Unseen(_fastForward)) PlayBreakBursts();
  // Hidden and told to its group first: when this was the level's last mine, the level
  // ends inside MineBroke.
  SetActive(modelCollider, false);
  SetActive(model, false);
  if (MineController* group = _myMineController.Get()) group->CollectedMine({this, laserID});
  if (manager && _mineIndex >= 0) manager->MineBroke(_mineIndex);
}

void MineActor::PlayBreakBursts() {
  Vellmark::Managers::PlaySound(engine::Sound::Break);
  if (!_poolManager) return;
  engine::Color colour = engine::Color::White();
  if (engine::Renderer* renderer = meshRenderer.Get()) {
    const std::vector<engine::MaterialPtr>& slots = renderer->SharedMaterials();
    if (!slots.empty() && slots[0]) colour = slots[0]->color;
  }
  const glm::vec3 at = model ? model->transform().Position() : transform().Position();
  if (auto* burst = _poolManager->GetPoolItem<MineBrokeParticleActor>(PoolItemTypes::MineBrokeParticle)) {
    burst->SetPosition(at);
    burst->SetColor(colour);
    burst->Play();
  }
  if (auto* coins = _poolManager->GetPoolItem<MineCollectedMoneyParticleActor>(PoolItemTypes::MineCollectedMoneyParticle)) {
    coins->SetPosition(at);
    coins->Play();
  }
}

void MineActor::SetMaterial(const engine::MaterialPtr& material) {
  if (engine::Renderer* renderer = meshRenderer.Get()) {
    std::vector<engine::MaterialPtr> slots = renderer->SharedMaterials();
    if (slots.empty()) slots.resize(1);
    slots[0] = material;
    renderer->SetSharedMaterials(std::move(slots));
  }
  if (engine::Renderer* renderer = particleSystemRenderer.Get()) renderer->SetSharedMaterial(particleMaterial);
}

}  // namespace Game::Scripts::Actors::Mine
