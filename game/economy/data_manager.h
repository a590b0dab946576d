#pragma once
// The economy: the player's money and one upgrade record per turret, with every price,
// level and factor question of the game. Publishes the money total as "ShowMoney".

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/manager.h"
#include "game/economy/laser_upgrade_data.h"
#include "game/economy/money_data.h"
#include "game/economy/upgrade_data.h"
#include "game/economy/upgrade_types.h"

namespace Game {
class FastForward;
}

namespace Game::Managers {

class DataManager : public Vellmark::ManagerFramework::Manager<DataManager> {
 public:
  using LaserUpgradeData = Game::Scripts::Entities::LaserUpgradeData;

  /// The money record; null before start.
  MoneyData* moneyData() const { return _moneyData.get(); }
  /// The upgrade record set; null until it is loaded, 0.01 s after start.
  LaserUpgradeData* laserUpgradeData() const { return _laserUpgradeData.get(); }
  /// The records, indexed by `LaserID`; the same list as `laserUpgradeData()->laserUpgrades`,
  /// or null until it is loaded.
  std::vector<UpgradeData>* upgrades = nullptr;

  /// The money held; 0 before start.
  float Money() const { return _moneyData ? _moneyData->Money : 0.0f; }
  /// Adds `amount`, stores it and publishes "ShowMoney" with the new total (not while the
  /// game is played fast: the total is shown once it ends). An amount that is not finite is
  /// refused with an error line.
  void IncrementMoney(float amount);
  /// Subtracts `amount` the same way; it does not refuse a negative result: callers check.
  void DecrementMoney(float amount);
  /// Publishes "ShowMoney" with the total.
  void PublishMoney();

  // Level increments: no bound check and no save (callers test the highest level first and
  // save afterwards).
  void IncrementIncomeLevel(int laserIndex);
  void IncrementPowerLevel(int laserIndex);
  void IncrementRadiusLevel(int laserIndex);
  void IncrementTurnSpeedLevel(int laserIndex);
  void IncrementFireRateLevel(int laserIndex);

  /// True at the kind's highest level (its price table's length − 1) or above.
  bool IsIncomeMax(int laserIndex) const;
  bool IsPowerMax(int laserIndex) const;
  bool IsRadiusMax(int laserIndex) const;
  bool IsTurnSpeedMax(int laserIndex) const;
  bool IsFireRateMax(int laserIndex) const;

  /// Price of the next level, the level clamped into the table.
  int GetIncomePrice(int laserIndex) const;
  int GetPowerPrice(int laserIndex) const;
  int GetRadiusPrice(int laserIndex) const;
  int GetTurnSpeedPrice(int laserIndex) const;
  int GetFireRatePrice(int laserIndex) const;

  /// Effect factor at the current level, the level clamped into the table. Virtual so that a
  /// test can put other factors in.
  virtual float GetIncomeFactor(int laserIndex) const;
  virtual float GetPowerFactor(int laserIndex) const;
  virtual float GetRadiusFactor(int laserIndex) const;
  virtual float GetTurnSpeedFactor(int laserIndex) const;
  virtual float GetFireRateFactor(int laserIndex) const;

  /// "MAX" at the highest level, else the level + 1 in decimal digits.
  std::string GetIncome_UpgradeLevel(int laserIndex) const;
  std::string GetPower_UpgradeLevel(int laserIndex) const;
  std::string GetRadius_UpgradeLevel(int laserIndex) const;
  std::string GetTurnSpeedUpgradeLevel(int laserIndex) const;
  std::string GetFireRateUpgradeLevel(int laserIndex) const;

  /// The price and highest-level test of any kind, for callers that go through the kinds;
  /// an unknown kind is at its highest level.
  int GetPrice(UpgradeTypes kind, int laserIndex) const;
  bool IsMaxLevel(UpgradeTypes kind, int laserIndex) const;

  bool IsLaserUnlocked(int laserIndex) const;
  /// Sets the unlock flag and stores the records.
  void UnlockLaser(int laserIndex);
  int GetVisualStatusIndex(int laserIndex) const;
  /// Stores the turret's scale and colour stage.
  void UpdateVisualStatus(int laserIndex, int visualStatusIndex, glm::vec3 laserScale);
  glm::vec3 GetLaserScale(int laserIndex) const;
  /// Stores the upgrade records.
  void SaveAll();

  /// How many turrets have started; the records are sized to it when they load. The
  /// turret manager tells it as each one joins.
  void SetTurretCount(std::size_t count) { _turretCount = count; }

  /// The record of `laserIndex`, read-only: a fresh record (locked, level 0) while the list
  /// is not loaded or has no record for it.
  const UpgradeData& Record(int laserIndex) const;

 protected:
  void MB_Start() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void InitLevel(const Arguments&);
  void LoadUpgrades();
  /// The record to change; loads the list first if the 0.01 s timer has not yet.
  UpgradeData& WritableRecord(int laserIndex);

  std::shared_ptr<MoneyData> _moneyData;
  const FastForward* _fastForward = nullptr;
  std::shared_ptr<LaserUpgradeData> _laserUpgradeData;
  std::size_t _turretCount = 0;
};

}  // namespace Game::Managers
