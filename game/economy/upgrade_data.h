#pragma once
// One turret's upgrade record: its stored levels and flags, and the fixed price and factor
// tables every record reads.

#include <array>

#include <glm/vec3.hpp>

namespace Game {

/// Stored per turret, indexed by its `LaserID`. The tables are constants of the program, so
/// they are not stored: a loaded record always reads the tables of the running build.
struct UpgradeData {
  static constexpr std::array<int, 14> PowerPerCost{30,   60,    90,    120,   3750,   6500,   10000,
                                                    15000, 30000, 60000, 80000, 100000, 120000, 150000};
  static constexpr std::array<int, 10> RadiusPerCost{10, 80, 270, 640, 1250, 2160, 3430, 5120, 7290, 10000};
  static constexpr std::array<int, 14> IncomePerCost = PowerPerCost;
  static constexpr std::array<int, 10> TurnSpeedPerCost{10, 20, 40, 80, 1250, 2160, 3430, 5120, 7290, 10000};
  static constexpr std::array<int, 10> FireRatePerCost = RadiusPerCost;
  static constexpr std::array<float, 16> PowerPerCostFactor{1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f,
                                                            5.0f, 5.5f, 6.0f, 6.5f, 7.0f, 7.5f, 8.0f, 8.5f};
  static constexpr std::array<float, 11> RadiusPerCostFactor{1.0f, 1.05f, 1.1f, 1.15f, 1.2f, 1.25f,
                                                             1.3f, 1.35f, 1.4f, 1.45f, 1.5f};
  static constexpr std::array<float, 16> IncomePerCostFactor{2,  4,  6,  8,  10, 12, 15, 18,
                                                             21, 24, 27, 30, 33, 36, 39, 42};
  static constexpr std::array<float, 11> TurnSpeedPerCostFactor{3, 6, 9, 12, 15, 18, 21, 22, 23, 24, 25};
  static constexpr std::array<float, 11> FireRatePerFactor{0.45f, 0.3f, 0.2f,  0.19f, 0.18f, 0.16f,
                                                           0.14f, 0.12f, 0.1f, 0.08f, 0.06f};

  bool isUnlocked = false;
  glm::vec3 laserScale{0.0f};
  int visualStatusIndex = 0;
  int Power_UpgradeLevel = 0;
  int Radius_UpgradeLevel = 0;
  int Income_UpgradeLevel = 0;
  int TurnSpeedUpgradeLevel = 0;
  int FireRateUpgradeLevel = 0;

  void IncrementIncomeLevel() { ++Income_UpgradeLevel; }
  void IncrementPowerLevel() { ++Power_UpgradeLevel; }
  void IncrementRadiusLevel() { ++Radius_UpgradeLevel; }
  void IncrementTurnSpeedLevel() { ++TurnSpeedUpgradeLevel; }
  void IncrementFireRateLevel() { ++FireRateUpgradeLevel; }
  void UnLockLaser() { isUnlocked = true; }
  /// Brings each level into its price table (0 to MAX); the number of levels it changed.
  int ClampLevels() {
    int changed = 0;
    const auto clamp = [&changed](int& level, int count) {
      const int inTable = level < 0 ? 0 : level > count - 1 ? count - 1 : level;
      changed += inTable != level;
      level = inTable;
    };
    clamp(Power_UpgradeLevel, static_cast<int>(PowerPerCost.size()));
    clamp(Radius_UpgradeLevel, static_cast<int>(RadiusPerCost.size()));
    clamp(Income_UpgradeLevel, static_cast<int>(IncomePerCost.size()));
    clamp(TurnSpeedUpgradeLevel, static_cast<int>(TurnSpeedPerCost.size()));
    clamp(FireRateUpgradeLevel, static_cast<int>(FireRatePerCost.size()));
    return changed;
  }
  /// Sets the five levels to 0; flags, scale and colour stage stay.
  void ResetAllData() {
    Power_UpgradeLevel = Radius_UpgradeLevel = Income_UpgradeLevel = TurnSpeedUpgradeLevel = FireRateUpgradeLevel = 0;
  }

  template <class V>
  void Describe(V& v) {
    v("isUnlocked", isUnlocked);
    v("laserScale", laserScale);
    v("visualStatusIndex", visualStatusIndex);
    v("Power_UpgradeLevel", Power_UpgradeLevel);
    v("Radius_UpgradeLevel", Radius_UpgradeLevel);
    v("Income_UpgradeLevel", Income_UpgradeLevel);
    v("TurnSpeedUpgradeLevel", TurnSpeedUpgradeLevel);
    v("FireRateUpgradeLevel", FireRateUpgradeLevel);
  }
};

}  // namespace Game
