// One fixed physics step of full fire: every projectile in flight over the block field,
// trigger contacts found and handed out. Beside it the same scene in plain Bullet, in its
// fastest form (a collision world, discrete tests, static blocks asleep), as the yardstick.
//
// Args: projectiles, blocks. 150/500 is the most five turrets at the top fire rate keep in
// the air; 500/1000 is headroom. Blocks are unit boxes in layers of 10 x 10, 1.2 m apart;
// projectiles (r = 0.1) fall through them at 11.25 m/s and wrap to the top when they leave.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_listener.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.2f;
constexpr float kSpeed = 11.25f;

struct FieldLayout {
  std::vector<glm::vec3> blocks;
  std::vector<glm::vec3> shots;
  std::vector<glm::vec3> velocities;
  float bottom = 0.0f;
};

FieldLayout Layout(int shots, int blocks) {
  FieldLayout f;
  for (int i = 0; i < blocks; ++i) {
    const int layer = i / 100;
    f.blocks.push_back({(i % 10 - 4.5f) * kSpacing, -layer * kSpacing, (i / 10 % 10 - 4.5f) * kSpacing});
  }
  f.bottom = -(blocks / 100 + 1) * kSpacing;
  engine::Random random(7);
  for (int i = 0; i < shots; ++i) {
    f.shots.push_back({random.Range(-6.0f, 6.0f), random.Range(f.bottom, 2.0f), random.Range(-6.0f, 6.0f)});
    // Straight down, so every wrap replays the same columns and the load stays steady.
    f.velocities.push_back(glm::vec3(0.0f, -kSpeed, 0.0f));
  }
  return f;
}

class HitCounter : public engine::Component, public engine::TriggerListener {
 public:
  std::int64_t enters = 0;
  void OnTriggerEnter(engine::Collider&) override { ++enters; }
  void OnTriggerExit(engine::Collider&) override {}
};

void BM_PhysicsStep(benchmark::State& state) {
  const FieldLayout f = Layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  engine::World world;
  auto& physics = world.Service<engine::PhysicsWorld>();
  for (glm::vec3 p : f.blocks) {
    auto& go = world.CreateObject("block");
    go.transform().SetPosition(p);
    go.AddComponent<engine::BoxCollider>();
  }
  std::vector<engine::Rigidbody*> shots;
  std::vector<HitCounter*> counters;
  for (std::size_t i = 0; i < f.shots.size(); ++i) {
    auto& go = world.CreateObject("shot");
    go.transform().SetPosition(f.shots[i]);
    counters.push_back(&go.AddComponent<HitCounter>());
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    body.velocity = f.velocities[i];
    auto& sphere = go.AddComponent<engine::SphereCollider>();
    sphere.radius = 0.1f;
    sphere.isTrigger = true;
    shots.push_back(&body);
  }
  for (int i = 0; i < 50; ++i) physics.Simulate(kStep);
  for (auto _ : state) {
    for (engine::Rigidbody* body : shots) {
      glm::vec3 p = body->transform().Position();
      if (p.y < f.bottom) body->transform().SetPosition({p.x, 2.0f, p.z});
    }
    physics.Simulate(kStep);
  }
  std::int64_t enters = 0;
  for (auto* c : counters) enters += c->enters;
  state.counters["contacts"] = static_cast<double>(physics.ContactCount());
  state.counters["enters/step"] =
      benchmark::Counter(static_cast<double>(enters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Args({150, 500})->Args({500, 1000})->Unit(benchmark::kMicrosecond);

void BM_PhysicsRawBullet(benchmark::State& state) {
  FieldLayout f = Layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  btDefaultCollisionConfiguration configuration;
  // Bullet's own sphere-box algorithm, as a plain Bullet program for this scene would use;
  // unregistered, sphere-box pairs go through the general convex path.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  boxSphere.m_swapped = true;
  btCollisionDispatcher dispatcher(&configuration);
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  world.setForceUpdateAllAabbs(false);
  broadphase.setVelocityPrediction(2.0f);  // as ours; it roughly halves Bullet's step too
  btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
  btSphereShape sphere(0.1f);
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (glm::vec3 p : f.blocks) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&box);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
    objects.push_back(std::move(o));
  }
  std::vector<btCollisionObject*> shots;
  for (glm::vec3 p : f.shots) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&sphere);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->setActivationState(DISABLE_DEACTIVATION);
    world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    shots.push_back(o.get());
    objects.push_back(std::move(o));
  }
  // Contacts as sorted pairs, compared with the last step's to find enters and exits.
  std::vector<std::uint64_t> previous, current;
  std::int64_t enters = 0;
  auto step = [&] {
    for (std::size_t i = 0; i < shots.size(); ++i) {
      glm::vec3& p = f.shots[i];
      if (p.y < f.bottom) p.y = 2.0f;
      p += f.velocities[i] * kStep;
      shots[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }
    world.performDiscreteCollisionDetection();
    current.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      bool touching = false;
      for (int c = 0; c < m->getNumContacts() && !touching; ++c) touching = m->getContactPoint(c).getDistance() <= 0.0f;
      if (!touching) continue;
      auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(m->getBody0()));
      auto b = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(m->getBody1()));
      current.push_back(std::min(a, b) * 31 + std::max(a, b));
    }
    std::sort(current.begin(), current.end());
    for (std::uint64_t key : current) {
      if (!std::binary_search(previous.begin(), previous.end(), key)) ++enters;
    }
    previous.swap(current);
  };
  for (int i = 0; i < 50; ++i) step();
  enters = 0;
  for (auto _ : state) step();
  state.counters["contacts"] = static_cast<double>(previous.size());
  state.counters["enters/step"] = benchmark::Counter(static_cast<double>(enters), benchmark::Counter::kAvgIterations);
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_PhysicsRawBullet)->Args({150, 500})->Args({500, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace
