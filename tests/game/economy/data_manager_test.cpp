/*
 * Checks the money total and the turret upgrade records: their prices, labels and factors, the
 * events they raise and the text they are stored as. A test opens the turret scene, with stored
 * text if it needs some, then acts through Data() or writes straight into Record(), which is the
 * live record the getters read. Results come back through the getters, the event log or Stored().
 * Tests of persistence build a second world on the same storage, so what they read there has been
 * through saving and loading.
 */
#include "game/economy/data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/economy/codes.h"
#include "platform/console.h"
#include "platform/text/number_format.h"
#include "tests/game/lasers/turret_scene.h"

namespace {

using Game::UpgradeData;
using Game::UpgradeTypes;
using qbtest::EventLog;

class DataManagerTest : public qbtest::TurretScene {
 protected:
  // The braced lists in Read fill these fields by position, so their order must match: price,
  // label, isMax, factor.
  struct Reading {
    int price = 0;
    std::string label;
    bool isMax = false;
    float factor = 0.0f;
  };
  // What the manager answers for turret 1 with the kind at `level` and everything else fresh.
  Reading Read(UpgradeTypes kind, int level) {
    auto& d = Data();
    UpgradeData& r = Record(1);
    // Resets the live record through the reference, so levels left by an earlier case can't leak
    // into this one.
    r = UpgradeData{};
    Reading out;
    switch (kind) {
      case UpgradeTypes::Income:
        r.Income_UpgradeLevel = level;
        out = {d.GetIncomePrice(1), d.GetIncome_UpgradeLevel(1), d.IsIncomeMax(1), d.GetIncomeFactor(1)};
        break;
      case UpgradeTypes::Power:
        r.Power_UpgradeLevel = level;
        out = {d.GetPowerPrice(1), d.GetPower_UpgradeLevel(1), d.IsPowerMax(1), d.GetPowerFactor(1)};
        break;
      // This kind is kept and read under the Radius names.
      case UpgradeTypes::AttackCapacity:
        r.Radius_UpgradeLevel = level;
        out = {d.GetRadiusPrice(1), d.GetRadius_UpgradeLevel(1), d.IsRadiusMax(1), d.GetRadiusFactor(1)};
        break;
      case UpgradeTypes::TurnSpeed:
        r.TurnSpeedUpgradeLevel = level;
        out = {d.GetTurnSpeedPrice(1), d.GetTurnSpeedUpgradeLevel(1), d.IsTurnSpeedMax(1), d.GetTurnSpeedFactor(1)};
        break;
      case UpgradeTypes::FireRate:
        r.FireRateUpgradeLevel = level;
        out = {d.GetFireRatePrice(1), d.GetFireRateUpgradeLevel(1), d.IsFireRateMax(1), d.GetFireRateFactor(1)};
        break;
    }
    return out;
  }
};

TEST_F(DataManagerTest, FirstStartHasNoMoneyAndOneFreshRecordPerTurretWithTurretZeroUnlocked) {
  Open();
  EXPECT_EQ(Data().Money(), 0.0f);
  ASSERT_EQ(Data().upgrades->size(), 3u);
  EXPECT_TRUE(Record(0).isUnlocked);
  for (int id : {1, 2}) {
    EXPECT_FALSE(Record(id).isUnlocked);
    EXPECT_EQ(Record(id).Income_UpgradeLevel, 0);
  }
  // The fresh records are already in storage after the first start, before anything has been
  // bought or unlocked.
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
  // The label is the stored level plus one, or "MAX" from the last price on. Level -1 is priced as
  // level 0 but labelled "0", because the label uses the unclamped level. Power 99 takes the last
  // price, index 13, and the last factor, index 15, so the two tables clamp separately.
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
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " level " << c.level);
    const Reading r = Read(c.kind, c.level);
    EXPECT_EQ(r.price, c.price);
    EXPECT_EQ(r.label, c.label);
    EXPECT_EQ(r.isMax, c.isMax);
    EXPECT_EQ(r.factor, c.factor);  // the tables hold exactly these 32-bit floats
  }
  auto& d = Data();
  Record(1).Power_UpgradeLevel = 99;
  (void)d.GetPowerFactor(1);
  EXPECT_EQ(Record(1).Power_UpgradeLevel, 99);
}

