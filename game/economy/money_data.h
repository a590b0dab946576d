#pragma once
// The player's money, one float shared by every turret.

#include "framework/entity.h"

namespace Game {

/// Stored under "__ENTITY(MoneyData)#default".
class MoneyData : public Vellmark::ManagerFramework::Entity<MoneyData> {
 public:
  float Money = 0.0f;

  bool Init() override { return true; }
  /// Adds `amount` and stores the record.
  void IncrementMoney(float amount) {
    Money += amount;
    Save();
  }
  /// Subtracts `amount` and stores the record.
  void DecrementMoney(float amount) {
    Money -= amount;
    Save();
  }
  /// Sets the money to 0 without storing it.
  void ResetAllData() { Money = 0.0f; }

  template <class V>
  void Describe(V& v) {
    v("Money", Money);
  }
};

}  // namespace Game
