/*
 * Checks the upgrade buttons, the unlock button and the panel controller that shows, hides and
 * marks them. Buttons price and raise the upgrade record of the currently selected turret, and
 * money changes, turret announcements and game status events drive what is visible. Simple tests
 * add an actor to a running scene and step a frame so that it starts; panel tests build it into
 * the scene load so that it also sees level start. Purchases are checked on the record, the
 * balance and the labels.
 */
#include "game/presentation/upgrade_menu_actor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "game/presentation/unlock_menu_actor.h"
#include "game/presentation/upgrade_menu_controller.h"
#include "platform/text/number_format.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "tests/game/lasers/turret_scene.h"

namespace {

using Game::UpgradeTypes;

class UpgradeMenuTest : public qbtest::TurretScene {
 protected:
  // Builds a button with its image, labels and holder, and sets its kind before the frame that
  // starts it. The sprites are plain strings, so tests can tell which one was chosen by comparing
  // names.
  Game::UpgradeMenuActor& AddButton(const char* name, UpgradeTypes kind) {
    engine::GameObject& object = world->CreateObject(name);
    auto& button = object.AddComponent<Game::UpgradeMenuActor>();
    button.upgradeType = kind;
    button.img_menu = object.AddComponent<engine::Image>();
    button.enoughMoneySprite = "enough";
    button.notEnoughMoneySprite = "short";
    button.txt_price = world->CreateObject("txt_price", &object.transform()).AddComponent<engine::Label>();
    button.txt_level = world->CreateObject("txt_level", &object.transform()).AddComponent<engine::Label>();
    button.holder = world->CreateObject("holder", &object.transform());
    Frames(1);
    return button;
  }
  // Goes through zero by taking away the whole balance, so the new amount is exact whatever was
  // there before. Both steps are ordinary money changes, and whatever listens to those reacts to
  // them too.
  void SetMoney(float money) {
    Data().DecrementMoney(Data().Money());
    Data().IncrementMoney(money);
  }
};

TEST_F(UpgradeMenuTest, IncomeAtLevelOneIsTooDearAt59Point5AndBoughtAt60) {
  Open();
  auto& button = AddButton("btn_Upgrade_Income", UpgradeTypes::Income);
  Record(0).Income_UpgradeLevel = 1;
  // 59.5 would round up to the price of 60, so this shows that the comparison uses the exact
  // balance.
  SetMoney(59.5f);
  button.UpdateMenuPrice();
  // The label shows the level the purchase leads to: a stored level of 1 reads as LVL 2.
  EXPECT_EQ(button.txt_level->text, "LVL 2");
  EXPECT_EQ(button.txt_price->text, "<sprite=2> " + engine::CustomWithSuffix(60));
  EXPECT_EQ(button.img_menu->sprite, "short");
  // A refused purchase must leave both the level and the money alone.
  button.Btn_BuyClick();
  EXPECT_EQ(Record(0).Income_UpgradeLevel, 1);
  EXPECT_EQ(Data().Money(), 59.5f);

  // Exactly the price is enough and leaves zero. The stored level becomes 2, so the label reads
  // LVL 3 and the price rises to 90.
  SetMoney(60.0f);
  button.Btn_BuyClick();
  EXPECT_EQ(Data().Money(), 0.0f);
  button.UpdateMenuPrice();
  EXPECT_EQ(button.txt_level->text, "LVL 3");
  EXPECT_EQ(button.txt_price->text, "<sprite=2> " + engine::CustomWithSuffix(90));
  // The new level must also be in the saved data, not just in the record in memory.
  EXPECT_NE(Stored(kUpgradesKey).find("\"Income_UpgradeLevel\":2"), std::string::npos);
}

TEST_F(UpgradeMenuTest, RadiusRisesForTheSelectedTurretUpToMax) {
  Open();
  // Unlocked through the data before it is selected, so turret 1 can take upgrades.
  Data().UnlockLaser(1);
  Lasers().IncrementCurrentLaser();
  auto& button = AddButton("btn_Upgrade_AttackCapacity", UpgradeTypes::AttackCapacity);
  // One step below the top radius level, 9. The purchase costs 10000 - 2710 = 7290.
  Record(1).Radius_UpgradeLevel = 8;
  SetMoney(10000.0f);
  button.Btn_BuyClick();
  EXPECT_EQ(Record(1).Radius_UpgradeLevel, 9);
  EXPECT_EQ(Record(0).Radius_UpgradeLevel, 0);
  EXPECT_EQ(Data().Money(), 2710.0f);
  button.UpdateMenuPrice();
  EXPECT_EQ(button.txt_price->text, "MAX");
  // At MAX there is nothing to pay for, so the button keeps the affordable look, and a further
  // click changes neither level nor money.
  EXPECT_EQ(button.img_menu->sprite, "enough");
  button.Btn_BuyClick();
  EXPECT_EQ(Record(1).Radius_UpgradeLevel, 9);
  EXPECT_EQ(Data().Money(), 2710.0f);
}

// A purchase at a newly unlocked turret is priced for it and raises it alone: an older turret
// at a higher level is not lifted for the newcomer's price.
TEST_F(UpgradeMenuTest, APurchaseRaisesOnlyTheSelectedTurret) {
  Open();
  Data().UnlockLaser(1);
  // Turret 0 is far ahead while turret 1 is at level zero: any mix-up between the two shows in the
  // price or in the record that rises.
  Record(0).Power_UpgradeLevel = Record(0).Income_UpgradeLevel = 7;
  Record(0).TurnSpeedUpgradeLevel = Record(0).FireRateUpgradeLevel = 3;
  Lasers().IncrementCurrentLaser();
  // A copy and not a reference, since a reference would change along with the record and the
  // comparisons below would prove nothing.
  const Game::UpgradeData before = Record(0);
  for (UpgradeTypes kind : {UpgradeTypes::Income, UpgradeTypes::Power, UpgradeTypes::TurnSpeed, UpgradeTypes::FireRate}) {
    auto& button = AddButton("btn_Upgrade", kind);
    // Refilled for each kind, so every purchase is tried with the same 30 and an earlier one
    // cannot starve a later one. Any drop below 30 proves that this one went through.
    SetMoney(30.0f);
    button.Btn_BuyClick();
    EXPECT_LT(Data().Money(), 30.0f) << static_cast<int>(kind) << " was bought at turret 1's price";
  }
  EXPECT_EQ(Record(1).Income_UpgradeLevel, 1);
  EXPECT_EQ(Record(1).Power_UpgradeLevel, 1);
  EXPECT_EQ(Record(1).FireRateUpgradeLevel, 1);
  // One level comes from the turn-speed purchase and one from the fire-rate purchase, which raises
  // its own counter as well.
  EXPECT_EQ(Record(1).TurnSpeedUpgradeLevel, 2);  // fire rate acts through the turn-speed level
  EXPECT_EQ(Record(0).Power_UpgradeLevel, before.Power_UpgradeLevel);
  EXPECT_EQ(Record(0).Income_UpgradeLevel, before.Income_UpgradeLevel);
  EXPECT_EQ(Record(0).TurnSpeedUpgradeLevel, before.TurnSpeedUpgradeLevel);
  EXPECT_EQ(Record(0).FireRateUpgradeLevel, before.FireRateUpgradeLevel);
  EXPECT_EQ(Record(0).Radius_UpgradeLevel, before.Radius_UpgradeLevel);
  EXPECT_TRUE(Lasers().isUpgraded);
}

TEST_F(UpgradeMenuTest, TheUnlockButtonBuysTheSelectedTurretAtItsOwnPrice) {
  Open();
  engine::GameObject& object = world->CreateObject("btn_Unlock");
  auto& unlock = object.AddComponent<Game::Actors::UnlockMenuActor>();
  unlock.image = object.AddComponent<engine::Image>();
  unlock.enoughMoneySprite = "enough";
  unlock.notEnoughMoneySprite = "short";
  unlock.costText = object.AddComponent<engine::Label>();
  Frames(1);
  // The first turret costs nothing, so the button counts as affordable even with an empty balance.
  EXPECT_EQ(unlock.UnlockCost(), 0);
  Play();
  // The sprite is not refreshed in each frame, so ten frames are given for it to settle.
  Frames(10);
  EXPECT_EQ(unlock.image->sprite, "enough");

  Lasers().IncrementCurrentLaser();
  // The cost is 500 in stored money; the label shows it a thousand times larger, like the money
  // counter.
  EXPECT_EQ(unlock.costText->text, "<sprite=2> 500K");
  SetMoney(499.0f);
  // Has to exist before the attempt, so that it catches the message the refusal logs.
  engine::ConsoleCapture console(world->console());
  unlock.Unlock();
  EXPECT_TRUE(console.Contains(engine::LogType::Message, "Not enough money"));
  EXPECT_FALSE(Unit(1).IsUnlocked());
  SetMoney(500.0f);
  unlock.Unlock();
  EXPECT_EQ(Data().Money(), 0.0f);
  EXPECT_TRUE(Unit(1).IsUnlocked());
}

// Shown only while the selected turret is locked, whichever turret announced itself.
TEST_F(UpgradeMenuTest, TheUnlockButtonShowsOnlyForALockedSelection) {
  Open();
  // The actor sits on the panel and hides the child button, so its own object stays active and can
  // show the button again.
  engine::GameObject& panel = world->CreateObject("pnl_Unlock");
  auto& unlock = panel.AddComponent<Game::Actors::UnlockMenuActor>();
  engine::GameObject& button = world->CreateObject("btn_Unlock", &panel.transform());
  unlock.btn_Unlock = button.AddComponent<engine::Button>();
  Frames(1);
  Play();
  Lasers().IncrementCurrentLaser();
  EXPECT_TRUE(button.ActiveSelf());
  Lasers().DecrementCurrentLaser();
  EXPECT_FALSE(button.ActiveSelf());
  Lasers().IncrementCurrentLaser();
  SetMoney(1000.0f);
  // Turret 2 is unlocked while turret 1 is selected. Its announcement comes during the next frames
  // and must not hide the button, because turret 1 is still locked.
  Unit(2).UnlockLaser();
  Frames(30);
  EXPECT_TRUE(button.ActiveSelf());
  // This unlocks the selected turret, and now the button has to go.
  unlock.Unlock();
  Frames(30);
  EXPECT_FALSE(button.ActiveSelf());
}

// A turret unlocked elsewhere announces itself; the menu still follows the selected one.
TEST_F(UpgradeMenuTest, ThePanelFollowsTheSelectedTurretsUnlockState) {
  Open();
  engine::GameObject& object = world->CreateObject("UpgradeMenu");
  auto& controller = object.AddComponent<Game::UpgradeMenuController>();
  engine::GameObject& menu = world->CreateObject("menu", &object.transform());
  controller.menu = menu;
  Frames(1);
  // Hidden until play starts, even though the first turret is already unlocked.
  EXPECT_FALSE(menu.ActiveSelf());
  Play();
  EXPECT_TRUE(menu.ActiveSelf());
  Lasers().IncrementCurrentLaser();
  EXPECT_FALSE(menu.ActiveSelf());
  SetMoney(1000.0f);
  // Turret 2 announces its unlock while locked turret 1 is selected; following the announcement
  // instead of the selection would show the menu here.
  Unit(2).UnlockLaser();
  Frames(30);
  EXPECT_FALSE(menu.ActiveSelf());
  // Selects turret 2, unlocked above, so the menu comes back with no further announcement.
  Lasers().IncrementCurrentLaser();
  EXPECT_TRUE(menu.ActiveSelf());
}

// The opener pauses every turret and shows the panel; the closer undoes both without
// starting play.
TEST_F(UpgradeMenuTest, TheOpenerAndTheCloserButtonsWorkThePanel) {
  Game::UpgradeMenuController* controller = nullptr;
  engine::Button* opener = nullptr;
  engine::Button* closer = nullptr;
  world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
  world->LoadScene({"Main", [&](engine::World& w) {
                      // The buttons are assigned during the load, before the controller starts, so
                      // that it finds them when it hooks up their clicks.
                      Build(w);
                      engine::GameObject& object = w.CreateObject("UpgradeMenu");
                      controller = &object.AddComponent<Game::UpgradeMenuController>();
                      controller->holder = w.CreateObject("holder", &object.transform());
                      opener = &w.CreateObject("btn_UpgradeMenu").AddComponent<engine::Button>();
                      closer = &w.CreateObject("btn_UpgradeClose").AddComponent<engine::Button>();
                      controller->btn_UpgradeMenu = *opener;
                      controller->btn_UpgradeClose = *closer;
                    }});
  Frames(4);
  opener->Click();
  EXPECT_TRUE(controller->holder->ActiveSelf());
  EXPECT_TRUE(Unit(0).IsOpenUpgradeMenu());
  closer->Click();
  EXPECT_FALSE(controller->holder->ActiveSelf());
  EXPECT_FALSE(Unit(0).IsOpenUpgradeMenu());
  // Closing resumes the turrets, but on a level that has not begun it must not count as pressing
  // play.
  EXPECT_FALSE(Vellmark::Managers::GameManager::Instance()->IsGameStarted());
}

// A panel saved closed: its buttons sleep until it first opens, yet every pay-out asks them
// their prices for the marker.
TEST_F(UpgradeMenuTest, APanelWhoseHolderStartsClosedStillMarksAnAffordableUpgrade) {
  Game::UpgradeMenuController* controller = nullptr;
  Game::UpgradeMenuActor* button = nullptr;
  world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
  world->LoadScene({"Main", [&](engine::World& w) {
                      Build(w);
                      engine::GameObject& object = w.CreateObject("UpgradeMenu");
                      controller = &object.AddComponent<Game::UpgradeMenuController>();
                      engine::GameObject& holder = w.CreateObject("holder", &object.transform());
                      // Closed before the button is created below, so the button is added under an
                      // inactive parent and its start does not run. It also has no labels or
                      // image, so its price must not depend on them.
                      holder.SetActive(false);
                      controller->holder = holder;
                      controller->redPopup = w.CreateObject("marker", &object.transform());
                      controller->redPopup->SetActive(false);
                      engine::GameObject& b = w.CreateObject("btn_Upgrade_Power", &holder.transform());
                      button = &b.AddComponent<Game::UpgradeMenuActor>();
                      button->upgradeType = UpgradeTypes::Power;
                      controller->upgradeMenuActors = {engine::Ref<Game::UpgradeMenuActor>(button)};
                    }});
  Frames(4);
  Play();
  SetMoney(10.0f);
  // The pay-out event is what makes the controller compare prices with the balance. 10 is too
  // little for a first power level.
  Vellmark::Managers::LevelManager::Instance()->_Bus().Publish("EarnMoneyFromMine", {1.0f, 0});
  EXPECT_FALSE(controller->redPopup->ActiveSelf());
  SetMoney(1000.0f);
  Vellmark::Managers::LevelManager::Instance()->_Bus().Publish("EarnMoneyFromMine", {1.0f, 0});
  // The marker is a sibling of the holder and not its child, so it can show while the holder is
  // closed.
  EXPECT_TRUE(controller->redPopup->ActiveSelf());
}

// The shipped panel's shape: the controller on the menu it shows, the buttons in a holder
// that starts closed, the marker beside them.
class UpgradePanelTest : public UpgradeMenuTest {
 protected:
  // Same order as at run time: the holder is closed before its buttons exist, and all references
  // are set before the first frame. `buttons` follows the order of the kinds in the loop, so index
  // 0 is Income.
  void OpenWithPanel() {
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
    world->LoadScene({"Main", [&](engine::World& w) {
                        Build(w);
                        engine::GameObject& menu = w.CreateObject("pnl_Upgrade");
                        controller = &menu.AddComponent<Game::UpgradeMenuController>();
                        controller->menu = menu;
                        engine::GameObject& holder = w.CreateObject("holder", &menu.transform());
                        holder.SetActive(false);
                        controller->holder = holder;
                        controller->redPopup = w.CreateObject("marker", &menu.transform());
                        for (UpgradeTypes kind : {UpgradeTypes::Income, UpgradeTypes::Power, UpgradeTypes::AttackCapacity,
                                                  UpgradeTypes::TurnSpeed, UpgradeTypes::FireRate}) {
                          engine::GameObject& b = w.CreateObject("button", &holder.transform());
                          auto& button = b.AddComponent<Game::UpgradeMenuActor>();
                          button.upgradeType = kind;
                          button.txt_price = w.CreateObject("txt_price", &b.transform()).AddComponent<engine::Label>();
                          button.txt_level = w.CreateObject("txt_level", &b.transform()).AddComponent<engine::Label>();
                          buttons.push_back(&button);
                          controller->upgradeMenuActors.emplace_back(button);
                        }
                      }});
    Frames(4);
  }
  // Adding zero leaves the balance as it is but still sends the change. The marker is read
  // straight afterwards, with no frame in between.
  bool MarkerShown() {
    // Any change of the money refreshes it.
    Data().IncrementMoney(0.0f);
    return controller->redPopup->ActiveSelf();
  }
  // 1000 lies above the top levels instead of on them (radius ends at 9), so a level past the top
  // must count as MAX too.
  void MaxEverything(int laser) {
    auto& r = Record(laser);
    r.Income_UpgradeLevel = r.Power_UpgradeLevel = r.Radius_UpgradeLevel = r.TurnSpeedUpgradeLevel =
        r.FireRateUpgradeLevel = 1000;
  }

