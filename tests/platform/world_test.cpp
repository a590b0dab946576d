/*
 * Pins down the order in which a World calls its components, across loading, frames, destruction,
 * scene changes and quitting. Recorder components write each engine call to a log owned by the
 * test, and an action hung on a hook lets a test destroy, create or load from inside that call. A
 * test then runs Step and compares the log, often narrowed by Only, with the expected sequence.
 * The log is declared before the world, because hooks that fire while the world is being destroyed
 * still write to it. The last tests cover the clock and the random streams.
 */
#include "platform/world.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/random.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Log = std::vector<std::string>;

// Appends "Name.Hook" to a shared log on every engine call; a test can hang an action on
// a hook to act from inside it.
class Recorder : public Component {
 public:
  using Action = std::function<void(Recorder&)>;
  // Stores the address of the log, so the log must outlive the component.
  Recorder(Log& log, std::string name) : _log(&log), _name(std::move(name)) {}
  // Keeps one action per hook; a second call for the same hook replaces the first. Returning the
  // component allows chaining onto AddComponent. An Awake action has to be hung inside a scene or
  // prefab build, since elsewhere Awake on an active object has already run when AddComponent
  // returns.
  Recorder& On(const std::string& hook, Action action) {
    _actions[hook] = std::move(action);
    return *this;
  }

 protected:
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void OnApplicationQuit() override { Record("OnApplicationQuit"); }

 private:
  // Logs before acting, so whatever the action sets off appears after the hook's own entry.
  void Record(const std::string& hook) {
    _log->push_back(_name + "." + hook);
    if (auto it = _actions.find(hook); it != _actions.end()) {
      Action action = it->second;  // the action may replace itself
      action(*this);
    }
  }
  Log* _log;
  std::string _name;
  std::map<std::string, Action> _actions;
};

template <int N>
class Ordered : public Recorder {
 public:
  using Recorder::Recorder;
  // The order belongs to the type, not to the instance, so each value that a test needs takes its
  // own instantiation.
  static constexpr ExecutionOrder kExecutionOrder{N};
};
// Declares no order of its own, so name lookup finds the base's -10.
class InheritsEarly : public Ordered<-10> {
 public:
  using Ordered::Ordered;
};
class OverridesEarly : public Ordered<-10> {
 public:
  using Ordered::Ordered;
  // Hides the inherited -10, so this type runs after components of the default order.
  static constexpr ExecutionOrder kExecutionOrder{20};
};

// The entries of `log` whose hook is one of `hooks`.
Log Only(const Log& log, std::initializer_list<std::string_view> hooks) {
  Log out;
  for (const std::string& entry : log) {
    // The hook is what follows the first dot, so recorder names must not contain one. An entry
    // without a dot is compared whole, because npos + 1 wraps round to 0.
    std::string_view hook = std::string_view(entry).substr(entry.find('.') + 1);
    if (std::find(hooks.begin(), hooks.end(), hook) != hooks.end()) out.push_back(entry);
  }
  return out;
}

// Names a table row in failure messages.
template <class Case>
  requires requires(const Case& c) { c.label; }
// GoogleTest finds this overload through the namespace of the case type. The constraint keeps it
// from catching parameter types that have no label.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.label;
}

// Below one fixed step, so frames carry no FixedUpdate unless a test wants one.
constexpr float kShortFrame = 0.01f;

TEST(WorldLifecycle, SceneLoadAwakesEveryObjectBeforeAnyStart) {
  Log log;
  World world;
  GameObject* hidden = nullptr;
  world.LoadScene(SceneDef{"Level", [&](World& w) {
                             GameObject& a = w.CreateObject("A");
                             a.AddComponent<Recorder>(log, "A");
                             w.CreateObject("Child", &a.transform()).AddComponent<Ordered<-20>>(log, "Child");
                             w.CreateObject("B").AddComponent<Ordered<5>>(log, "Late");
                             w.CreateObject("C").AddComponent<InheritsEarly>(log, "Early");
                             hidden = &w.CreateObject("Hidden");
                             // Deactivated before the component is added, so leaving the build
                             // does not wake it.
                             hidden->SetActive(false);
                             hidden->AddComponent<Recorder>(log, "Hidden");
                             EXPECT_TRUE(log.empty()) << "Awake ran inside the build";
                           }});
  // Awake calls are held back until the build function returns, then run by execution order: -20,
  // -10, 0, 5. Each component gets its OnEnable directly after its own Awake, before the next
  // component awakes.
  EXPECT_THAT(log, ElementsAre("Child.Awake", "Child.OnEnable", "Early.Awake", "Early.OnEnable", "A.Awake",
                               "A.OnEnable", "Late.Awake", "Late.OnEnable"));

  log.clear();
  world.Step(kShortFrame);
  EXPECT_THAT(Only(log, {"Start", "Update"}), ElementsAre("Child.Start", "Early.Start", "A.Start", "Late.Start",
                                                          "Child.Update", "Early.Update", "A.Update", "Late.Update"));

  log.clear();
  // Activation outside a frame brings Awake and OnEnable, and Start follows in the next Step.
  // Hidden has the default order and was created after A, so its Update falls between A and Late.
  hidden->SetActive(true);
  world.Step(kShortFrame);
  EXPECT_THAT(Only(log, {"Awake", "OnEnable", "Start", "Update"}),
              ElementsAre("Hidden.Awake", "Hidden.OnEnable", "Hidden.Start", "Child.Update", "Early.Update", "A.Update",
                          "Hidden.Update", "Late.Update"));
}

