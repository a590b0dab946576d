#include "game/mines/mine_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "tests/game/mines/mine_fixture.h"

namespace {

using qbtest::MineField;
using qbtest::MineKind;
using qbtest::MineActor;

class MineFieldTest : public ::testing::Test {
 protected:
  // Breaks mine i with a hit of its whole health from turret `laserID`.
  void Break(std::size_t i, int laserID = 0) { field.mines[i]->TakeDamage(1000, laserID); }

  qbtest::TempDir temp{"qb_mine_field"};
  MineField field{temp.path()};
};

TEST_F(MineFieldTest, EmptiedLayersReportTheirShareAndTheLastPushesNothing) {
  struct Case {
    std::vector<std::size_t> order;
    std::vector<float> ratios;
  };
  // Layout: mines 0,1 in layer 0; 2 in layer 1; 3,4 in layer 2.
  const Case cases[] = {
      {{0, 1, 2, 3, 4}, {1.0f / 3, 2.0f / 3}},
      {{3, 4, 0, 2, 1}, {1.0f / 3, 2.0f / 3}},  // layers count in the order they empty
  };
  for (const Case& c : cases) {
    qbtest::TempDir fresh{"qb_mine_layers"};  // no broken mines from the case before
    MineField field{fresh.path()};
    field.Launch({0, 0, 1, 2, 2}, MineKind(100, 10, 50));
    EXPECT_EQ(field.group->TotalLayers(), 3);
    for (std::size_t i : c.order) field.mines[i]->TakeDamage(1000, 2);
    ASSERT_EQ(field.recorder->layers.size(), c.ratios.size());
    for (std::size_t k = 0; k < c.ratios.size(); ++k) {
      EXPECT_FLOAT_EQ(field.recorder->layers[k].ratio, c.ratios[k]);
      EXPECT_EQ(field.recorder->layers[k].laserID, 2);
    }
    EXPECT_EQ(field.group->EmptiedLayers(), 3);
  }
}

TEST_F(MineFieldTest, FirstRunStoresOneFalseFlagPerMine) {
  field.Launch(std::vector<int>(40, 0), MineKind(100, 10, 50));
  ASSERT_NE(field.Data(), nullptr);
  EXPECT_EQ(field.Data()->MineActorsBrokeStatus, std::vector<bool>(40, false));
  EXPECT_EQ(field.Stored(), "{\"MineActorsBrokeStatus\":[" + [] {
              std::string s;
              for (int i = 0; i < 40; ++i) s += i ? ",false" : "false";
              return s;
            }() + "]}");
}

TEST_F(MineFieldTest, ABrokenMineStaysBrokenAfterARelaunch) {
  const std::vector<int> layout{0, 0, 0, 1, 1, 1, 2};
  field.Launch(layout, MineKind(100, 10, 50));
  Break(5);
  EXPECT_TRUE(field.Data()->MineActorsBrokeStatus[5]);
  EXPECT_NE(field.Stored().find("false,false,false,false,false,true,false"), std::string::npos);

  field.Launch(layout, MineKind(100, 10, 50));
  for (std::size_t i = 0; i < layout.size(); ++i) EXPECT_EQ(field.Hidden(*field.mines[i]), i == 5) << i;
  // The restored mine is whole in memory, but out of its layer.
  EXPECT_FALSE(field.mines[5]->_isBroke);
  EXPECT_EQ(field.group->LayerMines(1).size(), 2u);
}

TEST_F(MineFieldTest, LayersClearedBeforeARelaunchStillCount) {
  const std::vector<int> layout{0, 0, 1, 2};
  field.Launch(layout, MineKind(100, 10, 50));
  Break(0);
  Break(1);  // layer 0: 1/3
  ASSERT_EQ(field.recorder->layers.size(), 1u);

  field.Launch(layout, MineKind(100, 10, 50));
  EXPECT_EQ(field.group->EmptiedLayers(), 1);
  Break(2);  // layer 1 is the second emptied: 2/3
  ASSERT_EQ(field.recorder->layers.size(), 1u);
  EXPECT_FLOAT_EQ(field.recorder->layers[0].ratio, 2.0f / 3);
  Break(3);  // the last layer pushes nothing
  EXPECT_EQ(field.recorder->layers.size(), 1u);
}

// The level ends, through its actor, when its last mine breaks: mines restored as broken
// count, a repeated break does not, and a level stored with every mine broken is won at once.
TEST_F(MineFieldTest, TheLastMineToBreakEndsTheLevelOnce) {
  const std::vector<int> layout{0, 0, 1};
  field.Launch(layout, MineKind(100, 10, 50));
  Break(0);
  field.mines[0]->TakeDamage(1000, 0);
  Break(1);
  EXPECT_TRUE(field.recorder->finished.empty());
  EXPECT_EQ(Game::Managers::MineDataManager::Instance()->WholeMines(), 1);

  field.Launch(layout, MineKind(100, 10, 50));  // a relaunch in the middle of the level
  EXPECT_TRUE(field.recorder->finished.empty());
  Break(2);
  ASSERT_EQ(field.recorder->finished.size(), 1u);
  EXPECT_TRUE(field.recorder->finished[0].isSuccess);
  EXPECT_FLOAT_EQ(field.recorder->finished[0].uiDelay, 1.5f);

  field.Launch(layout, MineKind(100, 10, 50));  // stored with every mine broken
  field.Frames(6);
  ASSERT_EQ(field.recorder->finished.size(), 1u);
  EXPECT_TRUE(field.recorder->finished[0].isSuccess);
}

TEST_F(MineFieldTest, AShorterStoredListIsPaddedAndFlagsApplyByPosition) {
  field.Launch({0, 0, 0}, MineKind(100, 10, 50));
  Break(1);
  field.Launch({0, 0, 0, 0, 0}, MineKind(100, 10, 50));
  EXPECT_EQ(field.Data()->MineActorsBrokeStatus, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_NE(field.Stored().find("[false,true,false,false,false]"), std::string::npos);
  EXPECT_TRUE(field.Hidden(*field.mines[1]));
}

TEST_F(MineFieldTest, AnUnlistedMineIsReportedOnceAndNeverStored) {
  field.Launch({0, 0, 0}, MineKind(100, 10, 50), {1.0f}, {1});
  EXPECT_EQ(field.console->Count(engine::LogType::Error), 1);
  EXPECT_TRUE(field.console->Contains(engine::LogType::Error, "\"Mine1\""));
  Break(1);
  EXPECT_EQ(field.Data()->MineActorsBrokeStatus, std::vector<bool>(2, false));
  EXPECT_EQ(field.console->Count(engine::LogType::Error), 1);
}

TEST_F(MineFieldTest, LayerNumbersWithAGapAreAnErrorNamingTheGroup) {
  field.Launch({0, 2}, MineKind(100, 10, 50));
  EXPECT_TRUE(field.console->Contains(engine::LogType::Error, "MineController \"Group\""));
  EXPECT_EQ(field.group->TotalLayers(), 2);
}

// A splash skips layers out of its reach; what it finds must be what testing every standing
// block would, in the group's order, also across layers and after some blocks broke.
TEST_F(MineFieldTest, MinesWithinFindsWhatTestingEveryBlockWould) {
  std::vector<int> layout;
  for (int layer = 0; layer < 4; ++layer) layout.insert(layout.end(), 16, layer);
  field.Launch(layout, MineKind(1000.0f, 10.0f, 50.0f));
  for (std::size_t i = 0; i < field.mines.size(); ++i) {
    // Rings 1.1 m apart round the group, as the shipped fields are laid.
    const float angle = static_cast<float>(i % 16) * 0.39f;
    const float ring = 2.5f + 1.1f * static_cast<float>(layout[i]);
    field.mines[i]->transform().SetPosition({ring * std::cos(angle), 0.0f, ring * std::sin(angle)});
  }
  std::vector<bool> broken(field.mines.size(), false);
  const auto everyBlock = [&](glm::vec3 centre, float radius, const MineActor* except) {
    std::vector<MineActor*> out;
    for (std::size_t i = 0; i < field.mines.size(); ++i) {
      MineActor* mine = field.mines[i];
      if (mine != except && !broken[i] && glm::length(mine->transform().Position() - centre) <= radius) out.push_back(mine);
    }
    return out;
  };
  std::vector<MineActor*> found;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      for (std::size_t i = 0; i < field.mines.size(); i += 5) {
        Break(i);
        broken[i] = true;
      }
      field.Frames(2);
    }
    for (std::size_t i = 0; i < field.mines.size(); ++i) {
      for (float radius : {1.0f, 1.2f, 1.74f, 2.3f}) {
        const MineActor* hit = field.mines[i];
        const glm::vec3 centre = hit->transform().Position();
        field.group->MinesWithin(centre, radius, hit, found);
        EXPECT_EQ(found, everyBlock(centre, radius, hit)) << "round " << round << ", block " << i << ", radius " << radius;
      }
    }
  }
}

}  // namespace