  Game::UpgradeMenuController* controller = nullptr;
  std::vector<Game::UpgradeMenuActor*> buttons;
};

// The first turret announces itself at level start, before play: the menu still waits for
// play, and a panel opened shows its prices at once, not ten frames later.
TEST_F(UpgradePanelTest, TheMenuShowsOnlyDuringPlayAndAnOpenedPanelShowsItsPrices) {
  OpenWithPanel();
  EXPECT_FALSE(controller->menu->ActiveSelf()) << "shown on the home screen";
  Play();
  EXPECT_TRUE(controller->menu->ActiveSelf());
  // No frame runs between opening and reading the labels, so the prices have to be filled in by
  // the opening itself.
  controller->OpenUpgradeMenu();
  for (Game::UpgradeMenuActor* button : buttons) {
    EXPECT_FALSE(button->txt_price->text.empty()) << static_cast<int>(button->upgradeType);
    EXPECT_FALSE(button->txt_level->text.empty()) << static_cast<int>(button->upgradeType);
  }
  // Ends the level with the panel still open: the menu hides, and the turrets' paused state has to
  // be lifted with it.
  Vellmark::Managers::GameManager::Instance()->GameStatus_GameOver(true, 0.0f);
  EXPECT_FALSE(controller->menu->ActiveSelf()) << "shown over the level's end";
  EXPECT_FALSE(Unit(0).IsOpenUpgradeMenu()) << "the panel closed with it";
}

// Moving to a locked turret hides the menu; an open panel closes with it, or every turret
// stays paused with no button left to resume them.
TEST_F(UpgradePanelTest, HidingTheMenuClosesAnOpenPanel) {
  OpenWithPanel();
  Play();
  controller->OpenUpgradeMenu();
  // Confirms the pause first; otherwise the last check would pass without anything having been
  // closed.
  ASSERT_TRUE(Unit(0).IsOpenUpgradeMenu());
  // Turret 1 is locked, so selecting it hides the menu while the panel is open.
  Lasers().IncrementCurrentLaser();
  EXPECT_FALSE(controller->menu->ActiveSelf());
  EXPECT_FALSE(controller->holder->ActiveSelf());
  EXPECT_FALSE(Unit(0).IsOpenUpgradeMenu());
}

TEST_F(UpgradePanelTest, TheMarkerShowsOnlyForAnUpgradeBelowMaxThatTheMoneyBuys) {
  OpenWithPanel();
  Play();
  float cheapest = std::numeric_limits<float>::infinity();
  // The lowest price is asked of the buttons themselves, so the test holds when the price tables
  // change.
  for (Game::UpgradeMenuActor* button : buttons) cheapest = std::min(cheapest, button->GetCurrentCost());
  // Keeps the amount half a unit below the price positive.
  ASSERT_GT(cheapest, 1.0f);
  SetMoney(cheapest - 0.5f);
  EXPECT_FALSE(MarkerShown()) << "nothing is affordable";
  SetMoney(cheapest);
  EXPECT_TRUE(MarkerShown()) << "the cheapest is exactly affordable";

  MaxEverything(0);
  SetMoney(1e9f);
  EXPECT_FALSE(MarkerShown()) << "everything is at MAX";
  // Turn speed is now the only kind below MAX, so it alone can bring the marker back.
  Record(0).TurnSpeedUpgradeLevel = 0;
  EXPECT_TRUE(MarkerShown()) << "turn speed counts like the other kinds";
}

// The level label is shared by every turret: MAX must not leave another turret's level there.
TEST_F(UpgradePanelTest, AMaxButtonDoesNotKeepTheOtherTurretsLevel) {
  OpenWithPanel();
  // Unlocked before play, so that selecting turret 1 later keeps the menu in use.
  Data().UnlockLaser(1);
  Play();
  Record(0).Income_UpgradeLevel = 2;
  MaxEverything(1);
  Game::UpgradeMenuActor& income = *buttons[0];
  income.UpdateMenuPrice();
  // Copied as a string, because the same label is rewritten for turret 1 below.
  const std::string turret0 = income.txt_level->text;
  Lasers().IncrementCurrentLaser();
  income.UpdateMenuPrice();
  EXPECT_EQ(income.txt_price->text, "MAX");
  // Whatever the label shows at MAX, it must differ from the text left by turret 0 at level 2.
  EXPECT_NE(income.txt_level->text, turret0);
}

}  // namespace