TEST(WorldLifecycle, ActivationInsideABuildStillWaitsForTheBuild) {
  Log log;
  World world;
  world.Instantiate(Prefab{"P", [&](GameObject& root) {
                             root.SetActive(false);
                             root.AddComponent<Recorder>(log, "R");
                             // Reactivating the object in mid-build must not wake R at once. First
                             // is added later but has order -1, so it can lead only if both Awakes
                             // wait for the end of the build.
                             root.SetActive(true);
                             root.AddComponent<Ordered<-1>>(log, "First");
                             EXPECT_TRUE(log.empty()) << "Awake ran inside the build";
                           }});
  EXPECT_THAT(Only(log, {"Awake"}), ElementsAre("First.Awake", "R.Awake"));
}

enum class Kind { Default, Early, Late, InheritsEarly, OverridesEarly };

// Execution order is fixed at compile time, so the run-time Kind has to be mapped to a concrete
// component type here.
void Add(GameObject& go, Kind kind, Log& log, std::string name) {
  switch (kind) {
    case Kind::Default: go.AddComponent<Recorder>(log, std::move(name)); break;
    case Kind::Early: go.AddComponent<Ordered<-10>>(log, std::move(name)); break;
    case Kind::Late: go.AddComponent<Ordered<10>>(log, std::move(name)); break;
    case Kind::InheritsEarly: go.AddComponent<InheritsEarly>(log, std::move(name)); break;
    case Kind::OverridesEarly: go.AddComponent<OverridesEarly>(log, std::move(name)); break;
  }
}

struct OrderCase {
  const char* label;
  std::vector<Kind> kinds;           // added in this order, named c0, c1, ...
  std::vector<std::string> expected; // run order in every kind of step
};

class ExecutionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ExecutionOrderTest, EveryStepRunsInOrderThenCreation) {
  const OrderCase& c = GetParam();
  Log log;
  World world;
  world.Instantiate(Prefab{"P", [&](GameObject& root) {
                             for (std::size_t i = 0; i < c.kinds.size(); ++i) {
                               // Odd entries go on new child objects and even ones on the root,
                               // which shows that the order holds across objects and not just
                               // within one. Building them all in one prefab makes their Awakes
                               // sortable too.
                               GameObject& holder = i % 2 ? world.CreateObject("child", &root.transform()) : root;
                               Add(holder, c.kinds[i], log, "c" + std::to_string(i));
                             }
                           }});
  world.Step(0.02f);  // exactly one fixed step
  for (std::string_view hook : {"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"}) {
    std::vector<std::string> expected;
    for (const std::string& name : c.expected) expected.push_back(name + "." + std::string(hook));
    EXPECT_THAT(Only(log, {hook}), ElementsAreArray(expected)) << hook;
  }
}

