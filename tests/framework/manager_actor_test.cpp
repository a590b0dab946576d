/*
 * Runs managers, the actors that belong to them and their event buses in a headless world, and
 * checks start-up order, registration, delivery and clean-up. Components append their hook calls
 * to one shared log, while counters record the events that reach them. A typical test loads a
 * scene, which registers its managers and actors, steps the world once so that start-up completes,
 * and then reads the log, the registry or a bus's subscriber lists. Managers are looked up by
 * class without naming a world, so tests that build a local world leave the fixture's own one
 * empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/actor.h"
#include "framework/manager.h"
#include "platform/world.h"

namespace {

using namespace Vellmark::ManagerFramework;

// Global because the world constructs the components itself and the tests pass them nothing.
// Entries begin with the object's name, which tells apart two components of one class.
std::vector<std::string> gLog;  // what the fixture's components did, in order

class TestManager : public Manager<TestManager> {
 public:
  void Announce(EventName e) { Publish(e, {}); }
  int heard = 0;
  void OnPing(const Arguments&) { ++heard; }

 protected:
  // Serves both directions: true subscribes and false removes. Sub builds the handler anew each
  // time, which works because a subscription is matched by its owner and function.
  void MB_Listen(bool status) override {
    gLog.push_back(gameObject().Name() + ".Listen(" + (status ? "true" : "false") + ")");
    Listen(status, "Ping", Sub<&TestManager::OnPing>(this));
  }
  void MB_Awake() override { gLog.push_back(gameObject().Name() + ".Awake"); }
  void MB_Start() override { gLog.push_back(gameObject().Name() + ".Start"); }
  void MB_OnDestroy() override { gLog.push_back(gameObject().Name() + ".OnDestroy"); }
};

class OtherManager : public Manager<OtherManager> {
 public:
  void Announce(EventName e) { Publish(e, {}); }
};

// A manager and an actor of it that both listen on another manager's bus.
class ListeningManager : public Manager<ListeningManager> {
 public:
  void OnPong(const Arguments&) {}

 protected:
  void MB_Listen(bool status) override {
    // Instance is null while no OtherManager is registered; the call then does nothing, so that
    // manager must be registered before this hook runs with true.
    if (auto* other = OtherManager::Instance()) other->Listen(status, "Pong", Sub<&ListeningManager::OnPong>(this));
  }
};

// Belongs to ListeningManager but subscribes on OtherManager's bus, so the end of its own manager
// does not take this subscription away.
class CrossActor : public Actor<ListeningManager> {
 public:
  int pongs = 0;
  void OnPong(const Arguments&) { ++pongs; }

 protected:
  void MB_Listen(bool status) override {
    if (auto* other = OtherManager::Instance()) other->Listen(status, "Pong", Sub<&CrossActor::OnPong>(this));
  }
};

class TestActor : public Actor<TestManager> {
 public:
  int pings = 0;
  void OnPing(const Arguments&) { ++pings; }
  bool Send(EventName e) { return Push(e, {}); }
  void DestroySelf() { Destroy(); }

 protected:
  void MB_Listen(bool status) override {
    // Logged before the manager is looked up, so the call is recorded even when there is no
    // manager to listen on.
    gLog.push_back(gameObject().Name() + ".Listen(" + (status ? "true" : "false") + ")");
    if (auto* manager = Manager()) manager->Listen(status, "Ping", Sub<&TestActor::OnPing>(this));
  }
  void MB_Awake() override { gLog.push_back(gameObject().Name() + ".Awake"); }
  void MB_Start() override { gLog.push_back(gameObject().Name() + ".Start"); }
  void MB_Update() override { gLog.push_back(gameObject().Name() + ".Update"); }
};

// Adds nothing to TestActor; it exists to be a different class, which GetActors must tell apart
// from its base.
class DerivedActor : public TestActor {};

// Its hooks write to the log, so an empty log shows that none of these ran for an actor whose
// manager is absent.
class OrphanActor : public Actor<OtherManager> {
 protected:
  void MB_Awake() override { gLog.push_back("Orphan.Awake"); }
  void MB_Listen(bool) override { gLog.push_back("Orphan.Listen"); }
  void MB_Update() override { gLog.push_back("Orphan.Update"); }
  void MB_OnDestroy() override { gLog.push_back("Orphan.OnDestroy"); }
};

bool Has(const std::string& entry) { return std::find(gLog.begin(), gLog.end(), entry) != gLog.end(); }
// A missing entry gives gLog.size(), which is past every real index, so an EXPECT_LT fails when
// its left entry was never logged.
std::size_t IndexOf(const std::string& entry) {
  return static_cast<std::size_t>(std::find(gLog.begin(), gLog.end(), entry) - gLog.begin());
}

class ManagerActorTest : public ::testing::Test {
 protected:
  // Needed before each test because the previous fixture's world is destroyed after its test body,
  // and its components may still log then.
  void SetUp() override { gLog.clear(); }

  // A scene that lists its actor before its manager, as an editor may.
  void LoadFixtureScene() {
    world.LoadScene({"Fixture", [](engine::World& w) {
                       w.CreateObject("ActorA").AddComponent<TestActor>();
                       w.CreateObject("Manager").AddComponent<TestManager>();
                       w.CreateObject("ActorB").AddComponent<DerivedActor>();
                     }});
  }

  engine::World world;
};

TEST_F(ManagerActorTest, StartUpOrderAcrossTheScene) {
  LoadFixtureScene();
  world.Step(0.02f);
  // The manager registers first (its class runs earlier), actors subscribe before their
  // MB_Awake, and every actor listens before any manager starts.
  EXPECT_LT(IndexOf("Manager.Awake"), IndexOf("ActorA.Listen(true)"));
  EXPECT_LT(IndexOf("ActorA.Listen(true)"), IndexOf("ActorA.Awake"));
  EXPECT_LT(IndexOf("ActorB.Awake"), IndexOf("Manager.Listen(true)"));
  EXPECT_LT(IndexOf("Manager.Listen(true)"), IndexOf("Manager.Start"));
  EXPECT_LT(IndexOf("Manager.Start"), IndexOf("ActorA.Start"));

  TestManager* manager = TestManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->Registered);
  EXPECT_EQ(TestActor::Manager(), manager);
  // A handle of -1 marks an object that was moved out of the loaded scene.
  EXPECT_EQ(manager->gameObject().scene().handle, -1) << "managers survive scene loads";
}

TEST_F(ManagerActorTest, GetActorsMatchesTheExactClass) {
  // No Step follows: actors are already registered when LoadScene returns.
  LoadFixtureScene();
  TestManager& manager = *TestManager::Instance();
  const auto before = manager.Actors();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->size(), 2u);
  // One and not two: ActorB is a DerivedActor, and a derived class does not count as its base.
  EXPECT_EQ(manager.GetActors<TestActor>().size(), 1u);
  EXPECT_EQ(manager.GetActors<TestActor>()[0]->gameObject().Name(), "ActorA");
  EXPECT_EQ(manager.GetActors<DerivedActor>().size(), 1u);

  // Outside a frame the destruction takes effect at once, so the lists below have changed without
  // a Step.
  world.Destroy(*manager.GetActors<TestActor>()[0]);
  EXPECT_TRUE(manager.GetActors<TestActor>().empty());
  EXPECT_EQ(manager.Actors()->size(), 1u);
  EXPECT_EQ(before->size(), 2u) << "a held list is a copy, not a view";
}

TEST_F(ManagerActorTest, PushDeliversOnTheManagersBusAndReturnsTrue) {
  LoadFixtureScene();
  world.Step(0.02f);
  TestManager& manager = *TestManager::Instance();
  TestActor& actor = *manager.GetActors<TestActor>()[0];
  EXPECT_TRUE(actor.Send("Ping"));
  // The sender listens to the same event, so its own push comes back to it as well as to the
  // manager.
  EXPECT_EQ(actor.pings, 1);
  EXPECT_EQ(manager.heard, 1);
  EXPECT_TRUE(actor.Send("NobodyListens"));
}

TEST_F(ManagerActorTest, DestroyingAnActorRemovesItsSubscriptions) {
  LoadFixtureScene();
  world.Step(0.02f);
  TestManager& manager = *TestManager::Instance();
  TestActor& actor = *manager.GetActors<TestActor>()[0];
  gLog.clear();
  world.Destroy(actor);
  EXPECT_TRUE(Has("ActorA.Listen(false)"));
  // Three listened before, the manager and both actors; removing ActorA's subscription leaves two.
  EXPECT_EQ(manager._Bus().Subscribers("Ping", Priority::Medium).size(), 2u) << "manager and ActorB remain";
  EXPECT_FALSE(Has("ActorA.Update"));
}

TEST_F(ManagerActorTest, ActorDestroyListensOffAtOnceAndAgainOnUnregistration) {
  LoadFixtureScene();
  world.Step(0.02f);
  TestActor& actor = *TestActor::Manager()->GetActors<TestActor>()[0];
  gLog.clear();
  actor.DestroySelf();  // outside a frame: destroyed right away
  // Once from Destroy, once more from the unregistration in OnDestroy (finding nothing left).
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "ActorA.Listen(false)"), 2);
  EXPECT_TRUE(TestManager::Instance()->GetActors<TestActor>().empty());
}

TEST_F(ManagerActorTest, ActorWithoutManagerRemovesItself) {
  engine::GameObject& object = world.CreateObject("Orphan");
  // No OtherManager exists in this world, so the actor finds nothing to register with.
  object.AddComponent<OrphanActor>();
  world.Step(0.02f);
  EXPECT_EQ(object.GetComponent<OrphanActor>(), nullptr) << "component removed";
  EXPECT_EQ(world.Find("Orphan"), &object) << "scene object stays";
  EXPECT_TRUE(gLog.empty()) << "no hook of the actor ran";
}

TEST_F(ManagerActorTest, DuplicateManagerInANewSceneIsRemoved) {
  LoadFixtureScene();
  world.Step(0.02f);
  TestManager* first = TestManager::Instance();
  // The first manager outlives the load, so the one built here meets a class that is already
  // registered.
  world.LoadScene({"Second", [](engine::World& w) { w.CreateObject("Manager2").AddComponent<TestManager>(); }});
  world.Step(0.02f);
  EXPECT_EQ(TestManager::Instance(), first);
  EXPECT_FALSE(Has("Manager2.Awake"));
  ASSERT_NE(world.Find("Manager2"), nullptr);
  EXPECT_EQ(world.Find("Manager2")->GetComponent<TestManager>(), nullptr);
  // The first keeps its subscriptions; its actors were in the old scene and are gone.
  EXPECT_EQ(first->_Bus().Subscribers("Ping", Priority::Medium).size(), 1u);
  first->Announce("Ping");
  // Exactly one: the rejected duplicate neither added a second subscription for the first manager
  // nor replaced it.
  EXPECT_EQ(first->heard, 1);
}

TEST_F(ManagerActorTest, PersistentFalseGoesWithTheSceneChange) {
  struct Case {
    bool persistent;
    bool survives;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    engine::World local;
    // Persistent is set inside the builder. Components awake only after the whole scene is built,
    // which is also why a manager can come before an actor listed ahead of it, so the value is in
    // place by then.
    local.LoadScene({"One", [&](engine::World& w) { w.CreateObject("Manager").AddComponent<TestManager>().Persistent = c.persistent; }});
    local.Step(0.02f);
    local.LoadScene({"Two", nullptr});
    local.Step(0.02f);
    // The second scene has no manager of its own, so a non-null Instance can only be the one from
    // the first scene.
    EXPECT_EQ(TestManager::Instance() != nullptr, c.survives) << "Persistent " << c.persistent;
  }
}

TEST_F(ManagerActorTest, QuitRemovesNoSubscriptions) {
  {
    engine::World local;
    local.LoadScene({"Fixture", [](engine::World& w) {
                       w.CreateObject("Manager").AddComponent<TestManager>();
                       w.CreateObject("ActorA").AddComponent<TestActor>();
                     }});
    local.Step(0.02f);
    // Drops the start-up entries, so what the log holds after this block was written while the
    // world was being destroyed, which stands for quitting.
    gLog.clear();
  }
  EXPECT_FALSE(Has("Manager.Listen(false)"));
  EXPECT_FALSE(Has("ActorA.Listen(false)"));
  EXPECT_TRUE(Has("Manager.OnDestroy"));
  // Quitting skips the unsubscribing but still clears the registration; otherwise the next world
  // would find a pointer to a destroyed manager.
  EXPECT_EQ(TestManager::Instance(), nullptr);
}

TEST_F(ManagerActorTest, AnUnregisteredTypeCanRegisterAgain) {
  LoadFixtureScene();
  world.Destroy(*TestManager::Instance());
  EXPECT_EQ(TestManager::Instance(), nullptr);
  // Checks the registry itself as well as the static lookup, since both must forget the destroyed
  // manager.
  EXPECT_EQ(CoreManager::_Instance(world)._GetManager<TestManager>(), nullptr);
  TestManager& second = world.CreateObject("Again").AddComponent<TestManager>();
  // Adding a component outside a scene load registers it immediately, so no Step is needed here.
  EXPECT_EQ(TestManager::Instance(), &second);
  // The next actor looks the registry up again.
  TestActor& actor = world.CreateObject("Late").AddComponent<TestActor>();
  EXPECT_EQ(TestActor::Manager(), &second);
  EXPECT_TRUE(actor.Registered);
}

namespace frame_hooks {

using engine::detail::kFixedUpdateHook;
using engine::detail::kLateUpdateHook;
using engine::detail::kUpdateHook;

class Idle : public Actor<TestManager> {};
class Turning : public Actor<TestManager> {
 protected:
  void MB_Update() override {}
};
// Inherits the update hook from Turning and adds its own late one, so its expected mask has both
// bits.
class Firing : public Turning {
 protected:
  void MB_LateUpdate() override {}
};
class Hidden : public Actor<TestManager> {
 private:
  void MB_FixedUpdate() override {}  // cannot be seen: counted
};
// Overrides the framework's inner hook directly and not an MB_ one; the mask has to notice that
// level too.
class Inner : public MonoBehaviourExecutor {
 protected:
  void _LateUpdate() override {}
};

// The engine's hooks are final in the framework's base, so the frame lists depend on the
// game's own and the framework's inner hooks; an actor with none is on no list.
TEST(FrameHooks, AFrameworkClassIsListedOnlyForTheHooksItUses) {
  // The masks come from the types alone, so no world or component instance is needed.
  const struct {
    const char* name;
    unsigned hooks, expected;
  } cases[] = {
      {"Idle", engine::detail::FrameHooksOf<Idle>(), 0u},
      {"Turning", engine::detail::FrameHooksOf<Turning>(), kUpdateHook},
      {"Firing", engine::detail::FrameHooksOf<Firing>(), kUpdateHook | kLateUpdateHook},
      {"Hidden", engine::detail::FrameHooksOf<Hidden>(), kFixedUpdateHook},
      {"Inner", engine::detail::FrameHooksOf<Inner>(), kLateUpdateHook},
      {"TestManager", engine::detail::FrameHooksOf<TestManager>(), 0u},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.name;
}

}  // namespace frame_hooks

// Whatever goes first, a component's subscriptions go with it. Here the actor's own manager
// is destroyed first, then the actor; before, both stayed on the other bus and its next
// delivery walked freed memory (ASan reports it).
TEST_F(ManagerActorTest, SubscriptionsOnAnotherBusGoWhateverWentFirst) {
  world.LoadScene({"Cross", [](engine::World& w) {
                     w.CreateObject("Other").AddComponent<OtherManager>();
                     w.CreateObject("Listening").AddComponent<ListeningManager>();
                     w.CreateObject("Cross").AddComponent<CrossActor>();
                   }});
  world.Step(0.02f);
  OtherManager& other = *OtherManager::Instance();
  // A plain pointer that does not follow the object's life: it must not be used once the actor is
  // destroyed below.
  CrossActor* actor = world.FindObjectOfType<CrossActor>();
  ASSERT_NE(actor, nullptr);
  other.Announce("Pong");
  EXPECT_EQ(actor->pongs, 1);
  // One subscription is ListeningManager's and the other CrossActor's; the steps below remove them
  // one at a time.
  ASSERT_EQ(other._Bus().Subscribers("Pong", Priority::Medium).size(), 2u);

  world.Destroy(*ListeningManager::Instance());
  world.Step(0.02f);
  EXPECT_EQ(other._Bus().Subscribers("Pong", Priority::Medium).size(), 1u) << "the manager's own";
  world.Destroy(*actor);
  world.Step(0.02f);
  world.Step(0.02f);  // the actor's memory is freed as this frame begins
  EXPECT_TRUE(other._Bus().Subscribers("Pong", Priority::Medium).empty());
  // Has to come after the second Step: only then is the actor's memory freed, so a leftover
  // subscription would make this delivery touch it.
  other.Announce("Pong");
}

}  // namespace
