// Saving records once a second costs the frame no allocation once play is steady. This binary
// counts every malloc the main thread makes; the writer thread is left out: SQLite allocates
// while it runs a statement (the system's build has no lookaside memory).

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "framework/entity.h"
#include "platform/world.h"
#include "tests/support/temp_dir.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<pthread_t> gMainThread{};
std::atomic<long> gMainAllocations{0};
}  // namespace

// The sanitizers bring their own allocator; there the count is not taken.
#if defined(__SANITIZE_ADDRESS__)
#define QB_COUNT_ALLOCATIONS 0
#else
#define QB_COUNT_ALLOCATIONS 1
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) noexcept {
  if (gCounting.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), gMainThread.load()))
    gMainAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
#endif

namespace {

using Vellmark::ManagerFramework::Entity;

// Like the money record: changed on every hit.
struct Purse : Entity<Purse> {
  double Money = 0;
  int Level = 1;
  bool Init() override { return true; }
  template <class V>
  void Describe(V& v) {
    v("Money", Money);
    v("Level", Level);
  }
};

// Like the blocks' record: a long text, changed now and then.
struct Field : Entity<Field> {
  std::vector<bool> Broken = std::vector<bool>(500, false);
  bool Init() override { return true; }
  template <class V>
  void Describe(V& v) {
    v("Broken", Broken);
  }
};

class RecordSaveAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Entity<Purse>::_ResetRegistryForTests();
    Entity<Field>::_ResetRegistryForTests();
  }
  void TearDown() override { gCounting = false; }

  engine::WorldOptions Options() const {
    engine::WorldOptions options;
    options.dataDir = dir.path();
    return options;
  }

  qbtest::TempDir dir{"qb_record_alloc"};
};

TEST_F(RecordSaveAllocationTest, SteadySavesHandOverWithoutAllocating) {
  if (!QB_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the sanitizers";
  engine::World world(Options());
  auto purse = Purse::New();
  auto field = Field::New();
  ASSERT_TRUE(purse->Register(world));
  ASSERT_TRUE(field->Register(world));

  int frame = 0;
  const auto play = [&](int frames) {
    for (int end = frame + frames; frame < end; ++frame) {
      // Amounts of the same length, so no text outgrows the room it had.
      purse->Money = 1000.25 + frame % 500;
      purse->Save();
      if (frame % 45 == 0) {
        field->Broken[static_cast<std::size_t>(frame / 45) % 500].flip();
        field->Save();
      }
      world.Step(1.0f / 60);
      // The writer keeps up, as it does between two hand-overs a second apart.
      if (frame % 60 == 0) world.settings().WaitIdle();
    }
  };
  play(60 * 8);  // every batch has held every key

  gMainThread = pthread_self();
  gMainAllocations = 0;
  gCounting = true;
  play(60 * 10);
  world.settings().WaitIdle();
  gCounting = false;

  EXPECT_EQ(gMainAllocations.load(), 0) << "allocations on the main thread in 10 s of saves";

  // Nothing was skipped: what the store holds is what the records hold now.
  world.settings().Close();
  engine::World reopened(Options());
  EXPECT_EQ(reopened.settings().GetString("__ENTITY(Purse)#default"), engine::ToFiniteJsonText(*purse));
  EXPECT_EQ(reopened.settings().GetString("__ENTITY(Field)#default"), engine::ToFiniteJsonText(*field));
  EXPECT_EQ(world.console().ErrorCount(), 0);
}

}  // namespace