// In ties_by_creation, c2 and c3 share order -10 and c0 and c1 share 0, so the result is c2, c3,
// c0, c1. In own_value_beats_base, c0 has order 20 and falls behind the default c1.
INSTANTIATE_TEST_SUITE_P(
    Orders, ExecutionOrderTest,
    ::testing::Values(OrderCase{"ascending", {Kind::Late, Kind::Default, Kind::Early}, {"c2", "c1", "c0"}},
                      OrderCase{"ties_by_creation",
                                {Kind::Default, Kind::Default, Kind::Early, Kind::Early},
                                {"c2", "c3", "c0", "c1"}},
                      OrderCase{"inherited", {Kind::Default, Kind::InheritsEarly, Kind::Early}, {"c1", "c2", "c0"}},
                      OrderCase{"own_value_beats_base", {Kind::OverridesEarly, Kind::Default}, {"c1", "c0"}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- destruction ---

TEST(WorldDestroy, DestroyInAFrameRunsAtItsEndChildrenFirst) {
  Log log;
  World world;
  GameObject& parent = world.CreateObject("P");
  Ref<Recorder> parentComponent = &parent.AddComponent<Recorder>(log, "P");
  GameObject& child = world.CreateObject("C", &parent.transform());
  child.AddComponent<Recorder>(log, "C");
  Ref<GameObject> childRef = &child;
  // Order -1 puts K ahead of P and C, so the request arrives before their Update. Both lose Update
  // and LateUpdate from then on, yet they exist until the frame ends.
  world.CreateObject("K").AddComponent<Ordered<-1>>(log, "K").On("Update", [&](Recorder&) {
    world.Destroy(parent);
    EXPECT_TRUE(childRef) << "destroyed before the frame ended";
  });
  world.Step(kShortFrame);
  EXPECT_THAT(Only(log, {"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              ElementsAre("K.Update", "K.LateUpdate", "C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"));
  // References read as empty once their target is destroyed, for components as well as for
  // objects.
  EXPECT_FALSE(parentComponent);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(world.ObjectCount(), 1u);
}

struct DestroyCase {
  const char* label;
  // What the killer destroys, given the victim component.
  std::function<void(World&, Recorder& victim)> destroy;
};

class DestroyedGetsNoUpdateTest : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyedGetsNoUpdateTest, FromTheRequestOn) {
  Log log;
  World world;
  GameObject& parent = world.CreateObject("Parent");
  GameObject& holder = world.CreateObject("Holder", &parent.transform());
  Recorder& victim = holder.AddComponent<Recorder>(log, "V");
  bool armed = false;
  world.CreateObject("K").AddComponent<Ordered<-1>>(log, "K").On("Update", [&](Recorder&) {
    // Disarms as it fires: K's Update runs again in the next frame, when `victim` no longer refers
    // to a living component.
    if (std::exchange(armed, false)) GetParam().destroy(world, victim);
  });
  world.Step(kShortFrame);  // starts everyone
  log.clear();
  armed = true;
  world.Step(kShortFrame);
  world.Step(kShortFrame);
  // Covers two frames. V hears its teardown once, at the end of the first, and no Update or
  // LateUpdate in either; K carries on as before.
  EXPECT_THAT(Only(log, {"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              ElementsAre("K.Update", "K.LateUpdate", "V.OnDisable", "V.OnDestroy", "K.Update", "K.LateUpdate"));
}

// The three targets reach the victim directly, through its object and through its parent, and all
// must silence it from the moment of the request.
INSTANTIATE_TEST_SUITE_P(
    Targets, DestroyedGetsNoUpdateTest,
    ::testing::Values(DestroyCase{"component", [](World& w, Recorder& v) { w.Destroy(v); }},
                      DestroyCase{"its_object", [](World& w, Recorder& v) { w.Destroy(v.gameObject()); }},
                      DestroyCase{"its_parent",
                                  [](World& w, Recorder& v) { w.Destroy(v.transform().Parent()->gameObject()); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WorldDestroy, MadeAndDestroyedInOneFrameNeverStarts) {
  Log log;
  World world;
  world.CreateObject("K").AddComponent<Recorder>(log, "K").On("Update", [&](Recorder&) {
    // The count is already 1 while the first frame runs, so a single Shot is made.
    if (world.time().frameCount != 1) return;
    GameObject& shot = world.CreateObject("Shot");
    shot.AddComponent<Recorder>(log, "Shot");
    world.Destroy(shot);
  });
  world.Step(kShortFrame);
  world.Step(kShortFrame);
  // Shot awakes as soon as it is added, even in the middle of a frame, but its Start is still
  // pending when it is destroyed. It therefore goes from OnEnable straight to OnDisable at the end
  // of the frame.
  EXPECT_THAT(Only(log, {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              ElementsAre("K.Awake", "K.OnEnable", "K.Start", "K.Update", "Shot.Awake", "Shot.OnEnable", "K.LateUpdate",
                          "Shot.OnDisable", "Shot.OnDestroy", "K.Update", "K.LateUpdate"));
}

struct SelfDestroyCase {
  const char* label;
  const char* hook;
  // Makes the hook run outside a frame.
  std::function<void(World&, GameObject&)> trigger;
};

class SelfDestroyOutsideFrameTest : public ::testing::TestWithParam<SelfDestroyCase> {};

// Outside a frame Destroy is immediate, but never under the feet of the hook that asked.
TEST_P(SelfDestroyOutsideFrameTest, CompletesOnceTheHookReturns) {
  // Exactly one OnDestroy for both A and Kid is the point here: the request comes from inside a
  // hook, often while the object is already being deactivated or shut down.
  const SelfDestroyCase& c = GetParam();
  Log log;
  World world;
  // Filled in during the build, so the test can see the object disappear even if its own Awake
  // destroys it.
  Ref<GameObject> target;
  world.Instantiate(Prefab{"T", [&](GameObject& root) {
                             target = &root;
                             root.AddComponent<Recorder>(log, "A").On(c.hook, [&world](Recorder& self) {
                               world.Destroy(self.gameObject());
                               self.gameObject().SetName("still here");  // the hook may go on using its object
                             });
                             root.AddComponent<Recorder>(log, "B");
                             world.CreateObject("Kid", &root.transform()).AddComponent<Recorder>(log, "Kid");
                           }});
  // The Awake row has no trigger, because Instantiate has already run the hook when the build
  // ended.
  if (c.trigger) c.trigger(world, *target);
  EXPECT_FALSE(target);
  EXPECT_EQ(world.ObjectCount(), 0u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "A.OnDestroy"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Kid.OnDestroy"), 1);
}

// The call that made an object whose Awake destroyed it still hands back a readable
// reference; the memory goes when the next frame begins.
TEST(WorldDestroy, ReferenceHandedBackOutlivesADestroyInAwake) {
  // Destroys the component and not its object, so `holder` must survive without it.
  struct Quitter : Component {
    void Awake() override { world().Destroy(*this); }
  };
  Log log;
  World world;
  GameObject& holder = world.CreateObject("Holder");
  Quitter& gone = holder.AddComponent<Quitter>();
  GameObject& made = world.Instantiate(Prefab{"Made", [&log, &world](GameObject& root) {
                                                root.AddComponent<Recorder>(log, "M").On(
                                                    "Awake", [&world](Recorder& self) { world.Destroy(self.gameObject()); });
                                              }});
  // A Ref made from an already destroyed object is empty, although the plain C++ reference can
  // still be read.
  EXPECT_FALSE(Ref<GameObject>(made));
  EXPECT_FALSE(Ref<Component>(gone));
  EXPECT_EQ(made.Name(), "Made");
  EXPECT_EQ(&gone.gameObject(), &holder);
  EXPECT_EQ(holder.GetComponent<Quitter>(), nullptr);
  EXPECT_EQ(world.ObjectCount(), 1u);
  EXPECT_THAT(Only(log, {"OnDestroy"}), ElementsAre("M.OnDestroy"));
  // Starting a frame releases the memory, so `made` and `gone` must not be used after this call.
  world.Step(kShortFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, SelfDestroyOutsideFrameTest,
    ::testing::Values(SelfDestroyCase{"awake_after_build", "Awake", nullptr},
                      SelfDestroyCase{"on_disable_when_deactivated", "OnDisable",
                                      [](World&, GameObject& go) { go.SetActive(false); }},
                      SelfDestroyCase{"on_disable_when_put_under_inactive", "OnDisable",
                                      [](World& w, GameObject& go) {
                                        GameObject& off = w.CreateObject("off");
                                        off.SetActive(false);
                                        go.transform().SetParent(&off.transform());
                                        // The helper parent would otherwise remain and spoil the
                                        // check that no objects are left.
                                        w.Destroy(off);
                                      }},
                      SelfDestroyCase{"on_application_quit", "OnApplicationQuit",
                                      [](World& w, GameObject&) { w.Shutdown(); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WorldDestroy, ObjectAddedUnderADyingParentDiesWithIt) {
  Log log;
  World world;
  GameObject& parent = world.CreateObject("P");
  parent.AddComponent<Recorder>(log, "P").On("OnDestroy", [&](Recorder&) {
    // Re-parenting a survivor under the dying object must not leave it with a freed parent.
    world.CreateObject("Late").transform().SetParent(&parent.transform());
  });
  // No frame is running, so the destruction happens within this call, and Late, attached from P's
  // OnDestroy, has to be gone when it returns.
  world.Destroy(parent);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// --- objects made during a frame ---

class MadeMidFrameTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MadeMidFrameTest, StartsBeforeItsFirstUpdate) {
  Log log;
  World world;
  bool made = false;
  world.CreateObject("S").AddComponent<Recorder>(log, "S").On(GetParam(), [&](Recorder&) {
    // Sets the flag on the first call, so one N is made however often the hook runs.
    if (std::exchange(made, true)) return;
    world.CreateObject("N").AddComponent<Ordered<-5>>(log, "N");
  });
  // Steps of 0.02 give each frame a fixed step, without which the FixedUpdate case might never
  // create N.
  for (int i = 0; i < 3; ++i) world.Step(0.02f);
  Log mine = Only(log, {"Awake", "Start", "FixedUpdate", "Update", "LateUpdate"});
  std::erase_if(mine, [](const std::string& e) { return !e.starts_with("N."); });
  // An assertion rather than an expectation, because the checks below index into the list.
  ASSERT_GE(mine.size(), 3u);
  EXPECT_EQ(mine[0], "N.Awake");
  // Holds whichever hook made N, even though N's order of -5 would place it ahead of S in a walk
  // that has already begun.
  EXPECT_EQ(mine[1], "N.Start");
  EXPECT_EQ(std::count(mine.begin(), mine.end(), "N.Start"), 1);
  EXPECT_NE(std::find(mine.begin(), mine.end(), "N.Update"), mine.end());
}

INSTANTIATE_TEST_SUITE_P(Hooks, MadeMidFrameTest, ::testing::Values("Start", "FixedUpdate", "Update", "LateUpdate"),
                         [](const auto& info) { return std::string(info.param); });

// --- components leaving and rejoining the frame lists ---

struct ListingCase {
  const char* label;
  // May be null, in which case nothing changes between the two frames. The callbacks receive the
  // four components in walk order.
  std::function<void(Recorder* const (&c)[4])> before;  // between the first and second frame
  // Index into those four. Targets with a higher index are still ahead of the walk, lower ones are
  // already behind it.
  int actor;                                             // acts in its Update of the second frame
  std::function<void(Recorder* const (&c)[4])> act;
  std::vector<std::string> second;  // the Updates of the second frame
  std::vector<std::string> third;
};

class ListingTest : public ::testing::TestWithParam<ListingCase> {};

// Disabling, enabling, Sleep and Wake during a walk act as if every component stayed listed
// and was skipped while it did not run: ahead of the walk at once, behind it from the next frame.
TEST_P(ListingTest, ChangesDuringAWalkActAsASkipWould) {
  const ListingCase& c = GetParam();
  Log log;
  World world;
  GameObject& holder = world.CreateObject("H");
  // Orders -2 to 1 fix the walk as A, B, C, D, so an index in a table row is also a position in
  // the walk.
  Recorder* const r[4] = {&holder.AddComponent<Ordered<-2>>(log, "A"), &holder.AddComponent<Ordered<-1>>(log, "B"),
                          &holder.AddComponent<Ordered<0>>(log, "C"), &holder.AddComponent<Ordered<1>>(log, "D")};
  bool armed = false;
  // The first frame leaves this unarmed, so everyone has started before the change under test
  // takes place.
  r[c.actor]->On("Update", [&](Recorder&) {
    if (std::exchange(armed, false)) c.act(r);
  });
  world.Step(kShortFrame);
  if (c.before) c.before(r);
  log.clear();
  armed = true;
  world.Step(kShortFrame);
  EXPECT_THAT(Only(log, {"Update"}), ElementsAreArray(c.second)) << "second frame";
  log.clear();
  world.Step(kShortFrame);
  EXPECT_THAT(Only(log, {"Update"}), ElementsAreArray(c.third)) << "third frame";
}

constexpr FrameHook kUpdate = FrameHook::Update;
// In enable_behind, C re-enables A after the walk has passed it: A is missing from the second
// frame and back in the third. In disable_self, C has logged its Update before it acts, so it
// drops out only in the third.
INSTANTIATE_TEST_SUITE_P(
    Changes, ListingTest,
    ::testing::Values(
        ListingCase{"disable_ahead", nullptr, 1, [](auto& r) { r[2]->SetEnabled(false); },
                    {"A.Update", "B.Update", "D.Update"}, {"A.Update", "B.Update", "D.Update"}},
        ListingCase{"enable_ahead", [](auto& r) { r[2]->SetEnabled(false); }, 1, [](auto& r) { r[2]->SetEnabled(true); },
                    {"A.Update", "B.Update", "C.Update", "D.Update"}, {"A.Update", "B.Update", "C.Update", "D.Update"}},
        ListingCase{"disable_self", nullptr, 2, [](auto& r) { r[2]->SetEnabled(false); },
                    {"A.Update", "B.Update", "C.Update", "D.Update"}, {"A.Update", "B.Update", "D.Update"}},
        ListingCase{"disable_behind", nullptr, 2, [](auto& r) { r[0]->SetEnabled(false); },
                    {"A.Update", "B.Update", "C.Update", "D.Update"}, {"B.Update", "C.Update", "D.Update"}},
        ListingCase{"enable_behind", [](auto& r) { r[0]->SetEnabled(false); }, 2, [](auto& r) { r[0]->SetEnabled(true); },
                    {"B.Update", "C.Update", "D.Update"}, {"A.Update", "B.Update", "C.Update", "D.Update"}},
        ListingCase{"sleep_ahead", nullptr, 1, [](auto& r) { r[2]->Sleep(kUpdate); },
                    {"A.Update", "B.Update", "D.Update"}, {"A.Update", "B.Update", "D.Update"}},
        ListingCase{"sleep_self", nullptr, 2, [](auto& r) { r[2]->Sleep(kUpdate); },
                    {"A.Update", "B.Update", "C.Update", "D.Update"}, {"A.Update", "B.Update", "D.Update"}},
        ListingCase{"wake_ahead", [](auto& r) { r[2]->Sleep(kUpdate); }, 1, [](auto& r) { r[2]->Wake(kUpdate); },
                    {"A.Update", "B.Update", "C.Update", "D.Update"}, {"A.Update", "B.Update", "C.Update", "D.Update"}},
        ListingCase{"wake_behind", [](auto& r) { r[0]->Sleep(kUpdate); }, 2, [](auto& r) { r[0]->Wake(kUpdate); },
                    {"B.Update", "C.Update", "D.Update"}, {"A.Update", "B.Update", "C.Update", "D.Update"}},
        ListingCase{"asleep_stays_asleep_through_a_disable",
                    [](auto& r) {
                      // Being asleep and being disabled are separate states. Enabling C again
                      // clears only the second, so it still gets no Update.
                      r[2]->Sleep(kUpdate);
                      r[2]->SetEnabled(false);
                    },
                    1, [](auto& r) { r[2]->SetEnabled(true); }, {"A.Update", "B.Update", "D.Update"},
                    {"A.Update", "B.Update", "D.Update"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Most of a crowd asleep (their places dropped at the end of a frame), woken in reverse:
// they run in creation order again.
TEST(WorldListing, ACrowdWokenInAnyOrderRunsInCreationOrder) {
  Log log;
  World world;
  GameObject& holder = world.CreateObject("H");
  std::vector<Recorder*> crowd;
  Log all;
  for (int i = 0; i < 100; ++i) {
    crowd.push_back(&holder.AddComponent<Recorder>(log, "c" + std::to_string(i)));
    all.push_back("c" + std::to_string(i) + ".Update");
  }
  world.Step(kShortFrame);
  // Puts 90 of the 100 to sleep, which leaves c0 to c4 and c95 to c99 running, hence the 10
  // updates counted below.
  for (int i = 5; i < 95; ++i) crowd[static_cast<std::size_t>(i)]->Sleep(FrameHook::Update);
  // This frame has to finish before the waking starts, because the places of the sleepers are
  // dropped at its end. Without it the components would be woken while still holding their old
  // places.
  world.Step(kShortFrame);
  log.clear();
  world.Step(kShortFrame);
  EXPECT_EQ(Only(log, {"Update"}).size(), 10u);
  // All share the default order, so only creation order can sort them. Waking from 94 down to 5
  // would show up as a reversed block if places were given out by time of waking.
  for (int i = 94; i >= 5; --i) crowd[static_cast<std::size_t>(i)]->Wake(FrameHook::Update);
  log.clear();
  world.Step(kShortFrame);
  EXPECT_THAT(Only(log, {"Update"}), ElementsAreArray(all));
}

TEST(WorldListing, AComponentAsleepForOneHookKeepsTheOthersAndStartsAsleep) {
  Log log;
  World world;
  GameObject& holder = world.CreateObject("H");
  Recorder& early = holder.AddComponent<Recorder>(log, "E");
  early.Sleep(FrameHook::FixedUpdate);  // before its Start: never listed for it
  Recorder& late = holder.AddComponent<Recorder>(log, "L");
  world.Step(0.02f);
  // Sleeps after its Start, unlike `early`, so both the never-listed and the already-listed case
  // are covered.
  late.Sleep(FrameHook::Update);
  EXPECT_TRUE(late.IsAsleep(FrameHook::Update));
  log.clear();
  world.Step(0.02f);
  // Each component misses just the hook it sleeps for: E has no FixedUpdate, L has no Update, and
  // both keep LateUpdate.
  EXPECT_THAT(Only(log, {"FixedUpdate", "Update", "LateUpdate"}),
              ElementsAre("L.FixedUpdate", "E.Update", "E.LateUpdate", "L.LateUpdate"));
  early.Wake(FrameHook::FixedUpdate);
  late.Wake(FrameHook::Update);
  log.clear();
  world.Step(0.02f);
  EXPECT_THAT(Only(log, {"FixedUpdate", "Update"}),
              ElementsAre("E.FixedUpdate", "L.FixedUpdate", "E.Update", "L.Update"));
}

// --- scenes ---

TEST(WorldScenes, KeptObjectsSurviveALoadAndTheChangeIsAnnouncedAfterAwake) {
  Log log;
  World world;
  Ref<GameObject> keep, keptChild, drop;
  world.LoadScene(SceneDef{"One", [&](World& w) {
                             keep = &w.CreateObject("Keep");
                             keep->AddComponent<Recorder>(log, "Keep");
                             keptChild = &w.CreateObject("KeptChild", &keep->transform());
                             drop = &w.CreateObject("Drop");
                             drop->AddComponent<Recorder>(log, "Drop");
                             // Only the root is marked; KeptChild must be kept because it sits
                             // below it.
                             w.DontDestroyOnLoad(*keep);
                           }});
  // Connected after the first load, so the first change in the log is the one from One to Two.
  world.ActiveSceneChanged().Connect(&log, [&](const Scene& from, const Scene& to) {
    log.push_back("Changed." + from.name + ">" + to.name);
  });
  world.Step(kShortFrame);
  log.clear();

  world.LoadScene(SceneDef{"Two", [&](World& w) { w.CreateObject("New").AddComponent<Recorder>(log, "New"); }});
  // The old scene is torn down in full before the new objects awake, and listeners hear of the
  // change last, when the new scene's objects are ready. Keep logs nothing, since it is neither
  // disabled nor woken again.
  EXPECT_THAT(log, ElementsAre("Drop.OnDisable", "Drop.OnDestroy", "New.Awake", "New.OnEnable", "Changed.One>Two"));
  EXPECT_TRUE(keep);
  EXPECT_TRUE(keptChild);
  EXPECT_FALSE(drop);
  EXPECT_EQ(world.ActiveScene().name, "Two");
  EXPECT_EQ(keep->scene().name, "DontDestroyOnLoad");
  EXPECT_EQ(world.Find("New")->scene().name, "Two");

  // Taken off its kept parent, the child stays in the kept scene.
  keptChild->transform().SetParent(nullptr);
  EXPECT_EQ(keptChild->scene().name, "DontDestroyOnLoad");
  // A scene without a build function is valid and simply brings no objects.
  world.LoadScene(SceneDef{"Three", nullptr});
  EXPECT_TRUE(keep);
  EXPECT_TRUE(keptChild);
  EXPECT_EQ(world.Find("New"), nullptr);
}

TEST(WorldScenes, LoadAskedDuringAFrameHappensAtItsEnd) {
  Log log;
  World world;
  world.CreateObject("Old").AddComponent<Recorder>(log, "Old").On("Update", [&](Recorder&) {
    world.LoadScene(SceneDef{"Two", [&](World& w) { w.CreateObject("New").AddComponent<Recorder>(log, "New"); }});
  });
  world.Step(kShortFrame);
  world.Step(kShortFrame);
  // Old still gets its LateUpdate, because the load waits for the end of the frame. New awakes
  // there and starts in the second Step, so no hook of the two overlaps.
  EXPECT_THAT(Only(log, {"Awake", "Start", "Update", "LateUpdate", "OnDestroy"}),
              ElementsAre("Old.Awake", "Old.Start", "Old.Update", "Old.LateUpdate", "Old.OnDestroy", "New.Awake",
                          "New.Start", "New.Update", "New.LateUpdate"));
}

TEST(WorldScenes, ObjectMadeWhileUnloadingGoesWithTheNextLoad) {
  Log log;
  World world;
  world.CreateObject("Old").AddComponent<Recorder>(log, "Old").On("OnDestroy", [&](Recorder&) {
    // Made while the old scene is being torn down, so it escapes that sweep. It must not leak
    // either: the following load has to remove it.
    world.CreateObject("Orphan");
  });
  world.LoadScene(SceneDef{"Two", nullptr});
  ASSERT_NE(world.Find("Orphan"), nullptr);
  world.LoadScene(SceneDef{"Three", nullptr});
  EXPECT_EQ(world.Find("Orphan"), nullptr);
}

// --- quitting ---

TEST(WorldShutdown, EveryoneHearsTheQuitBeforeAnyTeardown) {
  Log log;
  {
    World world;
    GameObject& a = world.CreateObject("A");
    a.AddComponent<Recorder>(log, "A");
    // Order -3 makes Kid hear the quit before its parent A. Teardown then goes child first as
    // well, with OnDisable and OnDestroy in pairs.
    world.CreateObject("Kid", &a.transform()).AddComponent<Ordered<-3>>(log, "Kid");
    GameObject& off = world.CreateObject("Off");
    off.SetActive(false);
    off.AddComponent<Recorder>(log, "Off");  // never awoke: hears nothing
    world.Step(kShortFrame);
    log.clear();
    world.Shutdown();
    EXPECT_EQ(world.ObjectCount(), 0u);
    world.Step(kShortFrame);  // a shut-down world runs no frames
  }
  // Checked after the world has been destroyed, so this also shows that neither the extra Step nor
  // the destructor repeats a hook after Shutdown.
  EXPECT_THAT(log, ElementsAre("Kid.OnApplicationQuit", "A.OnApplicationQuit", "Kid.OnDisable", "Kid.OnDestroy",
                               "A.OnDisable", "A.OnDestroy"));
}

TEST(WorldShutdown, ShutdownAskedInAFrameWaitsForItsEnd) {
  Log log;
  World world;
  world.CreateObject("A").AddComponent<Ordered<-1>>(log, "A").On("Update", [&](Recorder&) { world.Shutdown(); });
  world.CreateObject("B").AddComponent<Recorder>(log, "B");
  world.Step(kShortFrame);
  // The request comes in the first Update of the frame, yet B's Update and both LateUpdates still
  // run. Both then hear the quit before A is destroyed.
  EXPECT_THAT(Only(log, {"Update", "LateUpdate", "OnApplicationQuit", "OnDestroy"}),
              ElementsAre("A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnApplicationQuit",
                          "B.OnApplicationQuit", "A.OnDestroy", "B.OnDestroy"));
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// --- time and randomness ---

class Counter : public Component {
 public:
  int fixedSteps = 0;
  float fixedDeltaSeen = 0.0f;

 protected:
  void FixedUpdate() override {
    ++fixedSteps;
    // Samples deltaTime from inside a fixed step, where the clock must report the fixed length and
    // not that of the frame.
    fixedDeltaSeen = world().time().deltaTime;
  }
};

// `step` is the real length passed to Step. The two delta values are those expected after the last
// frame, while fixedSteps is the total over all frames.
struct TimeCase {
  const char* label;
  float step;
  float timeScale;
  int frames;
  float deltaTime;
  float unscaledDeltaTime;
  int fixedSteps;
};

class WorldTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(WorldTimeTest, FrameClockAndFixedSteps) {
  const TimeCase& c = GetParam();
  World world;
  Counter& counter = world.CreateObject("C").AddComponent<Counter>();
  world.time().timeScale = c.timeScale;
  for (int i = 0; i < c.frames; ++i) world.Step(c.step);
  EXPECT_EQ(world.time().frameCount, c.frames);
  EXPECT_FLOAT_EQ(world.time().deltaTime, c.deltaTime);
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, c.unscaledDeltaTime);
  // Every frame in a row has the same length, so game time is the scaled and clipped delta times
  // the number of frames.
  EXPECT_NEAR(world.time().time, c.deltaTime * c.frames, 1e-6);
  EXPECT_NEAR(world.RealtimeSinceStartup(), double(c.step) * c.frames, 1e-6);  // headless: not clipped
  EXPECT_EQ(counter.fixedSteps, c.fixedSteps);
  // In the paused row no fixed step runs, so there is no sampled delta to compare.
  if (c.fixedSteps > 0) {
    EXPECT_FLOAT_EQ(counter.fixedDeltaSeen, world.time().fixedDeltaTime);
  }
}

// With a fixed step of 0.02, two frames of 0.05 make 0.1, or 5 steps, so the half step left by the
// first frame must carry over. The long frame is cut from 1 to 1/3 of a second, which holds 16
// whole steps (0.32), while its unscaled delta stays 1.
INSTANTIATE_TEST_SUITE_P(Steps, WorldTimeTest,
                         ::testing::Values(TimeCase{"several_fixed_per_frame", 0.05f, 1.0f, 2, 0.05f, 0.05f, 5},
                                           TimeCase{"fixed_accumulates", 0.01f, 1.0f, 3, 0.01f, 0.01f, 1},
                                           TimeCase{"scaled", 0.04f, 0.5f, 2, 0.02f, 0.04f, 2},
                                           TimeCase{"paused", 0.05f, 0.0f, 2, 0.0f, 0.05f, 0},
                                           TimeCase{"long_frame_clipped", 1.0f, 1.0f, 1, 1.0f / 3.0f, 1.0f, 16}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WorldRandom, SeedGivesOneSequenceAndRangesHold) {
  auto seeded = [](std::uint32_t seed) {
    WorldOptions options;
    options.seed = seed;
    return options;
  };
  // Two worlds share seed 7 and a third has seed 8, so equal sequences can be told from ones that
  // ignore the seed.
  World a(seeded(7));
  World b(seeded(7));
  World other(seeded(8));
  std::vector<int> seqA, seqB, seqOther, effectsA, effectsB;
  for (int i = 0; i < 16; ++i) {
    seqA.push_back(a.random().Range(0, 1000));
    // Effects draw from their own stream: drawing there in one world only leaves the game's
    // sequence as it is.
    effectsA.push_back(a.effectsRandom().Range(0, 1000));
    seqB.push_back(b.random().Range(0, 1000));
    seqOther.push_back(other.random().Range(0, 1000));
  }
  EXPECT_EQ(seqA, seqB);
  EXPECT_NE(seqA, seqOther);
  // Both streams come from the same seed, yet they must not produce the same numbers.
  EXPECT_NE(effectsA, seqA);
  // This world never draws from random(), whereas `a` alternated between the two. Equal effects
  // therefore show that game draws do not disturb the effects stream either.
  World c(seeded(7));
  for (int i = 0; i < 16; ++i) effectsB.push_back(c.effectsRandom().Range(0, 1000));
  EXPECT_EQ(effectsA, effectsB);

  Random r(1);
  bool sawMin = false, sawLast = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(-2, 2);
    // Integer ranges exclude the upper bound, so the possible results are -2, -1, 0 and 1. The
    // float range below may return its upper bound.
    ASSERT_TRUE(v >= -2 && v < 2) << v;
    sawMin |= v == -2;
    sawLast |= v == 1;
    float f = r.Range(0.5f, 1.5f);
    ASSERT_TRUE(f >= 0.5f && f <= 1.5f) << f;
    // The small allowance absorbs rounding in the length of a point that lies on the surface.
    ASSERT_LE(glm::length(r.InsideUnitSphere()), 1.0f + 1e-6f);
  }
  // Over 2000 draws from four values, both ends should turn up; a missing one would point to a
  // range that is off by one. The fixed seed makes the outcome repeatable.
  EXPECT_TRUE(sawMin && sawLast);
  // An empty integer range returns its lower bound, although the upper bound is normally excluded.
  EXPECT_EQ(r.Range(5, 5), 5);
}

}  // namespace
}  // namespace engine
