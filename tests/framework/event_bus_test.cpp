#include "framework/event_bus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Vellmark::ManagerFramework;

// Listeners that record their calls into a shared log; `onCall` lets a test make a
// listener change the bus while it is being called.
struct Recorder {
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> onCall;
  void Handle(const Arguments&) {
    log->push_back(name);
    if (onCall) onCall();
  }
  void Other(const Arguments&) { log->push_back(name + ".Other"); }
};

class EventBusTest : public ::testing::Test {
 protected:
  Recorder& Make(std::string name) {
    recorders.push_back(std::make_unique<Recorder>(Recorder{std::move(name), &log, {}}));
    return *recorders.back();
  }
  static Handler H(Recorder& r) { return Sub<&Recorder::Handle>(&r); }

  EventBus bus;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<Recorder>> recorders;
};

TEST_F(EventBusTest, DeliversByPriorityThenSubscriptionOrder) {
  Recorder& low = Make("low");
  Recorder& med1 = Make("med1");
  Recorder& high = Make("high");
  Recorder& med2 = Make("med2");
  bus.Subscribe("E", H(low), Priority::Low);
  bus.Subscribe("E", H(med1), Priority::Medium);
  bus.Subscribe("E", H(high), Priority::High);
  bus.Subscribe("E", H(med2), Priority::Medium);
  bus.Publish("E", {});
  EXPECT_EQ(log, (std::vector<std::string>{"high", "med1", "med2", "low"}));
}

TEST_F(EventBusTest, NamesMatchExactlyAndCaseSensitively) {
  Recorder& r = Make("r");
  bus.Subscribe("ShowMoney", H(r), Priority::Medium);
  bus.Publish("showmoney", {});
  bus.Publish("ShowMoney ", {});
  EXPECT_TRUE(log.empty());
  bus.Publish(std::string("ShowMoney"), {});
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventBusTest, EachNameReachesItsOwnSubscribersHoweverOftenPublished) {
  // More names than the bus keeps at hand, published in turn, so they keep displacing
  // one another; one is published before anyone subscribes to it, and one is a name built
  // at run time in a buffer that is then rewritten.
  static constexpr EventName kNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
  static_assert(kNames[0].Fixed());
  for (const EventName& name : kNames) bus.Subscribe(name, H(Make(std::string(name.Name()))), Priority::Medium);
  bus.Publish("Late", {});
  bus.Subscribe("Late", H(Make("Late")), Priority::Medium);
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (const EventName& name : kNames) {
      bus.Publish(name, {});
      expected.emplace_back(name.Name());
    }
    bus.Publish("Late", {});
    expected.emplace_back("Late");
  }
  std::string buffer = "A";
  for (const char* text : {"B", "C", "Nobody", "D"}) {
    buffer.assign(text);
    const EventName built(buffer);
    EXPECT_FALSE(built.Fixed());
    bus.Publish(built, {});
    if (buffer != "Nobody") expected.push_back(buffer);
  }
  EXPECT_EQ(log, expected);
}

TEST_F(EventBusTest, TwiceSubscribedIsCalledTwiceAndOneUnsubscribeRemovesOne) {
  Recorder& r = Make("r");
  bus.Subscribe("E", H(r), Priority::Medium);
  bus.Subscribe("E", H(r), Priority::Medium);
  bus.Publish("E", {});
  EXPECT_EQ(log.size(), 2u);
  bus.Unsubscribe("E", Sub<&Recorder::Handle>(&r), Priority::Medium);  // built anew
  log.clear();
  bus.Publish("E", {});
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventBusTest, UnsubscribeNeedsSameOwnerAndFunction) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  bus.Subscribe("E", H(a), Priority::High);
  bus.Unsubscribe("E", H(b), Priority::High);                   // other owner
  bus.Unsubscribe("E", Sub<&Recorder::Other>(&a), Priority::High);  // other function
  bus.Unsubscribe("Missing", H(a), Priority::High);             // no such event
  bus.Publish("E", {});
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

