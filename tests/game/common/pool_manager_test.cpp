#include "game/common/pool_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/console.h"
#include "platform/world.h"

namespace {

using Game::IPoolItem;
using Game::PoolItemTypes;
using Game::PoolManager;

// Free from creation, like a projectile.
class FreeItem : public engine::Component, public IPoolItem {
 public:
  glm::vec3 position{};
  void SetPosition(glm::vec3 p) override { position = p; }

 protected:
  void Awake() override { SetIsAvailable(true); }
};

// Busy from creation until its first play ends, like a floating text.
class BusyItem : public engine::Component, public IPoolItem {
 public:
  void SetPosition(glm::vec3) override {}
};

class NotAnItem : public engine::Component {};

template <class T>
engine::Prefab Template(const char* name) {
  return {name, [](engine::GameObject& root) { root.AddComponent<T>(); }};
}

class PoolManagerTest : public ::testing::Test {
 protected:
  // A fresh world per call: the manager outlives scene loads.
  void Start(std::vector<Game::CreatablePoolItemProperty> entries) {
    console.reset();
    worldPtr = std::make_unique<engine::World>();
    console = std::make_unique<engine::ConsoleCapture>(worldPtr->console());
    engine::World& world = *worldPtr;
    world.LoadScene({"Pools", [&](engine::World& w) {
                       container = &w.CreateObject("Pool");
                       for (auto& e : entries) e.Parent = container;
                       w.CreateObject("PoolManager").AddComponent<PoolManager>().CreatablePoolItems = entries;
                     }});
    worldPtr->Step(1.0f / 60);
    pool = PoolManager::Instance();
    ASSERT_NE(pool, nullptr);
  }
  std::size_t Count(PoolItemTypes type) { return pool->Items(type).size(); }

  void TearDown() override {
    console.reset();
    worldPtr.reset();
  }

  std::unique_ptr<engine::World> worldPtr;
  std::unique_ptr<engine::ConsoleCapture> console;
  engine::GameObject* container = nullptr;
  PoolManager* pool = nullptr;
};

TEST_F(PoolManagerTest, OnlyTheLastEntryIsFilledAtStart) {
  Start({{PoolItemTypes::MineEarnMoneyText, Template<BusyItem>("Text"), 3, {}},
         {PoolItemTypes::Ball, Template<FreeItem>("Ball"), 5, {}}});
  EXPECT_EQ(Count(PoolItemTypes::Ball), 5u);
  EXPECT_EQ(Count(PoolItemTypes::MineEarnMoneyText), 0u);
  EXPECT_EQ(container->transform().ChildCount(), 5);

  // A new text is handed out once although its flag is false, then not again while busy.
  BusyItem* text = pool->GetPoolItem<BusyItem>(PoolItemTypes::MineEarnMoneyText);
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->IsAvailable());
  BusyItem* second = pool->GetPoolItem<BusyItem>(PoolItemTypes::MineEarnMoneyText);
  EXPECT_NE(second, text);
  text->SetIsAvailable(true);
  EXPECT_EQ(pool->GetPoolItem<BusyItem>(PoolItemTypes::MineEarnMoneyText), text);
  EXPECT_EQ(Count(PoolItemTypes::MineEarnMoneyText), 2u);
  EXPECT_EQ(console->Count(engine::LogType::Error), 0);
}

TEST_F(PoolManagerTest, HandsOutTheEarliestFreeAndGrowsByOne) {
  Start({{PoolItemTypes::Ball, Template<FreeItem>("Ball"), 3, {}}});
  const auto& items = pool->Items(PoolItemTypes::Ball);
  ASSERT_EQ(items.size(), 3u);
  items[0]->SetIsAvailable(false);
  items[1]->SetIsAvailable(false);
  EXPECT_EQ(pool->GetPoolItem<FreeItem>(PoolItemTypes::Ball), items[2]);
  // Handing out does not change the flag: the caller marks it busy.
  EXPECT_EQ(pool->GetPoolItem<FreeItem>(PoolItemTypes::Ball), items[2]);
  items[2]->SetIsAvailable(false);
  FreeItem* fourth = pool->GetPoolItem<FreeItem>(PoolItemTypes::Ball);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(fourth, items[3]);
  EXPECT_EQ(&fourth->transform().Parent()->gameObject(), container);
  // Freed again, the earliest one wins over later ones.
  items[1]->SetIsAvailable(true);
  items[0]->SetIsAvailable(true);
  EXPECT_EQ(pool->GetPoolItem<FreeItem>(PoolItemTypes::Ball), items[0]);
}

