/*
 * Checks the texts, colours and timed pop-ups of the money counter, the turret label, the message
 * toast and the combo display. The fixture builds both HUD actors into the turret scene; tests
 * then publish on the data or level bus, or act on the turrets, and read the labels back. Label
 * text changes at once within the publishing call, while scales need frames to move, so the pop-up
 * tests step time between their checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/presentation/combo_ui_actor.h"
#include "game/presentation/game_ui_actor.h"
#include "tests/game/lasers/turret_scene.h"

namespace {

using Vellmark::Managers::LevelManager;

class HudTest : public qbtest::TurretScene {
 protected:
  // Builds the HUD inside the scene load instead of adding it to a running world, so its actors
  // are already there when level start announces the money and the first turret. The four frames
  // let that start sequence finish.
  void OpenHud() {
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
    world->LoadScene({"Main", [&](engine::World& w) {
                        Build(w);
                        engine::GameObject& canvas = w.CreateObject("HUD");
                        hud = &canvas.AddComponent<Game::GameUiActor>();
                        hud->txt_money = w.CreateObject("txt_money", &canvas.transform()).AddComponent<engine::Label>();
                        hud->infoText = w.CreateObject("infoText", &canvas.transform()).AddComponent<engine::Label>();
                        hud->mineNumberText = w.CreateObject("txt_mine", &canvas.transform()).AddComponent<engine::Label>();
                        hud->positiveColor = {0, 1, 0, 1};
                        hud->negativeColor = {1, 0, 0, 1};
                        engine::GameObject& holder = w.CreateObject("ComboHolder", &canvas.transform());
                        combo = &canvas.AddComponent<Game::ComboUiActor>();
                        combo->holder = holder;
                        combo->txt_combo = w.CreateObject("txt_combo", &holder.transform()).AddComponent<engine::Label>();
                      }});
    Frames(4);
  }
  // Only announces an amount; the stored balance stays as it was.
  void ShowMoney(float money) { Data()._Bus().Publish("ShowMoney", {money}); }
  void Combo(int count) { LevelManager::Instance()->_Bus().Publish("SendComboCount", {count}); }
  float ToastScale() { return hud->infoText->transform().LocalScale().x; }
  float ComboScale() { return combo->holder->transform().LocalScale().x; }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }

  Game::GameUiActor* hud = nullptr;
  Game::ComboUiActor* combo = nullptr;
};

TEST_F(HudTest, TheMoneyCounterTruncatesAndShowsAThousandTimesLarger) {
  OpenHud();
  // The economy announces its money at level start.
  EXPECT_EQ(hud->txt_money->text, "<sprite=2> 0K");
  // 999.9 loses its fraction and -20.7 goes towards zero, to -20. The unit starts at K, so 1000
  // reads as 1.00 M. 3e9 is held at 2147483647, which times a thousand is shown as 2.15 T.
  struct Case {
    float money;
    const char* text;
  } cases[] = {
      {999.9f, "<sprite=2> 999K"},       {1000.0f, "<sprite=2> 1.00 M"},  {1234567.0f, "<sprite=2> 1.23 B"},
      {-20.7f, "<sprite=2> -20K"},       {3e9f, "<sprite=2> 2.15 T"},  // past the int range: saturated
  };
  for (const Case& c : cases) {
    ShowMoney(c.money);
    EXPECT_EQ(hud->txt_money->text, c.text) << c.money;
  }
  // The balance is still 0 after the announcements above, so the real change gives 1500 and not a
  // sum with the last case.
  Data().IncrementMoney(1500.0f);
  EXPECT_EQ(hud->txt_money->text, "<sprite=2> 1.50 M");
}

TEST_F(HudTest, TheMineLabelFollowsTheCurrentTurret) {
  OpenHud();
  EXPECT_EQ(hud->mineNumberText->text, "MINE 1");  // announced with the first turret
  // The label counts from one while turret indices count from zero. It changes within this call,
  // with no frame in between.
  Lasers().IncrementCurrentLaser();
  EXPECT_EQ(hud->mineNumberText->text, "MINE 2");
}

TEST_F(HudTest, AToastPopsInThenShrinksAwayInItsColour) {
  OpenHud();
  EXPECT_EQ(ToastScale(), 0.0f);  // hidden at level start
  Play();
  Lasers().IncrementCurrentLaser();
  Click(Turret(1).transform().Find("Target")->gameObject());  // locked, no money
  EXPECT_EQ(hud->infoText->text, "Not Enough Money");
  EXPECT_EQ(hud->infoText->color, hud->negativeColor);
  // Timeline from the click: full size by 0.35 s, still full at 0.75 s, gone by 1.25 s.
  Seconds(0.35f);
  EXPECT_FLOAT_EQ(ToastScale(), 1.0f);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(ToastScale(), 1.0f);  // held for half a second
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(ToastScale(), 0.0f);

  // The same label serves both outcomes, so a success after a failure must replace the colour as
  // well as the text.
  hud->LaunchInfoText("Unlocked", true);
  EXPECT_EQ(hud->infoText->text, "Unlocked");
  EXPECT_EQ(hud->infoText->color, hud->positiveColor);
}

TEST_F(HudTest, CustomPlayClearsTheUpgradedFlagHalfARealSecondLater) {
  OpenHud();
  Lasers().isUpgraded = true;
  // With game time stopped, a delay counted in scaled time would never run out and the flag would
  // stay set.
  world->time().timeScale = 0.0f;  // real time, not game time
  hud->CustomPlay();
  Seconds(0.4f);
  EXPECT_TRUE(Lasers().isUpgraded);
  Seconds(0.2f);
  EXPECT_FALSE(Lasers().isUpgraded);
}

TEST_F(HudTest, ASecondComboRestartsThePopUpAndStopsTheFirstsShrink) {
  OpenHud();
  Combo(3);
  // The factor is (power + combo) / power: with power 1 and a combo of 3 that is 4.
  EXPECT_EQ(combo->txt_combo->text, "COMBO 3 \u00d74 damage");
  EXPECT_EQ(ComboScale(), 0.0f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(ComboScale(), 1.0f);
  Seconds(0.2f);
  Combo(4);
  EXPECT_EQ(combo->txt_combo->text, "COMBO 4 \u00d75 damage");
  // The new combo snaps the scale back to zero before growing again, though the first pop-up was
  // at full size.
  EXPECT_EQ(ComboScale(), 0.0f);
  // Now 1.7 s after the first combo but 0.9 s after the second. A shrink left over from the first
  // would already have pulled the scale down.
  Seconds(0.9f);  // past the first pop-up's shrink, before the second's
  EXPECT_FLOAT_EQ(ComboScale(), 1.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(ComboScale(), 0.0f);
}

// The pop-up's factor is the firing formula's: the shot a combo makes over the shot without it.
TEST_F(HudTest, TheComboPopUpShowsTheDamageFactorOfTheCurrentTurretsShots) {
  OpenHud();
  Record(0).Power_UpgradeLevel = 2;  // power factor 2: combo 5 gives (2 + 5) / 2
  Combo(5);
  EXPECT_EQ(combo->txt_combo->text, "COMBO 5 \u00d73.5 damage");
  // Whole factors print without a decimal, others with one: 2.5 / 1.5 = 1.67 becomes 1.7. A power
  // factor of zero would divide by zero, so the factor is left out of the text.
  struct Case {
    int count;
    double powerFactor;
    const char* text;
  } cases[] = {
      {1, 1.0, "COMBO 1 \u00d72 damage"},   {5, 1.0, "COMBO 5 \u00d76 damage"},
      {1, 1.5, "COMBO 1 \u00d71.7 damage"},  // 2.5 / 1.5, one decimal
      {0, 1.0, "COMBO 0 \u00d71 damage"},   {3, 0.0, "COMBO 3"},  // no base damage: no factor to show
  };
  for (const Case& c : cases) EXPECT_EQ(Game::ComboUiActor::ComboText(c.count, c.powerFactor), c.text) << c.count;
}

}  // namespace
