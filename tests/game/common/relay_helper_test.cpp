/*
 * Steps a small world to check that trigger contacts and the end of a particle effect reach a
 * script through a relay component. A contact goes from the collider to the helper beside it, then
 * to the interface found on the object in the helper's `script` field, where ContactLog writes it
 * down. For the mine effect, the relay and the actor sit on the same object, and playing marks the
 * actor busy until the effect is over. Where `script` is missing or lacks the interface, a warning
 * is expected and contacts go nowhere.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/common/trigger_enter_helper.h"
#include "game/common/trigger_exit_helper.h"
#include "game/mines/mine_particle_actor.h"
#include "game/presentation/particle_event_helper.h"
#include "platform/console.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/world.h"

namespace {

// Hears both kinds of contact as "enter <name>" / "exit <name>".
class ContactLog : public engine::Component, public Game::ITriggerEnter, public Game::ITriggerExit {
 public:
  std::vector<std::string> lines;
  void TriggerEnter(engine::Collider& other) override { lines.push_back("enter " + other.gameObject().Name()); }
  void TriggerExit(engine::Collider& other) override { lines.push_back("exit " + other.gameObject().Name()); }
};

class RelayTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  engine::World world;
  // Declared after `world` because it listens to that world's console, and so it is also destroyed
  // first.
  engine::ConsoleCapture console{world.console()};
};

TEST_F(RelayTest, TriggerContactsReachTheScriptsInterface) {
  engine::GameObject& target = world.CreateObject("Target");
  auto& log = target.AddComponent<ContactLog>();
  world.Instantiate({"Volume", [&](engine::GameObject& volume) {
                      volume.AddComponent<engine::BoxCollider>().isTrigger = true;
                      volume.AddComponent<Game::TriggerEnterHelper>().script = target;
                      volume.AddComponent<Game::TriggerExitHelper>().script = target;
                    }});
  engine::GameObject& mover = world.CreateObject("Mover");
  mover.transform().SetPosition({0.0f, 0.0f, -2.0f});
  auto& body = mover.AddComponent<engine::Rigidbody>();
  body.useGravity = false;
  // 10 units per second at 0.02 s a step is 0.2 units a step. Thirty steps carry the mover from z
  // = -2 to about z = 4, into the volume and out again, which gives one enter and one exit.
  // Gravity is off so that it keeps to that line.
  body.velocity = {0.0f, 0.0f, 10.0f};
  mover.AddComponent<engine::SphereCollider>().radius = 0.1f;
  Frames(30);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"enter Mover", "exit Mover"}));
  EXPECT_EQ(console.Count(engine::LogType::Warning), 0);
}

TEST_F(RelayTest, AScriptWithoutTheInterfaceIsReportedAndGetsNothing) {
  engine::GameObject& plain = world.CreateObject("Plain");
  engine::GameObject& volume = world.CreateObject("Volume");
  auto& helper = volume.AddComponent<Game::TriggerEnterHelper>();
  // The warning below names "Plain", so the helper has to read this field after the assignment,
  // not while AddComponent runs.
  helper.script = plain;
  auto& unset = world.CreateObject("Unset").AddComponent<Game::TriggerExitHelper>();
  Frames(1);
  EXPECT_EQ(helper.iTriggerEnter(), nullptr);
  EXPECT_EQ(unset.iTriggerExit(), nullptr);
  EXPECT_TRUE(console.Contains(engine::LogType::Warning, "script \"Plain\" carries no"));
  EXPECT_TRUE(console.Contains(engine::LogType::Warning, "script (none)"));
  auto& other = world.CreateObject("Other").AddComponent<engine::BoxCollider>();
  // Called directly rather than through physics, since neither volume has a collider to touch.
  helper.OnTriggerEnter(other);  // nothing to forward to: no effect, no crash
  unset.OnTriggerExit(other);
}

TEST_F(RelayTest, AMineEffectIsBusyWhilePlayingAndFreeWhenItsEffectEnds) {
  // The flag decides whether the actor is available before its first play. From Play onwards both
  // cases must behave alike.
  for (bool manuel : {false, true}) {
    // Built as a template, so the fields are set before the components wake.
    engine::GameObject& object = world.Instantiate({"BrokeParticle", [&](engine::GameObject& root) {
                                                      auto& effect = root.AddComponent<engine::ParticleSystem>();
                                                      effect.duration = 0.1f;
                                                      effect.startLifetime = 0.1f;
                                                      auto& a = root.AddComponent<Game::Scripts::Actors::Mine::MineBrokeParticleActor>();
                                                      a.IsManuelAvailable = manuel;
                                                      a.vfx_particle = effect;
                                                      root.AddComponent<Game::ParticleEventHelper>().script = root;
                                                    }});
    auto& effect = *object.GetComponent<engine::ParticleSystem>();
    auto& actor = *object.GetComponent<Game::Scripts::Actors::Mine::MineBrokeParticleActor>();
    EXPECT_EQ(actor.IsAvailable(), manuel);
    Frames(1);
    actor.SetPosition({1.0f, 2.0f, 3.0f});
    actor.Play();
    EXPECT_FALSE(actor.IsAvailable());
    EXPECT_TRUE(effect.isPlaying());
    // 0.06 s after Play, still within the 0.1 s duration, so the actor must be busy.
    Frames(3);
    EXPECT_FALSE(actor.IsAvailable());
    // Now 0.46 s after Play, well past the 0.1 s of emission plus 0.1 s of particle lifetime, so
    // the effect has ended and the actor is free. It stays where SetPosition put it.
    Frames(20);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(actor.IsAvailable());
    EXPECT_EQ(object.transform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
  }
}

}  // namespace