// Every entry of every table, level by level, from the one list of the game's numbers: a
// price for each level up to the highest, a factor for each level the table holds.
TEST_F(DataManagerTest, EveryLevelsPriceAndFactorMatchTheTables) {
  Open();
  const std::vector<int> powerPrices{30, 60, 90, 120, 3750, 6500, 10000, 15000, 30000, 60000, 80000, 100000, 120000, 150000};
  // Ten times the cube of level + 1: level 4 gives 10 * 125 = 1250. Turn speed departs from this
  // for its first four prices, which double from 10 to 80, and joins it at level 4.
  const std::vector<int> cubicPrices{10, 80, 270, 640, 1250, 2160, 3430, 5120, 7290, 10000};
  const struct {
    UpgradeTypes kind;
    std::vector<int> prices;
    std::vector<float> factors;
  } tables[] = {
      {UpgradeTypes::Income, powerPrices, {2, 4, 6, 8, 10, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42}},
      {UpgradeTypes::Power, powerPrices,
       {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f, 7.0f, 7.5f, 8.0f, 8.5f}},
      {UpgradeTypes::AttackCapacity, cubicPrices, {1.0f, 1.05f, 1.1f, 1.15f, 1.2f, 1.25f, 1.3f, 1.35f, 1.4f, 1.45f, 1.5f}},
      {UpgradeTypes::TurnSpeed, {10, 20, 40, 80, 1250, 2160, 3430, 5120, 7290, 10000}, {3, 6, 9, 12, 15, 18, 21, 22, 23, 24, 25}},
      {UpgradeTypes::FireRate, cubicPrices, {0.45f, 0.3f, 0.2f, 0.19f, 0.18f, 0.16f, 0.14f, 0.12f, 0.1f, 0.08f, 0.06f}},
  };
  for (const auto& table : tables) {
    // The last price marks the highest level, though the factor tables run on: 16 factors to 14
    // prices for Income and Power, 11 to 10 for the rest. The loop follows the factors, so Income
    // 14 and 15 must still cost 150000 and read as max while their factors rise to 39 and 42.
    const int highest = static_cast<int>(table.prices.size()) - 1;
    for (int level = 0; level < static_cast<int>(table.factors.size()); ++level) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(table.kind) << " level " << level);
      const Reading r = Read(table.kind, level);
      EXPECT_EQ(r.factor, table.factors[static_cast<std::size_t>(level)]);
      EXPECT_EQ(r.price, table.prices[static_cast<std::size_t>(std::min(level, highest))]);
      EXPECT_EQ(r.isMax, level >= highest);
    }
  }
}

TEST_F(DataManagerTest, MoneyChangesPublishTheNewTotalAndRefuseNonFiniteAmounts) {
  Open();
  EventLog log;
  // Listening starts after Open, so the list below holds just the changes made here.
  log.Listen<&EventLog::Float>(Data(), "ShowMoney");
  engine::ConsoleCapture console(world->console());
  Data().IncrementMoney(10.0f);
  Data().IncrementMoney(2.5f);
  // Spending isn't limited by the balance: 12.5 - 30 leaves -17.5, which is published and stored
  // as it is. The two non-finite amounts that follow add one error each and neither an event nor a
  // change to the total.
  Data().DecrementMoney(30.0f);
  Data().IncrementMoney(std::numeric_limits<float>::quiet_NaN());
  Data().DecrementMoney(std::numeric_limits<float>::infinity());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"ShowMoney 10", "ShowMoney 12.5", "ShowMoney -17.5"}));
  EXPECT_EQ(Data().Money(), -17.5f);
  EXPECT_EQ(console.Count(engine::LogType::Error), 2);
  EXPECT_EQ(Stored(kMoneyKey), R"({"Money":-17.5})");
}

TEST_F(DataManagerTest, ReadsBeforeTheRecordsLoadOrPastTheListAnswerFreshRecordDefaults) {
  // The world is built by hand instead of with Open, to catch the moment when the manager is awake
  // but its record list is still null.
  world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
  world->LoadScene({"Main", [this](engine::World& w) { Build(w); }});
  // Awake, not yet started: the records come 0.01 s after start.
  ASSERT_EQ(Data().upgrades, nullptr);
  EXPECT_FALSE(Data().IsLaserUnlocked(2));
  EXPECT_EQ(Data().GetIncomePrice(2), 30);
  EXPECT_EQ(Data().GetPower_UpgradeLevel(2), "1");
  Frames(4);
  // The list is loaded by now but has three records, so id 7 lies past its end and gets the
  // answers of a level 0 record: locked, with the first turn-speed factor.
  EXPECT_FALSE(Data().IsLaserUnlocked(7));
  EXPECT_EQ(Data().GetTurnSpeedFactor(7), 3.0f);
}

