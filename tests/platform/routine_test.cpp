/*
 * Tests when coroutine routines resume and how they end. A Host component owns the routines and
 * can run one action from inside its Update, which lets a test start or stop a routine in the
 * middle of a frame. The timing table records the frame numbers in which a routine starts and
 * resumes, the stop table tries several ways to end an endless one, and the last two tests cover a
 * routine that destroys its own object and a start on an inactive object.
 */
#include "platform/routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Runs an action in its Update, so a test can act from inside a frame.
class Host : public Component {
 public:
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    // The action is taken out before it is called, so it runs in one frame only and may set a new
    // onUpdate for the next.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
};

// Names a table row in failure messages.
template <class Case>
  requires requires(const Case& c) { c.label; }
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The constraint
// limits it to types with a label, so other types keep their usual printing.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.label;
}

enum class Wait { NextFrame, Seconds, RealSeconds };

// Records the frame it starts in and the frame it resumes in.
Routine WaitOnce(World& world, std::vector<std::int64_t>& frames, Wait wait, float seconds) {
  // StartRoutine runs the body up to its first wait, so this entry is the frame of the start. Both
  // references must stay valid until the routine has finished.
  frames.push_back(world.time().frameCount);
  switch (wait) {
    case Wait::NextFrame: co_await NextFrame{}; break;
    case Wait::Seconds: co_await WaitForSeconds{seconds}; break;
    case Wait::RealSeconds: co_await WaitForSecondsRealtime{seconds}; break;
  }
  frames.push_back(world.time().frameCount);
}

struct TimingCase {
  const char* label;
  Wait wait;
  float seconds;
  float step;
  float timeScale;
  bool startInFrame;       // started from the Update of frame 1 instead of before frame 1
  std::int64_t resumesIn;  // -1: not within the frames run
};

class RoutineTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(RoutineTimingTest, ResumesInTheFirstFrameTheWaitIsOver) {
  const TimingCase& c = GetParam();
  World world;
  world.time().timeScale = c.timeScale;
  Host& host = world.CreateObject("H").AddComponent<Host>();
  std::vector<std::int64_t> frames;
  // Shared by both ways of starting: called directly before the first step, or stored in onUpdate
  // and run by the host in frame 1.
  auto start = [&] { host.StartRoutine(WaitOnce(world, frames, c.wait, c.seconds)); };
  if (c.startInFrame) {
    host.onUpdate = start;
  } else {
    start();
    EXPECT_THAT(frames, ElementsAre(0)) << "runs at once up to its first wait";
  }
  // Twelve frames leave room for the slowest case, which resumes in frame 8, and are enough to
  // show that the paused one does not resume.
  for (int i = 0; i < 12; ++i) world.Step(c.step);
  std::vector<std::int64_t> expected{c.startInFrame ? 1 : 0};
  if (c.resumesIn >= 0) expected.push_back(c.resumesIn);
  EXPECT_EQ(frames, expected);
}

