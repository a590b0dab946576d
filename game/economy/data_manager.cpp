/*
 * Keeps the player's money and each turret's upgrade record, and answers prices, factors and level
 * texts from fixed tables indexed by the stored level. Money is loaded at start, the upgrade
 * records a moment later or at the first write, whichever comes first. Reads go through `Record`,
 * which falls back to a default record; writes go through `WritableRecord`, which loads and grows
 * the list as needed. Changes of money are announced with ShowMoney, which instant play holds back
 * for earnings.
 */
#include "game/economy/data_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <fmt/format.h>

#include "game/common/fast_forward.h"
#include "platform/tween.h"
#include "shell/level_manager.h"

namespace Game::Managers {

using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

namespace {

// A level outside the table reads the nearest end instead of running past it: with five entries,
// level 7 reads index 4 and level -1 reads index 0.
template <class T, std::size_t N>
T AtClamped(const std::array<T, N>& table, int level) {
  return table[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(N) - 1))];
}

// Only the table's length matters here. With five entries, level 4 and anything above it counts as
// the maximum.
template <std::size_t N>
bool IsMax(const std::array<int, N>&, int level) {
  return level >= static_cast<int>(N) - 1;
}

// Levels are stored from 0 but shown from 1: with five prices, level 0 reads "1", level 3 reads
// "4" and level 4 reads "MAX".
template <std::size_t N>
std::string LevelText(const std::array<int, N>& prices, int level) {
  return IsMax(prices, level) ? std::string("MAX") : fmt::format("{}", level + 1);
}

}  // namespace

void DataManager::MB_Listen(bool status) {
  // InitLevel is heard on the level manager's bus, not on this manager's own. Without a level
  // manager there is no subscription.
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, "InitLevel", Sub<&DataManager::InitLevel>(this));
  }
}

void DataManager::MB_Start() {
  _fastForward = &world().Service<FastForward>();
  _moneyData = MoneyData::Get("default");
  // An entity already registered as "default" is reused. If registering a new one fails, the error
  // is logged and the unregistered object still serves for this run.
  if (!_moneyData) {
    _moneyData = MoneyData::New();
    if (!_moneyData->Register(world(), "default")) world().console().Error("Currency Data Entity register error!");
  }
  _moneyData->Load();
  // The turrets join as they start; by then they all have.
  world().tweens().DelayedCall(0.01f, [this] { LoadUpgrades(); }).SetLink(gameObject());
}

void DataManager::LoadUpgrades() {
  // Both the delayed call and an early `WritableRecord` can lead here. The later one returns at
  // once, so records already changed in memory are not loaded over.
  if (_laserUpgradeData) return;
  std::shared_ptr<LaserUpgradeData> data = LaserUpgradeData::Get("default");
  if (!data) {
    data = LaserUpgradeData::New();
    if (!data->Register(world(), "default")) world().console().Error("Laser Upgrade Data Entity register error!");
  }
  data->Load();
  // Has to be read before `CreateList` adds records; afterwards an empty list could not be told
  // from a stored one that was merely short.
  bool loadedSome = !data->laserUpgrades.empty();
  const std::size_t turrets = _turretCount;
  // A stored list from a build with fewer turrets gets records for the new ones; saving
  // them now keeps the list whole even if no turret writes before the next quit.
  if (data->CreateList(turrets) && loadedSome) data->SaveAll();
  // A longer one (a million records made a start of 40 s) is cut to the turrets; the stored
  // text is kept aside whole.
  if (turrets > 0 && data->laserUpgrades.size() > turrets) {
    // The order matters: the stored text is set aside before the cut list is saved over it. With 8
    // records and 5 turrets, the first 5 stay in use. When no turret has been counted this branch
    // is skipped, as it would cut the list to nothing.
    data->_KeepStoredAside(fmt::format("has {} turret records for {} turrets; using the first {}",
                                       data->laserUpgrades.size(), turrets, turrets));
    data->laserUpgrades.resize(turrets);
    data->SaveAll();
  }
  _laserUpgradeData = std::move(data);
  // Points at the vector itself, not at its elements, so it stays valid when the list grows, for
  // as long as `_laserUpgradeData` holds this entity.
  upgrades = &_laserUpgradeData->laserUpgrades;
}

const UpgradeData& DataManager::Record(int laserIndex) const {
  static const UpgradeData kFresh{};
  // Before loading, and for an index below 0 or past the end, the shared default record answers,
  // so getters never grow the list. The sign is tested before the cast, which would turn -1 into a
  // huge index.
  if (!upgrades || laserIndex < 0 || static_cast<std::size_t>(laserIndex) >= upgrades->size()) return kFresh;
  return (*upgrades)[static_cast<std::size_t>(laserIndex)];
}

