/*
 * Checks the tween system by running it inside a World: tweens are started through the world's
 * TweenSystem, the clock moves in quarter-second frames, and then the written values, callback
 * counts and handle state are compared with worked numbers. Value tweens read and write test
 * locals through getter and setter lambdas, while transform tweens act on objects created in that
 * same world. The Tween handle returned at the start configures, completes or kills the tween, and
 * later tells whether it is still active. Apart from the easing curves, which are evaluated
 * directly, a value normally changes only when a frame is stepped or a handle ends its tween
 * early.
 */
#include "platform/tween.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/component.h"
#include "platform/world.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

constexpr float kTolerance = 1e-5f;

using qbtest::ExpectNear;

// The back curves leave the 0 to 1 range on purpose. InBack at 0.5 is 0.25 * (2.70158 * 0.5 -
// 1.70158) = -0.0876975, and OutBack at 0.5 is its mirror, 1 + 0.0876975.
TEST(TweenEase, CurvesMatchPennerForms) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Worked by hand from the textbook forms with overshoot 1.70158.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},      {Ease::InQuad, 0.25f, 0.0625f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::OutQuad, 0.25f, 0.4375f},  {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InBack, 0.25f, -0.0641365f}, {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InOutSine, 0.75f, 0.8535534f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, kTolerance) << "ease " << int(c.ease) << " at " << c.t;
  }
  // Whatever a curve does in between, it has to start at 0 and end at 1, or a tween would jump at
  // its first or last frame.
  for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InBack, Ease::OutBack, Ease::InOutSine}) {
    EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, kTolerance) << int(ease);
    EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, kTolerance) << int(ease);
  }
}

class TweenTest : public ::testing::Test {
 protected:
  TweenSystem& tweens() { return _world.tweens(); }
  // Frames of 0.25 s: exact in binary and under the world's longest frame.
  void Run(float seconds) {
    // Rounds to whole frames, so 0.5 gives two steps and anything below 0.125 gives none. Pass
    // multiples of 0.25 to get the time asked for.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.25f)); ++i) _world.Step(0.25f);
  }
  // The lambdas hold a reference to value, so no frame may run this tween after value leaves
  // scope. Linear easing keeps expected numbers proportional to elapsed time.
  Tween FloatTween(float& value, float end, float duration) {
    return tweens()
        .To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }

  // The test framework builds a new fixture for each test, so a changed time scale or a tween left
  // running does not carry over to the next one. Cases looped within one test do share this world.
  World _world;
};

// The end value is absolute, not an offset: halfway from 2 to 6 the eased fraction is 0.75, which
// gives 5.
TEST_F(TweenTest, DefaultEaseIsOutQuadFromTheValueAtStart) {
  float value = 2.0f;
  tweens().To([&] { return value; }, [&](float v) { value = v; }, 6.0f, 1.0f);
  Run(0.5f);
  EXPECT_NEAR(value, 2.0f + 4.0f * 0.75f, kTolerance);
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 6.0f);
}