TEST_F(DataManagerTest, AShortStoredListGetsRecordsForNewTurretsAndALongOneIsCutKeepingItAside) {
  // One stored record for three turrets: the first keeps its level 4 and the other two are added
  // fresh.
  Open({{kUpgradesKey, R"({"laserUpgrades":[{"isUnlocked":true,"Income_UpgradeLevel":4}]})"}});
  ASSERT_EQ(Data().upgrades->size(), 3u);
  EXPECT_EQ(Record(0).Income_UpgradeLevel, 4);
  EXPECT_FALSE(Record(2).isUnlocked);
  // Copied now because the next Open replaces the stored list with the shorter one. The full text
  // must then turn up under the ".unreadable" key.
  const std::string three = Stored(kUpgradesKey);
  // Ends the first world, so the next Open has to load the list from storage, this time for two
  // turrets.
  world.reset();
  turretCount = 2;
  Open();
  EXPECT_EQ(Data().upgrades->size(), 2u);
  EXPECT_EQ(Record(0).Income_UpgradeLevel, 4);
  EXPECT_EQ(Stored(std::string(kUpgradesKey) + ".unreadable"), three);
}

// Out-of-table stored levels are brought into the tables, said once, the stored text kept aside.
TEST_F(DataManagerTest, StoredUpgradeLevelsOutsideTheTablesAreClampedAndKeptAside) {
  // The two literals join into one JSON text. -2147483648 is the smallest 32-bit int, where
  // negating or subtracting before the clamp would overflow.
  const std::string stored = R"({"laserUpgrades":[{"isUnlocked":true,"Power_UpgradeLevel":-5,)"
                             R"("Income_UpgradeLevel":-2147483648,"FireRateUpgradeLevel":999}]})";
  Open({{kUpgradesKey, stored}});
  EXPECT_EQ(Record(0).Power_UpgradeLevel, 0);
  // "1" and not "0", as the record itself was corrected on loading. A level of -1 written into a
  // live record, as in the table test, keeps its "0" label.
  EXPECT_EQ(Data().GetPower_UpgradeLevel(0), "1");
  EXPECT_EQ(Record(0).Income_UpgradeLevel, 0);
  EXPECT_EQ(Data().GetFireRateUpgradeLevel(0), "MAX");
  EXPECT_EQ(Stored(std::string(kUpgradesKey) + ".unreadable"), stored);
}

TEST_F(DataManagerTest, MoneyAndUnlocksSurviveARelaunch) {
  Open();
  Data().IncrementMoney(1234.5f);
  // Turret 2 is unlocked while turret 1 is not, so a relaunch that lost or shifted the records
  // would show.
  Data().UnlockLaser(2);
  Relaunch();
  EXPECT_EQ(Data().Money(), 1234.5f);
  EXPECT_TRUE(Data().IsLaserUnlocked(2));
  EXPECT_FALSE(Data().IsLaserUnlocked(1));
}

// A sum past the largest float would be infinite, stored as null and read back as 0.
TEST_F(DataManagerTest, MoneySaturatesAtTheLargestAmountAndSurvivesARelaunch) {
  constexpr float kMax = std::numeric_limits<float>::max();
  Open();
  Data().IncrementMoney(kMax);
  Data().IncrementMoney(kMax);
  EXPECT_EQ(Data().Money(), kMax);
  Relaunch();
  EXPECT_EQ(Data().Money(), kMax);
  // The amount has to be huge to show at all: near the largest float, neighbouring values lie
  // about 2e31 apart, so taking away a small sum would round back to kMax.
  Data().DecrementMoney(1e38f);
  EXPECT_LT(Data().Money(), kMax);
}

TEST_F(DataManagerTest, StoredNegativeMoneyReadsAsNoneAndIsKeptAside) {
  // A negative total can arise while playing, but one found in storage starts the game at 0, with
  // the original text kept under the ".unreadable" key.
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
    // The plus sign is added here. FormatCurrency supplies the dollar sign, the thousands commas
    // and two decimals, also for zero.
    EXPECT_EQ("+" + engine::FormatCurrency(c.amount, Game::Codes::MoneyCulture), c.text);
  }
}

}  // namespace
