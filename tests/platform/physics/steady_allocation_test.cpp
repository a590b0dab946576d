// The physics step allocates nothing once play is steady. This binary counts every
// operator new, so the count is only read around the steps.

#include <atomic>
#include <cstdlib>
#include <new>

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
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace engine {
namespace {

class Pooled : public Component, public TriggerListener {
 public:
  int hits = 0;
  // Like a pooled shot: off on its first hit, back on at the top of the field.
  void OnTriggerEnter(Collider&) override {
    ++hits;
    GetComponent<SphereCollider>()->SetEnabled(false);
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
      for (Rigidbody* body : shots) {
        if (body->transform().Position().y < -4.0f) {
          body->transform().SetPosition({body->transform().Position().x, 2.0f, body->transform().Position().z});
          body->GetComponent<SphereCollider>()->SetEnabled(true);
        }
      }
      physics.Simulate(0.02f);
    }
  };
  play(300);  // every buffer reaches its peak
  const long before = gAllocations.load();
  play(300);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_GT(shots.front()->GetComponent<Pooled>()->hits, 5);
}

}  // namespace
}  // namespace engine