UpgradeData& DataManager::WritableRecord(int laserIndex) {
  assert(laserIndex >= 0 && "a LaserID counts from 0");
  if (!_laserUpgradeData) LoadUpgrades();
  auto index = static_cast<std::size_t>(laserIndex);
  // Fills any gap with default records: index 6 in a list of 4 makes it 7 long. Growing may move
  // the records, so a reference returned earlier must not be kept across another call.
  if (index >= upgrades->size()) upgrades->resize(index + 1);
  return (*upgrades)[index];
}

void DataManager::PublishMoney() { Publish("ShowMoney", {Money()}); }

void DataManager::IncrementMoney(float amount) {
  // A NaN added to a total makes it NaN for good, so such amounts are turned away before they
  // reach the stored money.
  if (!std::isfinite(amount)) {
    world().console().Error(fmt::format("IncrementMoney refused an amount that is not a finite number ({})", amount));
    return;
  }
  _moneyData->IncrementMoney(amount);
  // Only the announcement is held back during instant play; the balance itself has already
  // changed.
  if (!FastForward::Instant(_fastForward)) PublishMoney();
}

void DataManager::DecrementMoney(float amount) {
  if (!std::isfinite(amount)) {
    world().console().Error(fmt::format("DecrementMoney refused an amount that is not a finite number ({})", amount));
    return;
  }
  _moneyData->DecrementMoney(amount);
  // Published after the change, so ShowMoney carries the new balance. Unlike an earning, a payment
  // is announced during instant play too.
  PublishMoney();
  // Money is spent only on purchases and unlocks: saved before the next frame.
  world().settings().SaveAtFrameEnd();
}

// Announces the balance at level start, so listeners have a figure before the first earning or
// payment.
void DataManager::InitLevel(const Arguments&) { PublishMoney(); }

void DataManager::IncrementIncomeLevel(int laserIndex) { WritableRecord(laserIndex).IncrementIncomeLevel(); }
void DataManager::IncrementPowerLevel(int laserIndex) { WritableRecord(laserIndex).IncrementPowerLevel(); }
void DataManager::IncrementRadiusLevel(int laserIndex) { WritableRecord(laserIndex).IncrementRadiusLevel(); }
void DataManager::IncrementTurnSpeedLevel(int laserIndex) { WritableRecord(laserIndex).IncrementTurnSpeedLevel(); }
void DataManager::IncrementFireRateLevel(int laserIndex) { WritableRecord(laserIndex).IncrementFireRateLevel(); }

bool DataManager::IsIncomeMax(int i) const { return IsMax(UpgradeData::IncomePerCost, Record(i).Income_UpgradeLevel); }
bool DataManager::IsPowerMax(int i) const { return IsMax(UpgradeData::PowerPerCost, Record(i).Power_UpgradeLevel); }
bool DataManager::IsRadiusMax(int i) const { return IsMax(UpgradeData::RadiusPerCost, Record(i).Radius_UpgradeLevel); }
bool DataManager::IsTurnSpeedMax(int i) const {
  return IsMax(UpgradeData::TurnSpeedPerCost, Record(i).TurnSpeedUpgradeLevel);
}
bool DataManager::IsFireRateMax(int i) const {
  return IsMax(UpgradeData::FireRatePerCost, Record(i).FireRateUpgradeLevel);
}

// Reads the entry at the current level. At the maximum it still returns the last entry, so a price
// alone does not show that nothing is left to buy; `IsMaxLevel` does.
int DataManager::GetIncomePrice(int i) const { return AtClamped(UpgradeData::IncomePerCost, Record(i).Income_UpgradeLevel); }
int DataManager::GetPowerPrice(int i) const { return AtClamped(UpgradeData::PowerPerCost, Record(i).Power_UpgradeLevel); }
int DataManager::GetRadiusPrice(int i) const { return AtClamped(UpgradeData::RadiusPerCost, Record(i).Radius_UpgradeLevel); }
int DataManager::GetTurnSpeedPrice(int i) const {
  return AtClamped(UpgradeData::TurnSpeedPerCost, Record(i).TurnSpeedUpgradeLevel);
}
int DataManager::GetFireRatePrice(int i) const {
  return AtClamped(UpgradeData::FireRatePerCost, Record(i).FireRateUpgradeLevel);
}