TEST_F(PoolManagerTest, EarliestFreeAcrossManyWords) {
  Start({{PoolItemTypes::Ball, Template<FreeItem>("Ball"), 200, {}}});
  const auto& items = pool->Items(PoolItemTypes::Ball);
  for (IPoolItem* item : items) item->SetIsAvailable(false);
  // Free objects in all four 64-slot words, two on either side of the first boundary, freed
  // latest first: each request must still find the earliest.
  const std::size_t freed[] = {199, 150, 70, 64, 63};
  for (std::size_t i : freed) items[i]->SetIsAvailable(true);
  for (std::size_t expected : {63u, 64u, 70u, 150u, 199u}) {
    FreeItem* handed = pool->GetPoolItem<FreeItem>(PoolItemTypes::Ball);
    EXPECT_EQ(handed, items[expected]) << expected;
    if (handed) handed->SetIsAvailable(false);
  }
  FreeItem* grown = pool->GetPoolItem<FreeItem>(PoolItemTypes::Ball);
  ASSERT_EQ(items.size(), 201u) << "none free: one more";
  EXPECT_EQ(grown, items[200]);
}

TEST_F(PoolManagerTest, CreationOnDemandUsesTheKindsFirstEntry) {
  // The last entry is filled at start whatever its kind; on demand the first Ball entry serves.
  Start({{PoolItemTypes::Ball, Template<BusyItem>("First"), 0, {}},
         {PoolItemTypes::Ball, Template<FreeItem>("Second"), 2, {}}});
  ASSERT_EQ(Count(PoolItemTypes::Ball), 2u);
  for (IPoolItem* item : pool->Items(PoolItemTypes::Ball)) item->SetIsAvailable(false);
  auto* made = pool->GetPoolItem<engine::Component>(PoolItemTypes::Ball);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().Name(), "First");
}

TEST_F(PoolManagerTest, NonPositiveLastCountCreatesNothing) {
  for (int count : {0, -3}) {
    Start({{PoolItemTypes::Ball, Template<FreeItem>("Ball"), 4, {}},
           {PoolItemTypes::MineBrokeParticle, Template<FreeItem>("Broke"), count, {}}});
    EXPECT_EQ(Count(PoolItemTypes::Ball), 0u) << count;
    EXPECT_EQ(Count(PoolItemTypes::MineBrokeParticle), 0u) << count;
  }
}

TEST_F(PoolManagerTest, ShortSceneDataIsAnErrorAndHandsOutNothing) {
  Start({{PoolItemTypes::Ball, Template<FreeItem>("Ball"), 1, {}},
         {PoolItemTypes::MineEarnMoneyText, Template<NotAnItem>("Plain"), 0, {}}});
  EXPECT_EQ(pool->GetPoolItem<FreeItem>(PoolItemTypes::MineHitParticle), nullptr);
  EXPECT_TRUE(console->Contains(engine::LogType::Error, "no entry for PoolItemType MineHitParticle"));

  std::size_t objects = worldPtr->ObjectCount();
  EXPECT_EQ(pool->GetPoolItem<FreeItem>(PoolItemTypes::MineEarnMoneyText), nullptr);
  EXPECT_TRUE(console->Contains(engine::LogType::Error, "Prefab \"Plain\""));
  worldPtr->Step(1.0f / 60);
  EXPECT_EQ(worldPtr->ObjectCount(), objects);  // the unusable object is not left behind
  EXPECT_EQ(Count(PoolItemTypes::MineEarnMoneyText), 0u);

  // An object of another class than asked for is not handed out as that class.
  EXPECT_EQ(pool->GetPoolItem<BusyItem>(PoolItemTypes::Ball), nullptr);
  EXPECT_TRUE(console->Contains(engine::LogType::Error, "not the requested"));
}

TEST_F(PoolManagerTest, ADestroyedObjectLeavesItsPool) {
  Start({{PoolItemTypes::Ball, Template<FreeItem>("Ball"), 2, {}}});
  auto* first = dynamic_cast<FreeItem*>(pool->Items(PoolItemTypes::Ball)[0]);
  IPoolItem* second = pool->Items(PoolItemTypes::Ball)[1];
  worldPtr->Destroy(first->gameObject());
  worldPtr->Step(1.0f / 60);
  worldPtr->Step(1.0f / 60);
  EXPECT_EQ(pool->Items(PoolItemTypes::Ball)[0], nullptr);
  EXPECT_EQ(pool->GetPoolItem<FreeItem>(PoolItemTypes::Ball), second);
}

}  // namespace