// A priority misremembered at unsubscription must not leave the owner on the bus, where a
// later delivery would reach it after it is gone; a named priority that holds it goes first.
TEST_F(EventBusTest, UnsubscribeAtAnotherPriorityStillRemoves) {
  Recorder& a = Make("a");
  bus.Subscribe("E", H(a), Priority::High);
  bus.Unsubscribe("E", H(a), Priority::Low);
  EXPECT_TRUE(bus.Subscribers("E", Priority::High).empty());

  bus.Subscribe("E", H(a), Priority::High);
  bus.Subscribe("E", H(a), Priority::Low);
  bus.Unsubscribe("E", H(a), Priority::Low);
  EXPECT_EQ(bus.Subscribers("E", Priority::High).size(), 1u);
  EXPECT_TRUE(bus.Subscribers("E", Priority::Low).empty());
}

// A subscription made through one pointer type and removed through another is the same
// pair; a second base in front moves the derived pointer's address, which must not matter.
TEST_F(EventBusTest, PairIsTheSameThroughBaseAndDerivedPointers) {
  struct Padding {
    virtual ~Padding() = default;
    int bytes = 0;
  };
  struct Tagged : Padding, Recorder {};
  Tagged tagged;
  tagged.name = "tagged";
  tagged.log = &log;
  Recorder* asBase = &tagged;
  ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&tagged));
  bus.Subscribe("E", Sub<&Recorder::Handle>(&tagged), Priority::Medium);
  bus.Unsubscribe("E", Sub<&Recorder::Handle>(asBase), Priority::Medium);
  bus.Publish("E", {});
  EXPECT_TRUE(log.empty());
}

TEST_F(EventBusTest, OutOfRangePriorityIsMedium) {
  Recorder& high = Make("high");
  Recorder& five = Make("five");
  Recorder& low = Make("low");
  bus.Subscribe("E", H(low), Priority::Low);
  bus.Subscribe("E", H(five), static_cast<Priority>(5));
  bus.Subscribe("E", H(high), Priority::High);
  EXPECT_EQ(bus.Subscribers("E", Priority::Medium).size(), 1u);
  bus.Publish("E", {});
  EXPECT_EQ(log, (std::vector<std::string>{"high", "five", "low"}));
  EXPECT_EQ(PriorityText(static_cast<Priority>(5)), "5");
  EXPECT_EQ(PriorityText(Priority::Low), "Low");
}

// Changes made by a handler during a delivery: the array being walked is a snapshot, a
// lower priority's array is read when its turn comes.
struct ReentryCase {
  const char* name;
  bool subscribe;          // else unsubscribe
  Priority changedAt;      // priority of the handler that is added or removed
  bool calledThisTime;
};

class EventBusReentryTest : public EventBusTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(EventBusReentryTest, ChangeDuringDelivery) {
  const ReentryCase& c = GetParam();
  Recorder& first = Make("first");
  Recorder& target = Make("target");
  if (!c.subscribe) bus.Subscribe("E", H(target), c.changedAt);
  first.onCall = [&] {
    if (c.subscribe) bus.Subscribe("E", H(target), c.changedAt);
    else bus.Unsubscribe("E", H(target), c.changedAt);
    first.onCall = nullptr;
  };
  bus.Subscribe("E", H(first), Priority::Medium);
  if (!c.subscribe && c.changedAt == Priority::Medium) {
    // The target must come after `first` in the same priority.
    bus.Unsubscribe("E", H(target), Priority::Medium);
    bus.Subscribe("E", H(target), Priority::Medium);
  }
  bus.Publish("E", {});
  bool called = std::count(log.begin(), log.end(), "target") == 1;
  EXPECT_EQ(called, c.calledThisTime);

  log.clear();
  bus.Publish("E", {});
  EXPECT_EQ(std::count(log.begin(), log.end(), "target"), c.subscribe ? 1 : 0) << "next publication";
}

