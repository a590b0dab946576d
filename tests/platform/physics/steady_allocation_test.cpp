// The physics step allocates nothing once play is steady. This binary counts every malloc
// (Bullet allocates with malloc, not operator new), so the count is only read around the steps.

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_listener.h"
#include "platform/world.h"

namespace {
std::atomic<long> gAllocations{0};
}

// The sanitizers bring their own allocator; there the count is not taken.
#if defined(__SANITIZE_ADDRESS__)
#define QB_COUNT_ALLOCATIONS 0
#else
#define QB_COUNT_ALLOCATIONS 1
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
#endif

namespace engine {
namespace {

class Pooled : public Component, public TriggerListener {
 public:
  int hits = 0;
  // Like a pooled shot: back in the pool on its first hit, out again a while later.
  void OnTriggerEnter(Collider&) override {
    ++hits;
    gameObject().SetActive(false);
  }
};

TEST(PhysicsSteadyStateTest, StepsWithContactsAndPoolChurnAllocateNothing) {
  if (!QB_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the sanitizers";
  World world;
  auto& physics = world.Service<PhysicsWorld>();
  for (int i = 0; i < 100; ++i) {
    auto& go = world.CreateObject("block");
    go.transform().SetPosition({(i % 10) * 1.2f, -(i / 10 % 2) * 1.2f, (i / 20) * 1.2f});
    go.AddComponent<BoxCollider>();
  }
  std::vector<Rigidbody*> shots;
  for (int i = 0; i < 40; ++i) {
    auto& go = world.CreateObject("shot");
    go.transform().SetPosition({(i % 10) * 1.2f, 2.0f + i * 0.05f, (i % 5) * 1.2f});
    go.AddComponent<Pooled>();
    auto& body = go.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.velocity = {0, -11.25f, 0};
    go.AddComponent<SphereCollider>().radius = 0.1f;
    go.GetComponent<SphereCollider>()->isTrigger = true;
    shots.push_back(&body);
  }
  auto play = [&](int steps) {
    for (int s = 0; s < steps; ++s) {
      // Every few steps the pool hands out again whatever came back, as a firing turret does.
      for (Rigidbody* body : shots) {
        GameObject& shot = body->gameObject();
        const glm::vec3 at = body->transform().Position();
        if (shot.ActiveSelf() ? at.y < -4.0f : s % 7 == 0) {
          shot.SetActive(true);
          body->transform().SetPosition({at.x, 2.0f, at.z});
        }
      }
      physics.Simulate(0.02f);
    }
  };
  play(300);  // every buffer reaches its peak
  // The count must be live, or a zero below proves nothing.
  const long probe = gAllocations.load();
  void* volatile block = std::malloc(64);
  std::free(block);
  ASSERT_GT(gAllocations.load(), probe) << "malloc is not being counted";
  const long before = gAllocations.load();
  play(300);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_GT(shots.front()->GetComponent<Pooled>()->hits, 5);
}

}  // namespace
}  // namespace engine