TEST_F(TweenTest, CompleteJumpsToFinalValueAndFiresOnce) {
  struct Case {
    // A count of -1 loops without end. Complete then settles where a single leg finishes for
    // Restart, at 3, and back at the start for Yoyo, at 1. Finite Yoyo depends on parity: two legs
    // end at 1, three at 3.
    int loops;
    LoopType type;
    float delay;
    float expected;  // scale x, tweened from 1 to 3
  };
  const Case cases[] = {
      {1, LoopType::Restart, 0.0f, 3.0f}, {2, LoopType::Yoyo, 0.0f, 1.0f},  {3, LoopType::Yoyo, 0.0f, 3.0f},
      {-1, LoopType::Restart, 0.0f, 3.0f}, {-1, LoopType::Yoyo, 0.0f, 1.0f}, {1, LoopType::Restart, 5.0f, 3.0f},
      {2, LoopType::Yoyo, 5.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("loops {} yoyo {} delay {}", c.loops, c.type == LoopType::Yoyo, c.delay));
    Transform& t = _world.CreateObject("box").transform();
    int completed = 0;
    Tween tween = tweens()
                      .ScaleTo(t, glm::vec3(3.0f), 1.0f)
                      .SetLoops(c.loops, c.type)
                      .SetDelay(c.delay)
                      .OnComplete([&] { ++completed; });
    // Leaves the undelayed cases in the middle of their first leg and the 5 s cases still waiting,
    // so Complete is also tried on a tween that has not begun to move.
    Run(0.5f);
    tween.Complete();
    ExpectNear(t.LocalScale(), glm::vec3(c.expected));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());
    // The tween has ended, so neither another Complete nor more frames may fire the callback again
    // or move the scale.
    tween.Complete();
    Run(2.0f);
    EXPECT_EQ(completed, 1);
    ExpectNear(t.LocalScale(), glm::vec3(c.expected));
  }
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
  Transform& t = _world.CreateObject("box").transform();
  int completed = 0;
  Tween tween = tweens().MoveLocalTo(t, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  // A quarter of the way from 0 to 4 is x = 1, the place where the kill must leave the box.
  Run(0.25f);
  tween.Kill();
  Run(1.0f);
  ExpectNear(t.LocalPosition(), {1, 0, 0});
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(tween.IsActive());

  // Starts from x = 1, where the killed tween stopped. Passing true to Kill finishes the tween
  // first, so the end value and the callback arrive without any frame being run.
  Tween finishing = tweens().MoveLocalTo(t, {4, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  finishing.Kill(true);
  ExpectNear(t.LocalPosition(), {4, 0, 0});
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillByTargetEndsOnlyThatTargetsTweens) {
  Transform& a = _world.CreateObject("a").transform();
  Transform& b = _world.CreateObject("b").transform();
  float value = 0.0f;
  Tween scale = tweens().ScaleTo(a, glm::vec3(2.0f), 1.0f);
  Tween move = tweens().MoveLocalTo(a, glm::vec3(2.0f), 1.0f);
  // A value tween built from lambdas names no object, so it has to be given a target before
  // Kill(&a) can find it. It makes the third tween in the count below.
  Tween grouped = FloatTween(value, 1.0f, 1.0f).SetTarget(&a);
  Tween other = tweens().ScaleTo(b, glm::vec3(2.0f), 1.0f);

  EXPECT_EQ(tweens().Kill(&a), 3);
  EXPECT_FALSE(scale.IsActive());
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(grouped.IsActive());
  EXPECT_TRUE(other.IsActive());
  // No frame has run since the first kill, yet tweens already ended must not be counted again.
  EXPECT_EQ(tweens().Kill(&a, true), 0);
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
  float first = 0.0f;
  float second = 0.0f;
  Tween stale = FloatTween(first, 1.0f, 1.0f);
  stale.Kill();
  Run(0.25f);  // the killed slot goes back to the pool
  Tween fresh = FloatTween(second, 1.0f, 1.0f);

  stale.Kill();
  stale.Complete();
  // If these setters reached the new tween, its 100 s duration and different ease would keep it
  // far from the 0.5 expected below.
  stale.SetDuration(100.0f).SetLoops(-1).SetEase(Ease::InBack);
  EXPECT_FALSE(stale.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  Run(0.5f);
  EXPECT_NEAR(second, 0.5f, kTolerance);

  // A handle that never referred to a tween must accept the same chained calls and do nothing.
  Tween empty;
  empty.SetDelay(1.0f).Complete();
  EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, LoopsPlayEachLegAtSampledTimes) {
  struct Case {
    int loops;
    LoopType type;
    float duration;
    // One sample per frame, so the list length also sets how long the case runs. Where the end
    // value is repeated, the extra frame shows that it holds after completion. On a leg boundary
    // Restart already shows the next leg's start, 0, while Yoyo shows the turning point, 1. With
    // 0.625 s legs the third sample is at 0.75 s, 0.125 s into the way back: 1 - 0.125 / 0.625 =
    // 0.8.
    std::vector<float> everyQuarterSecond;  // linear 0 -> 1
  };
  const Case cases[] = {
      {3, LoopType::Yoyo, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
      {2, LoopType::Yoyo, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},
      {2, LoopType::Restart, 1.0f, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
      // Legs of 0.625 s end between frames: the rest of the frame carries into the next leg.
      {2, LoopType::Yoyo, 0.625f, {0.4f, 0.8f, 0.8f, 0.4f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("loops {} yoyo {} duration {}", c.loops, c.type == LoopType::Yoyo, c.duration));
    float value = 0.0f;
    int completed = 0;
    Tween tween = FloatTween(value, 1.0f, c.duration).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
    std::vector<float> seen;
    for (std::size_t i = 0; i < c.everyQuarterSecond.size(); ++i) {
      Run(0.25f);
      seen.push_back(value);
    }
    ASSERT_EQ(seen.size(), c.everyQuarterSecond.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.everyQuarterSecond[i], kTolerance) << i;
    // Completion belongs to the whole tween, not to each leg.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadAfterIt) {
  float value = 0.0f;
  // The second frame ends at 0.5 s, 0.125 s past the delay, so the value is 6 + 4 * 0.125 = 6.5.
  // Two more frames reach 0.625 s of play and 8.5.
  FloatTween(value, 10.0f, 1.0f).SetDelay(0.375f);
  Run(0.25f);
  EXPECT_EQ(value, 0.0f);
  value = 6.0f;  // changed during the delay: the tween starts from here
  Run(0.25f);    // the last 0.125 s of this frame already count
  EXPECT_NEAR(value, 6.5f, kTolerance);
  Run(0.5f);
  EXPECT_NEAR(value, 8.5f, kTolerance);
}

TEST_F(TweenTest, DestroyedObjectKillsItsTransformTween) {
  GameObject& box = _world.CreateObject("box");
  int completed = 0;
  Tween tween = tweens().ScaleTo(box.transform(), glm::vec3(2.0f), 1.0f).OnComplete([&] { ++completed; });
  Run(0.25f);
  _world.Destroy(box);  // outside a frame: freed at once
  Run(0.5f);            // mid-tween: a stale write here is a use after free
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// Asks for its own object's destruction in Update, before the tweens of that frame run.
class SelfDestroyer : public Component {
 protected:
  void Update() override { world().Destroy(gameObject()); }
};

TEST_F(TweenTest, ObjectDestroyedEarlierInTheFrameDoesNotComplete) {
  GameObject& box = _world.CreateObject("box");
  int completed = 0;
  // The duration is exactly one frame, so the frame that would complete this tween is also the one
  // in which its object asks to be destroyed. The destruction has to win.
  Tween tween = tweens().ScaleTo(box.transform(), glm::vec3(2.0f), 0.25f).OnComplete([&] { ++completed; });
  box.AddComponent<SelfDestroyer>();
  Run(0.25f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, LinkedValueTweenDiesWithItsObject) {
  GameObject& owner = _world.CreateObject("owner");
  float value = 0.0f;
  int completed = 0;
  // The lambdas only touch a float, so the link is what ties this tween to the object's life. When
  // the owner goes, the value stays at 0.25 instead of jumping to the end.
  Tween tween = FloatTween(value, 1.0f, 1.0f).SetLink(owner).OnComplete([&] { ++completed; });
  Run(0.25f);
  _world.Destroy(owner);
  Run(1.0f);
  EXPECT_NEAR(value, 0.25f, kTolerance);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeScaleIsZero) {
  _world.time().timeScale = 0.0f;
  float scaled = 0.0f;
  float unscaled = 0.0f;
  Tween paused = FloatTween(scaled, 1.0f, 1.0f);
  FloatTween(unscaled, 1.0f, 1.0f).SetUpdate(true);
  Run(0.5f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, kTolerance);
  // With no scaled time passing the tween is held at its start, not ended.
  EXPECT_TRUE(paused.IsActive());
}

TEST_F(TweenTest, DelayedCallFiresInRealTimeWhileTimeScaleIsZero) {
  _world.time().timeScale = 0.0f;
  int fired = 0;
  int cancelledFired = 0;
  // Unlike the value tweens, a delayed call needs no SetUpdate to run on unscaled time. It is due
  // on the second frame, fires once and then ends.
  Tween call = tweens().DelayedCall(0.5f, [&] { ++fired; });
  tweens().DelayedCall(0.5f, [&] { ++cancelledFired; }).Kill();
  Run(0.25f);
  EXPECT_EQ(fired, 0);
  Run(0.25f);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(call.IsActive());
  Run(1.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelledFired, 0);
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensDuringUpdate) {
  float first = 0.0f;
  float chained = 0.0f;
  float victim = 0.0f;
  float selfKilling = 0.0f;
  // Both handles are declared before the callback that captures them by reference. victimTween is
  // filled in only after that callback is registered, but before any frame can run it.
  Tween victimTween;
  Tween next;
  FloatTween(first, 1.0f, 0.25f).OnComplete([&] {
    next = FloatTween(chained, 1.0f, 1.0f);
    victimTween.Kill();
  });
  victimTween = FloatTween(victim, 1.0f, 1.0f);  // updated after `first` in the same frame
  Tween self;
  // The setter kills its own tween and then creates another while it is still executing, so the
  // system must keep the running callback intact through both.
  self = tweens().To([&] { return selfKilling; },
                     [&](float v) {
                       selfKilling = v;
                       self.Kill();
                       FloatTween(first, 5.0f, 1.0f);
                     },
                     1.0f, 1.0f);

  Run(0.25f);
  EXPECT_EQ(chained, 0.0f) << "a tween created during the update waits for the next frame";
  EXPECT_EQ(victim, 0.0f) << "killed before its turn in the same frame";
  EXPECT_FALSE(victimTween.IsActive());
  EXPECT_FALSE(self.IsActive());
  Run(0.25f);
  EXPECT_NEAR(chained, 0.25f, kTolerance);
  EXPECT_TRUE(next.IsActive());
}

TEST_F(TweenTest, RotationTurnsTheShortestWay) {
  Transform& t = _world.CreateObject("turret").transform();
  const glm::vec3 up(0, 1, 0);
  // +270 degrees about up is the same pose as -90; halfway must be -45, not +135.
  tweens().RotateLocalTo(t, glm::angleAxis(glm::radians(270.0f), up), 1.0f).SetEase(Ease::Linear);
  // The poses are compared by where they send the x axis, since a quaternion and its negation are
  // the same rotation. The full turn of -90 degrees about y sends x to +z.
  Run(0.5f);
  ExpectNear(t.LocalRotation() * glm::vec3(1, 0, 0), glm::angleAxis(glm::radians(-45.0f), up) * glm::vec3(1, 0, 0));
  Run(0.5f);
  ExpectNear(t.LocalRotation() * glm::vec3(1, 0, 0), glm::vec3(0, 0, 1));
}

TEST_F(TweenTest, ValueTweensBlendEveryChannel) {
  glm::vec2 v2(0.0f);
  glm::vec3 v3(0.0f);
  Color color = Color::Black();
  // The scalar part comes first, so this is the identity rotation.
  glm::quat q(1, 0, 0, 0);
  tweens().To([&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, glm::vec2(2, 4), 1.0f).SetEase(Ease::Linear);
  tweens().To([&] { return v3; }, [&](glm::vec3 v) { v3 = v; }, glm::vec3(2, 4, 6), 1.0f).SetEase(Ease::Linear);
  tweens().To([&] { return color; }, [&](Color c) { color = c; }, Color(1, 0.5f, 0.25f, 0), 1.0f).SetEase(Ease::Linear);
  const glm::quat end = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  tweens().To([&] { return q; }, [&](glm::quat r) { q = r; }, end, 1.0f).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(v2.x, 1.0f, kTolerance);
  EXPECT_NEAR(v2.y, 2.0f, kTolerance);
  ExpectNear(v3, {1, 2, 3});
  EXPECT_NEAR(color.r, 0.5f, kTolerance);
  EXPECT_NEAR(color.g, 0.25f, kTolerance);
  EXPECT_NEAR(color.b, 0.125f, kTolerance);
  EXPECT_NEAR(color.a, 0.5f, kTolerance);
  ExpectNear(q * glm::vec3(0, 1, 0), glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)) * glm::vec3(0, 1, 0));
}

TEST_F(TweenTest, FadeChangesOnlyAlpha) {
  Color color(1, 0, 0, 1);
  // The colour is read again for each write and only its alpha replaced. Writing back a colour
  // remembered from the start would undo the green set between the two frames.
  tweens().FadeTo([&] { return color; }, [&](Color c) { color = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
  Run(0.25f);
  color.g = 1.0f;  // another writer owns the other channels
  Run(0.25f);
  EXPECT_EQ(color.r, 1.0f);
  EXPECT_EQ(color.g, 1.0f);
  EXPECT_EQ(color.b, 0.0f);
  EXPECT_NEAR(color.a, 0.5f, kTolerance);
}

}  // namespace
}  // namespace engine
