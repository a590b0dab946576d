#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/common/pool_manager.h"
#include "game/lasers/earn_money_text_indicator_actor.h"
#include "game/lasers/look_at_camera_actor.h"
#include "platform/console.h"
#include "tests/game/lasers/turret_scene.h"

namespace {

using Game::EarnMoneyTextIndicatorActor;
using Game::PoolItemTypes;
using Vellmark::Managers::LevelManager;

// A floating text template: the component on the root, its label one level down.
engine::Prefab TextTemplate() {
  return {"MoneyText", [](engine::GameObject& root) {
            auto& text = root.AddComponent<EarnMoneyTextIndicatorActor>();
            text.duration = 0.5f;
            text.color = {0.2f, 0.8f, 0.2f, 1.0f};
            text.txt_holder = root.world().CreateObject("txt", &root.transform()).AddComponent<engine::Label>();
          }};
}

class MoneyTextTest : public qbtest::TurretScene {
 protected:
  void TearDown() override {
    console.reset();
    TurretScene::TearDown();
  }

  /// The turret scene plus a pool (with or without a text entry) and a camera-facing
  /// holder above turret 0.
  void OpenWithPool(bool textEntry) {
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
    console = std::make_unique<engine::ConsoleCapture>(world->console());
    world->LoadScene({"Main", [&](engine::World& w) {
                        Build(w);
                        auto& pool = w.CreateObject("PoolManager").AddComponent<Game::PoolManager>();
                        if (textEntry) pool.CreatablePoolItems = {{PoolItemTypes::MineEarnMoneyText, TextTemplate(), 2, {}}};
                        engine::GameObject& facing = w.CreateObject("Facing", &Turret(0).transform());
                        engine::GameObject& holder = w.CreateObject("Holder", &facing.transform());
                        holder.transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
                        auto& look = facing.AddComponent<Game::LookAtCameraActor>();
                        look.holder = holder;
                        Turret(0).GetComponent<Game::LaserComponentsHelper>()->lookAtCameraActor = look;
                      }});
    Frames(4);
  }

  void Earn(float amount, int laser = 0) {
    LevelManager::Instance()->_Bus().Publish("EarnMoneyFromMine", {amount, laser});
  }
  const std::vector<Game::IPoolItem*>& Texts() {
    return Game::PoolManager::Instance()->Items(PoolItemTypes::MineEarnMoneyText);
  }
  // The texts made at start stay busy until their first play, so a shown text is a busy
  // one with a text set.
  EarnMoneyTextIndicatorActor* Shown(std::size_t i) {
    auto* text = dynamic_cast<EarnMoneyTextIndicatorActor*>(Texts()[i]);
    return text && !text->IsAvailable() && !text->txt_holder->text.empty() ? text : nullptr;
  }
  int Playing() {
    int n = 0;
    for (std::size_t i = 0; i < Texts().size(); ++i) n += Shown(i) ? 1 : 0;
    return n;
  }
  engine::Transform& Holder() { return *Turret(0).transform().Find("Facing")->Find("Holder"); }

  std::unique_ptr<engine::ConsoleCapture> console;
};

TEST_F(MoneyTextTest, AboutTwentyNineInAHundredPayOutsShowAText) {
  OpenWithPool(true);
  ASSERT_EQ(Playing(), 0);
  for (int i = 0; i < 1000; ++i) Earn(1.0f);
  // Within one frame no text finishes, so every shown text is still playing.
  EXPECT_GT(Playing(), 240);
  EXPECT_LT(Playing(), 340);
  EXPECT_EQ(Data().Money(), 1000.0f);
  // Another turret's pay-out shows nothing here and pays nothing to this unit.
  const int before = Playing();
  for (int i = 0; i < 50; ++i) Earn(1.0f, 7);
  EXPECT_EQ(Playing(), before);
  // Less than the counter's smallest step would read "+0K": paid, not shown.
  for (int i = 0; i < 50; ++i) Earn(0.5f);
  EXPECT_EQ(Playing(), before);
  EXPECT_EQ(Data().Money(), 1025.0f);
}

TEST_F(MoneyTextTest, AShownTextCarriesTheAmountInTheCountersFormatAtTheHolderAndFreesItselfAfterItsFade) {
  OpenWithPool(true);
  EarnMoneyTextIndicatorActor* shown = nullptr;
  for (int i = 0; i < 100 && !shown; ++i) {
    Earn(1234.5f);
    for (std::size_t k = 0; k < Texts().size() && !shown; ++k) shown = Shown(k);
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->txt_holder->text, "+1.23 M");
  EXPECT_EQ(shown->txt_holder->color, shown->color);
  EXPECT_LE(glm::distance(shown->transform().Position(), Holder().Position()), 0.3f + 1e-4f);
  EXPECT_NEAR(glm::dot(shown->transform().Rotation(), Holder().Rotation()), 1.0f, 1e-4f);
  Frames(40);  // longer than its 0.5 s rise and fade
  EXPECT_TRUE(shown->IsAvailable());
  EXPECT_NEAR(shown->txt_holder->color.a, 0.0f, 1e-4f);
  // The freed text is handed out again, coloured and lowered anew.
  const std::size_t size = Texts().size();
  for (int i = 0; i < 100 && shown->IsAvailable(); ++i) Earn(12.5f);
  EXPECT_EQ(Texts().size(), size);
  EXPECT_EQ(shown->txt_holder->text, "+12K");
  EXPECT_EQ(shown->txt_holder->color, shown->color);
  EXPECT_EQ(shown->txt_holder->transform().LocalPosition().y, 0.0f);
}

// Pay-outs close together start beside one another, not on top of one another.
TEST_F(MoneyTextTest, TextsShownTogetherStartApart) {
  OpenWithPool(true);
  std::vector<EarnMoneyTextIndicatorActor*> shown;
  for (int i = 0; i < 200 && shown.size() < 3; ++i) {
    Earn(1000.0f);
    for (std::size_t k = 0; k < Texts().size(); ++k) {
      EarnMoneyTextIndicatorActor* text = Shown(k);
      if (text && std::find(shown.begin(), shown.end(), text) == shown.end()) shown.push_back(text);
    }
  }
  ASSERT_EQ(shown.size(), 3u);
  const glm::vec3 across = Holder().Right();
  for (std::size_t a = 0; a < shown.size(); ++a) {
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      const float apart = glm::dot(shown[a]->transform().Position() - shown[b]->transform().Position(), across);
      EXPECT_GE(std::abs(apart), 0.35f) << a << " and " << b;
    }
  }
}

TEST_F(MoneyTextTest, MoneyIsPaidWhenThePoolHasNoTextEntry) {
  OpenWithPool(false);
  for (int i = 0; i < 20; ++i) Earn(2.5f);
  EXPECT_EQ(Data().Money(), 50.0f);
  EXPECT_TRUE(Texts().empty());
  // One complaint per text asked for; about three pay-outs in ten ask for one.
  EXPECT_GE(console->Count(engine::LogType::Error), 1);
  EXPECT_LE(console->Count(engine::LogType::Error), 20);
}

}  // namespace