// Factors come from their own tables, and each lookup is clamped to the length of the table it
// reads, not to that of the price table.
float DataManager::GetIncomeFactor(int i) const {
  return AtClamped(UpgradeData::IncomePerCostFactor, Record(i).Income_UpgradeLevel);
}
float DataManager::GetPowerFactor(int i) const {
  return AtClamped(UpgradeData::PowerPerCostFactor, Record(i).Power_UpgradeLevel);
}
float DataManager::GetRadiusFactor(int i) const {
  return AtClamped(UpgradeData::RadiusPerCostFactor, Record(i).Radius_UpgradeLevel);
}
float DataManager::GetTurnSpeedFactor(int i) const {
  return AtClamped(UpgradeData::TurnSpeedPerCostFactor, Record(i).TurnSpeedUpgradeLevel);
}
float DataManager::GetFireRateFactor(int i) const {
  return AtClamped(UpgradeData::FireRatePerFactor, Record(i).FireRateUpgradeLevel);
}

// Uses the same price table as `IsIncomeMax`, so "MAX" appears exactly when that returns true; the
// other four texts follow the same pairing.
std::string DataManager::GetIncome_UpgradeLevel(int i) const {
  return LevelText(UpgradeData::IncomePerCost, Record(i).Income_UpgradeLevel);
}
std::string DataManager::GetPower_UpgradeLevel(int i) const {
  return LevelText(UpgradeData::PowerPerCost, Record(i).Power_UpgradeLevel);
}
std::string DataManager::GetRadius_UpgradeLevel(int i) const {
  return LevelText(UpgradeData::RadiusPerCost, Record(i).Radius_UpgradeLevel);
}
std::string DataManager::GetTurnSpeedUpgradeLevel(int i) const {
  return LevelText(UpgradeData::TurnSpeedPerCost, Record(i).TurnSpeedUpgradeLevel);
}
std::string DataManager::GetFireRateUpgradeLevel(int i) const {
  return LevelText(UpgradeData::FireRatePerCost, Record(i).FireRateUpgradeLevel);
}

int DataManager::GetPrice(UpgradeTypes kind, int i) const {
  switch (kind) {
    case UpgradeTypes::Income: return GetIncomePrice(i);
    case UpgradeTypes::Power: return GetPowerPrice(i);
    // AttackCapacity is served by the radius level and its prices. `IsMaxLevel` makes the same
    // pairing, and the two switches must agree.
    case UpgradeTypes::AttackCapacity: return GetRadiusPrice(i);
    case UpgradeTypes::TurnSpeed: return GetTurnSpeedPrice(i);
    case UpgradeTypes::FireRate: return GetFireRatePrice(i);
  }
  return 0;
}

bool DataManager::IsMaxLevel(UpgradeTypes kind, int i) const {
  switch (kind) {
    case UpgradeTypes::Income: return IsIncomeMax(i);
    case UpgradeTypes::Power: return IsPowerMax(i);
    case UpgradeTypes::AttackCapacity: return IsRadiusMax(i);
    case UpgradeTypes::TurnSpeed: return IsTurnSpeedMax(i);
    case UpgradeTypes::FireRate: return IsFireRateMax(i);
  }
  // A value outside the enumeration counts as fully upgraded. `GetPrice` returns 0 for it, so a
  // caller that tests the maximum first does not take it for a free upgrade.
  return true;
}

bool DataManager::IsLaserUnlocked(int i) const { return Record(i).isUnlocked; }

void DataManager::UnlockLaser(int laserIndex) {
  WritableRecord(laserIndex).UnLockLaser();
  // The records are written first, so the settings save requested next includes the unlock.
  SaveAll();
  world().settings().SaveAtFrameEnd();
}

int DataManager::GetVisualStatusIndex(int i) const { return Record(i).visualStatusIndex; }

void DataManager::UpdateVisualStatus(int laserIndex, int visualStatusIndex, glm::vec3 laserScale) {
  UpgradeData& record = WritableRecord(laserIndex);
  record.visualStatusIndex = visualStatusIndex;
  record.laserScale = laserScale;
  // Writes the records but, unlike an unlock, does not request a settings save at the end of the
  // frame.
  SaveAll();
}

glm::vec3 DataManager::GetLaserScale(int i) const { return Record(i).laserScale; }

void DataManager::SaveAll() {
  // Before the records are loaded there is nothing to write, and the call does nothing.
  if (_laserUpgradeData) _laserUpgradeData->SaveAll();
}

}  // namespace Game::Managers
