#include "game/economy/data_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/economy/codes.h"
#include "platform/console.h"
#include "platform/text/number_format.h"
#include "tests/game/lasers/turret_scene.h"

namespace {

using Game::UpgradeData;
using Game::UpgradeTypes;
using qbtest::EventLog;

class DataManagerTest : public qbtest::TurretScene {};

TEST_F(DataManagerTest, FirstStartHasNoMoneyAndOneFreshRecordPerTurretWithTurretZeroUnlocked) {
  Open();
  EXPECT_EQ(Data().Money(), 0.0f);
  ASSERT_EQ(Data().upgrades->size(), 3u);
  EXPECT_TRUE(Record(0).isUnlocked);
  for (int id : {1, 2}) {
    EXPECT_FALSE(Record(id).isUnlocked);
    EXPECT_EQ(Record(id).Income_UpgradeLevel, 0);
  }
  EXPECT_NE(Stored(kUpgradesKey).find("\"isUnlocked\":true"), std::string::npos);
}

// Prices clamp the level into the table; factors do too (a stored −1 or 99 must not read
// outside it); the stored level stays as it was.
TEST_F(DataManagerTest, PricesFactorsAndLabelsByKindAndLevel) {
  Open();
  struct Case {
    UpgradeTypes kind;
    int level;
    int price;
    const char* label;
    bool isMax;
    float factor;
  };
  const Case cases[] = {
      {UpgradeTypes::Income, 0, 30, "1", false, 2.0f},
      {UpgradeTypes::Income, 12, 120000, "13", false, 33.0f},
      {UpgradeTypes::Income, 13, 150000, "MAX", true, 36.0f},
      {UpgradeTypes::Income, -1, 30, "0", false, 2.0f},
      {UpgradeTypes::Power, 3, 120, "4", false, 2.5f},
      {UpgradeTypes::Power, 99, 150000, "MAX", true, 8.5f},
      {UpgradeTypes::AttackCapacity, 9, 10000, "MAX", true, 1.45f},
      {UpgradeTypes::AttackCapacity, 8, 7290, "9", false, 1.4f},
      {UpgradeTypes::TurnSpeed, 3, 80, "4", false, 12.0f},
      {UpgradeTypes::TurnSpeed, 4, 1250, "5", false, 15.0f},
      {UpgradeTypes::FireRate, 0, 10, "1", false, 0.45f},
      {UpgradeTypes::FireRate, -1, 10, "0", false, 0.45f},
  };
  auto& d = Data();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " level " << c.level);
    UpgradeData& r = Record(1);
    r = UpgradeData{};
    int price = 0;
    std::string label;
    bool isMax = false;
    float factor = 0.0f;
    switch (c.kind) {
      case UpgradeTypes::Income:
        r.Income_UpgradeLevel = c.level;
        price = d.GetIncomePrice(1), label = d.GetIncome_UpgradeLevel(1), isMax = d.IsIncomeMax(1);
        factor = d.GetIncomeFactor(1);
        break;
      case UpgradeTypes::Power:
        r.Power_UpgradeLevel = c.level;
        price = d.GetPowerPrice(1), label = d.GetPower_UpgradeLevel(1), isMax = d.IsPowerMax(1);
        factor = d.GetPowerFactor(1);
        break;
      case UpgradeTypes::AttackCapacity:
        r.Radius_UpgradeLevel = c.level;
        price = d.GetRadiusPrice(1), label = d.GetRadius_UpgradeLevel(1), isMax = d.IsRadiusMax(1);
        factor = d.GetRadiusFactor(1);
        break;
      case UpgradeTypes::TurnSpeed:
        r.TurnSpeedUpgradeLevel = c.level;
        price = d.GetTurnSpeedPrice(1), label = d.GetTurnSpeedUpgradeLevel(1), isMax = d.IsTurnSpeedMax(1);
        factor = d.GetTurnSpeedFactor(1);
        break;
      case UpgradeTypes::FireRate:
        r.FireRateUpgradeLevel = c.level;
        price = d.GetFireRatePrice(1), label = d.GetFireRateUpgradeLevel(1), isMax = d.IsFireRateMax(1);
        factor = d.GetFireRateFactor(1);
        break;
    }
    EXPECT_EQ(price, c.price);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(isMax, c.isMax);
    EXPECT_EQ(factor, c.factor);  // the tables hold exactly these 32-bit floats
  }
  Record(1).Power_UpgradeLevel = 99;
  (void)d.GetPowerFactor(1);
  EXPECT_EQ(Record(1).Power_UpgradeLevel, 99);
}