// Frames count from 1 and a wait ends in the first frame whose summed time reaches it. One second
// at steps of 0.25 ends in frame 4; at half time scale each frame adds 0.125, so it takes 8.
// Started in frame 1, a wait of 0.5 counts frames 2 and 3. With steps of 1.0, resuming in frame 3
// shows that scaled time is capped per frame, while real time takes the full step and ends in
// frame 1.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineTimingTest,
    ::testing::Values(TimingCase{"next_frame", Wait::NextFrame, 0.0f, 0.25f, 1.0f, false, 1},
                      TimingCase{"next_frame_from_update", Wait::NextFrame, 0.0f, 0.25f, 1.0f, true, 2},
                      TimingCase{"zero_seconds_still_waits_a_frame", Wait::Seconds, 0.0f, 0.25f, 1.0f, true, 2},
                      TimingCase{"seconds", Wait::Seconds, 1.0f, 0.25f, 1.0f, false, 4},
                      TimingCase{"seconds_from_update", Wait::Seconds, 0.5f, 0.25f, 1.0f, true, 3},
                      TimingCase{"seconds_are_scaled", Wait::Seconds, 1.0f, 0.25f, 0.5f, false, 8},
                      TimingCase{"seconds_paused", Wait::Seconds, 0.5f, 0.25f, 0.0f, false, -1},
                      TimingCase{"seconds_of_clipped_frames", Wait::Seconds, 1.0f, 1.0f, 1.0f, false, 3},
                      TimingCase{"realtime_ignores_scale", Wait::RealSeconds, 1.0f, 0.25f, 0.0f, false, 4},
                      TimingCase{"realtime_is_not_clipped", Wait::RealSeconds, 1.0f, 1.0f, 1.0f, false, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// Never ends by itself, so it stops counting only when something stops it. The caller's counter
// must outlive it.
Routine CountFrames(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

// One way to end the routine; the function gets the host and reaches its object or parent from
// there.
struct StopCase {
  const char* label;
  std::function<void(World&, Host& host)> stop;
};

class RoutineStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(RoutineStopTest, StopsAtTheRequestAndStaysStopped) {
  World world;
  GameObject& parent = world.CreateObject("P");
  GameObject& object = world.CreateObject("H", &parent.transform());
  Host& host = object.AddComponent<Host>();
  // These turn false once their object is destroyed, which lets the code below reactivate just
  // what still exists.
  Ref<GameObject> parentRef = &parent, objectRef = &object;
  int ticks = 0;
  host.StartRoutine(CountFrames(ticks));
  world.Step(0.01f);
  // One tick from the start itself and one from the first frame.
  ASSERT_EQ(ticks, 2);
  // From an Update, before the frame's routines run: the stop must hold in this very frame.
  world.CreateObject("K").AddComponent<Host>().onUpdate = [&] { GetParam().stop(world, host); };
  world.Step(0.01f);
  if (parentRef) parentRef->SetActive(true);
  if (objectRef) objectRef->SetActive(true);  // coming back does not revive the routine
  world.Step(0.01f);
  EXPECT_EQ(ticks, 2);
  // A count of zero shows that the routine was removed, not merely left suspended.
  EXPECT_EQ(world.routines().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineStopTest,
    ::testing::Values(StopCase{"destroy_component", [](World& w, Host& h) { w.Destroy(h); }},
                      StopCase{"destroy_object", [](World& w, Host& h) { w.Destroy(h.gameObject()); }},
                      StopCase{"destroy_parent",
                               [](World& w, Host& h) { w.Destroy(h.transform().Parent()->gameObject()); }},
                      StopCase{"deactivate_object", [](World&, Host& h) { h.gameObject().SetActive(false); }},
                      StopCase{"deactivate_parent",
                               [](World&, Host& h) { h.transform().Parent()->gameObject().SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Reads the host right after destroying its object, while the body is still running. The text
// "resumed" would show that the routine went on after its wait.
Routine DestroyOwnObject(World& world, Host& host, std::string& nameAfter) {
  world.Destroy(host.gameObject());
  nameAfter = host.gameObject().Name();  // the object must outlive this step of the routine
  co_await NextFrame{};
  nameAfter = "resumed";
}

TEST(Routine, DestroyingItsOwnObjectOutsideAFrameWaitsForTheRoutineToYield) {
  World world;
  Host& host = world.CreateObject("H").AddComponent<Host>();
  std::string nameAfter;
  host.StartRoutine(DestroyOwnObject(world, host, nameAfter));
  EXPECT_EQ(nameAfter, "H");
  // The object is gone as soon as StartRoutine has returned, without a frame in between.
  EXPECT_EQ(world.ObjectCount(), 0u);
  // A frame in which the routine would resume if it had survived its object.
  world.Step(0.01f);
  EXPECT_EQ(nameAfter, "H");
}

TEST(Routine, InactiveObjectCannotStartOne) {
  World world;
  GameObject& object = world.CreateObject("H");
  Host& host = object.AddComponent<Host>();
  object.SetActive(false);
  int ticks = 0;
  host.StartRoutine(CountFrames(ticks));
  // Not even the part before the first wait has run, so calling CountFrames alone does not start
  // the body.
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(world.routines().Count(), 0u);
}

}  // namespace
}  // namespace engine