INSTANTIATE_TEST_SUITE_P(Cases, EventBusReentryTest,
                         ::testing::Values(ReentryCase{"SubscribeSamePriority", true, Priority::Medium, false},
                                           ReentryCase{"SubscribeLowerPriority", true, Priority::Low, true},
                                           ReentryCase{"UnsubscribeSamePriority", false, Priority::Medium, true},
                                           ReentryCase{"UnsubscribeLowerPriority", false, Priority::Low, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventBusTest, NestedPublicationFinishesBeforeTheNextSubscriber) {
  Recorder& outer1 = Make("outer1");
  Recorder& outer2 = Make("outer2");
  Recorder& inner = Make("inner");
  outer1.onCall = [&] { bus.Publish("Inner", {}); };
  bus.Subscribe("Outer", H(outer1), Priority::Medium);
  bus.Subscribe("Outer", H(outer2), Priority::Medium);
  bus.Subscribe("Inner", H(inner), Priority::Medium);
  bus.Publish("Outer", {});
  EXPECT_EQ(log, (std::vector<std::string>{"outer1", "inner", "outer2"}));
}

TEST_F(EventBusTest, ThrowingHandlerEndsDeliveryAndReachesPublisher) {
  Recorder& thrower = Make("thrower");
  Recorder& after = Make("after");
  thrower.onCall = [] { throw std::runtime_error("boom"); };
  bus.Subscribe("E", H(thrower), Priority::High);
  bus.Subscribe("E", H(after), Priority::Medium);
  EXPECT_THROW(bus.Publish("E", {}), std::runtime_error);
  EXPECT_EQ(log, std::vector<std::string>{"thrower"});
  EXPECT_EQ(bus.Subscribers("E", Priority::High).size(), 1u);
  EXPECT_EQ(bus.Subscribers("E", Priority::Medium).size(), 1u);
}

TEST_F(EventBusTest, HandlersSeeTheEventNameInErrors) {
  Recorder& r = Make("r");
  r.onCall = [] {};
  struct Reader {
    void Read(const Arguments& a) { (void)a.Get<bool>(1); }
  } reader;
  bus.Subscribe("FinishLevel", Sub<&Reader::Read>(&reader), Priority::Medium);
  try {
    bus.Publish("FinishLevel", {true});
    FAIL();
  } catch (const ArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("\"FinishLevel\""), std::string::npos) << e.what();
  }
}

// Listeners keyed by an id in the payload: only the one it names is called, in its place
// among the others; the key is read at delivery; a payload without an int there reaches
// every one; unsubscribing needs no key.
TEST_F(EventBusTest, KeyedHandlersTakeOnlyTheirOwnIds) {
  Recorder& all = Make("all");
  int ids[3] = {0, 1, 2};
  std::vector<Recorder*> turrets;
  bus.Subscribe("Earn", H(all), Priority::Medium);
  for (int& id : ids) {
    turrets.push_back(&Make("t" + std::to_string(id)));
    bus.Subscribe("Earn", H(*turrets.back()).OnlyFor(1, &id), Priority::Medium);
  }
  Recorder& last = Make("last");
  bus.Subscribe("Earn", H(last), Priority::Medium);
  const struct {
    Arguments payload;
    std::vector<std::string> called;
  } cases[] = {
      {{1.0f, 1}, {"all", "t1", "last"}},
      {{1.0f, 7}, {"all", "last"}},
      {{1.0f, 2, true}, {"all", "t2", "last"}},
      {{1.0f}, {"all", "t0", "t1", "t2", "last"}},
      {{1.0f, 1.0f}, {"all", "t0", "t1", "t2", "last"}},
  };
  for (const auto& c : cases) {
    log.clear();
    bus.Publish("Earn", c.payload);
    EXPECT_EQ(log, c.called);
  }
  ids[0] = 7;
  log.clear();
  bus.Publish("Earn", {1.0f, 7});
  EXPECT_EQ(log, (std::vector<std::string>{"all", "t0", "last"}));
  bus.Unsubscribe("Earn", H(*turrets[0]), Priority::Medium);
  log.clear();
  bus.Publish("Earn", {1.0f, 7});
  EXPECT_EQ(log, (std::vector<std::string>{"all", "last"}));
}

}  // namespace