TEST_F(DataManagerTest, MoneyChangesPublishTheNewTotalAndRefuseNonFiniteAmounts) {
  Open();
  EventLog log;
  log.Listen<&EventLog::Float>(Data(), "ShowMoney");
  engine::ConsoleCapture console(world->console());
  Data().IncrementMoney(10.0f);
  Data().IncrementMoney(2.5f);
  Data().DecrementMoney(30.0f);
  Data().IncrementMoney(std::numeric_limits<float>::quiet_NaN());
  Data().DecrementMoney(std::numeric_limits<float>::infinity());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"ShowMoney 10", "ShowMoney 12.5", "ShowMoney -17.5"}));
  EXPECT_EQ(Data().Money(), -17.5f);
  EXPECT_EQ(console.Count(engine::LogType::Error), 2);
  EXPECT_EQ(Stored(kMoneyKey), R"({"Money":-17.5})");
}

TEST_F(DataManagerTest, ReadsBeforeTheRecordsLoadOrPastTheListAnswerFreshRecordDefaults) {
  world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
  world->LoadScene({"Main", [this](engine::World& w) { Build(w); }});
  // Awake, not yet started: the records come 0.01 s after start.
  ASSERT_EQ(Data().upgrades, nullptr);
  EXPECT_FALSE(Data().IsLaserUnlocked(2));
  EXPECT_EQ(Data().GetIncomePrice(2), 30);
  EXPECT_EQ(Data().GetPower_UpgradeLevel(2), "1");
  Frames(4);
  EXPECT_FALSE(Data().IsLaserUnlocked(7));
  EXPECT_EQ(Data().GetTurnSpeedFactor(7), 3.0f);
}

TEST_F(DataManagerTest, AShortStoredListGetsRecordsForNewTurretsAndALongOneIsKept) {
  Open({{kUpgradesKey, R"({"laserUpgrades":[{"isUnlocked":true,"Income_UpgradeLevel":4}]})"}});
  ASSERT_EQ(Data().upgrades->size(), 3u);
  EXPECT_EQ(Record(0).Income_UpgradeLevel, 4);
  EXPECT_FALSE(Record(2).isUnlocked);
  world.reset();
  turretCount = 2;
  Open();
  EXPECT_EQ(Data().upgrades->size(), 3u);
  EXPECT_EQ(Record(0).Income_UpgradeLevel, 4);
}

TEST_F(DataManagerTest, MoneyAndUnlocksSurviveARelaunch) {
  Open();
  Data().IncrementMoney(1234.5f);
  Data().UnlockLaser(2);
  Relaunch();
  EXPECT_EQ(Data().Money(), 1234.5f);
  EXPECT_TRUE(Data().IsLaserUnlocked(2));
  EXPECT_FALSE(Data().IsLaserUnlocked(1));
}

TEST_F(DataManagerTest, StoredNegativeMoneyReadsAsNoneAndIsKeptAside) {
  Open({{kMoneyKey, R"({"Money":-5e20})"}});
  EXPECT_EQ(Data().Money(), 0.0f);
  EXPECT_EQ(Stored(std::string(kMoneyKey) + ".unreadable"), R"({"Money":-5e20})");
}

TEST(MoneyCulture, EarnedMoneyIsWrittenAsEnUsCurrency) {
  struct Case {
    float amount;
    const char* text;
  };
  for (Case c : {Case{12.5f, "+$12.50"}, Case{1234.5f, "+$1,234.50"}, Case{0.0f, "+$0.00"}, Case{1e6f, "+$1,000,000.00"}}) {
    EXPECT_EQ("+" + engine::FormatCurrency(c.amount, Game::Codes::MoneyCulture), c.text);
  }
}

}  // namespace
