#include "game/presentation/joystick_combo_controller.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/common/custom_manager_events.h"
#include "platform/input.h"
#include "tests/game/presentation/presentation_scene.h"

namespace qbtest {
namespace {

using Vellmark::ManagerFramework::Sub;

struct ComboCounts {
  std::vector<int> pushed;
  void Record(const Vellmark::ManagerFramework::Arguments& a) { pushed.push_back(a.Get<int>(0)); }
};

class JoystickComboTest : public PresentationScene {
 protected:
  void SetUp() override {
    PresentationScene::SetUp();
    OpenPresentation();
    Vellmark::Managers::LevelManager::Instance()->Subscribe(Game::GlobalVariables::CustomManagerEvents::SendComboCount,
                                                            Sub<&ComboCounts::Record>(&log));
  }
  void TearDown() override {
    Vellmark::Managers::LevelManager::Instance()->Unsubscribe(
        Game::GlobalVariables::CustomManagerEvents::SendComboCount, Sub<&ComboCounts::Record>(&log));
    PresentationScene::TearDown();
  }
  // Before the game starts a drag sets the stick's direction as dragged, so a frame can be
  // given any direction.
  void Frame(glm::vec2 direction) {
    stick->OnDrag({StickPoint(direction), {}, {}});
    world->Step(1.0f / 60.0f);
  }
  // The stick direction that reaches point `index` of the fixture's ring alone: its opposite.
  static glm::vec2 Reach(int index) {
    static const glm::vec2 opposite[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    return opposite[index];
  }
  int Active() const {
    int n = 0;
    for (const auto& node : combos->nodes) n += node.active ? 1 : 0;
    return n;
  }

  ComboCounts log;
};

TEST_F(JoystickComboTest, APassAlongTheRingInEitherDirectionIsOneCombo) {
  for (int i : {0, 1, 2, 3}) Frame(Reach(i));
  EXPECT_EQ(combos->ComboCount(), 1);
  EXPECT_EQ(log.pushed, std::vector<int>{1});
  EXPECT_EQ(Active(), 0);
  for (int i : {0, 3, 2, 1}) Frame(Reach(i));
  EXPECT_EQ(combos->ComboCount(), 2);
}

TEST_F(JoystickComboTest, SkippingANeighbourReachesNothing) {
  Frame(Reach(0));
  Frame(Reach(2));
  EXPECT_FALSE(combos->nodes[2].active);
  EXPECT_EQ(combos->targetIndexRight(), 1);
  EXPECT_EQ(combos->targetIndexLeft(), 3);
}

TEST_F(JoystickComboTest, ARestingStickReachesNothingAndOneCircleCompletesTheRing) {
  for (int i = 0; i < 90; ++i) Frame({0, 0});
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(combos->ComboCount(), 0);
  // One turn of the stick at full deflection, in 36 frames.
  for (int step = 0; step <= 36; ++step) {
    const float a = glm::radians(10.0f * static_cast<float>(step));
    Frame({std::sin(a), std::cos(a)});
  }
  EXPECT_EQ(combos->ComboCount(), 1);
}

TEST_F(JoystickComboTest, TargetsAtTheThresholdScoreAtRest) {
  // The rule itself: a ring of radius 2.4 is reached by a stick at rest, whole, every frame.
  combos->nodes = FourPointRing(2.4f);
  Frame({0, 0});
  Frame({0, 0});
  EXPECT_EQ(combos->ComboCount(), 2);
}

TEST_F(JoystickComboTest, HalfASecondPauseDropsTheCountSilently) {
  for (int i : {0, 1, 2, 3}) Frame(Reach(i));
  Frame(Reach(0));
  ASSERT_EQ(combos->ComboCount(), 1);
  // The frame that reached point 0 already counts towards the pause: 30 frames in all.
  for (int i = 0; i < 28; ++i) Frame({0, 0});
  EXPECT_EQ(combos->ComboCount(), 1);
  EXPECT_TRUE(combos->nodes[0].active);
  Frame({0, 0});
  EXPECT_EQ(combos->ComboCount(), 0);
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(log.pushed.size(), 1u);
}

TEST_F(JoystickComboTest, ANewPressClearsTheRingButKeepsTheCount) {
  for (int i : {0, 1, 2, 3}) Frame(Reach(i));
  Frame(Reach(0));
  Frame(Reach(1));
  world->input().FeedPointer(true, {10, 10});
  Frame({0, 0});
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(combos->ComboCount(), 1);
  for (int i : {2, 3, 0, 1}) Frame(Reach(i));
  EXPECT_EQ(combos->ComboCount(), 2);
}

}  // namespace
}  // namespace qbtest
