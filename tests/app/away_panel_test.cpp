/*
 * Checks the panel that sums up a time away and the catch-up progress bar by looking at the
 * labels, buttons and objects they put into a world.
 */
#include "app/away_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace {

TEST(AwayPanel, TellsWhatTheTurretsDidAndItsButtonTakesItAway) {
  engine::World world{engine::WorldOptions{}};
  app::AwayReport report;
  // This is 7390 seconds; the expected text drops the last 10 and pads the minutes to 03.
  report.seconds = 2 * 3600 + 3 * 60 + 10;
  // Expected as 1.50 M, so one unit of money is shown as a thousand.
  report.money = 1500.0;
  report.minesBroken = 757;
  report.layersCompleted = 25;
  report.levelsWon = 1;
  engine::GameObject& panel = app::ShowAwayPanel(world, report);
  std::vector<std::string> texts;
  for (engine::Label* label : panel.GetComponentsInChildren<engine::Label>()) texts.push_back(label->text);
  for (const char* expected : {"While you were away (2 h 03 min)", "Money earned", "+<sprite=2> 1.50 M", "Blocks broken",
                               "757", "Layers cleared", "25", "Levels won", "1"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  std::vector<engine::Button*> buttons = panel.GetComponentsInChildren<engine::Button>();
  ASSERT_EQ(buttons.size(), 1u);
  // The click takes the panel away, so a Ref watches it instead of the plain reference; the step
  // lets the removal finish.
  engine::Ref<engine::GameObject> shown(panel);
  buttons[0]->Click();
  world.Step(1.0f / 60);
  EXPECT_FALSE(shown);
}

TEST(CatchUpBar, FillsAsItGoesAndLeavesWithItsScope) {
  engine::World world{engine::WorldOptions{}};
  {
    app::CatchUpBar bar(world);
    ASSERT_NE(world.Find("CatchUpBar"), nullptr);
    engine::GameObject* fill = world.Find("Fill");
    ASSERT_NE(fill, nullptr);
    bar.Set(0.25);
    const float quarter = fill->GetComponent<engine::RectTransform>()->sizeDelta.x;
    // Beyond full, the bar must stop at 1.0, four times the width at 0.25; unclamped it would be
    // eight times.
    bar.Set(2.0);
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::RectTransform>()->sizeDelta.x, 4.0f * quarter);
    // A bar stuck at zero width would pass the ratio check above.
    EXPECT_GT(quarter, 0.0f);
  }
  EXPECT_EQ(world.Find("CatchUpBar"), nullptr);
}

}  // namespace
