#pragma once
// The player's money, one float shared by every turret.

#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "framework/entity.h"

namespace Game {

/// Stored under "__ENTITY(MoneyData)#default".
class MoneyData : public Vellmark::ManagerFramework::Entity<MoneyData> {
 public:
  float Money = 0.0f;

  bool Init() override { return true; }
  /// Adds `amount` and stores the record; the sum stops at the largest finite amount.
  void IncrementMoney(float amount) {
    Money = Saturated(Money + amount);
    Save();
  }
  /// Subtracts `amount` and stores the record.
  void DecrementMoney(float amount) {
    Money = Saturated(Money - amount);
    Save();
  }
  /// Sets the money to 0 without storing it.
  void ResetAllData() { Money = 0.0f; }
  /// Play never takes more than there is, so stored negative money is damage: it reads as 0
  /// (the stored text is kept aside by the loader).
  std::string Repair() {
    if (Money >= 0.0f) return {};
    std::string problem = fmt::format("has Money {}, below 0; using 0", Money);
    Money = 0.0f;
    return problem;
  }

  template <class V>
  void Describe(V& v) {
    v("Money", Money);
  }

 private:
  // Money that overflowed to infinity would be stored as null and read back as 0.
  static float Saturated(float sum) {
    if (std::isfinite(sum) || std::isnan(sum)) return sum;
    return sum > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
  }
};

}  // namespace Game
