// What the shipped game shows and plays back when blocks break and layers clear, on the
// shipped scene stepped by hand.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/component_registry.h"
#include "app/game_session.h"
#include "game/common/pool_manager.h"
#include "game/mines/mine_actor.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/celebration_actor.h"
#include "platform/input.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "game/mines/mine_particle_actor.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/services/audio_player.h"
#include "platform/world.h"
#include "shell/sound_manager.h"
#include "tests/support/shipped_scene.h"

namespace {

using Game::PoolItemTypes;
using Game::Scripts::Actors::Mine::MineActor;
using Game::Scripts::Actors::Mine::MineParticleActor;

class FeedbackScene : public qbtest::ShippedScene {
 protected:
  void SetUp() override { Launch(); }
  std::vector<MineParticleActor*> Busy(PoolItemTypes kind) {
    std::vector<MineParticleActor*> busy;
    for (Game::IPoolItem* item : Game::PoolManager::Instance()->Items(kind)) {
      if (item && !item->IsAvailable()) busy.push_back(dynamic_cast<MineParticleActor*>(item));
    }
    return busy;
  }
  std::size_t Made(PoolItemTypes kind) { return Game::PoolManager::Instance()->Items(kind).size(); }
  int Broken() {
    int n = 0;
    for (MineActor* mine : world->FindObjectsOfType<MineActor>(true)) n += mine->_isBroke ? 1 : 0;
    return n;
  }
};

// A block that breaks throws a burst in its own colour and a burst of coins from where it
// stood; both go back to the pool when they end, so a long play keeps the pools small.
TEST_F(FeedbackScene, ABreakingBlockBurstsInItsColourAndThrowsCoins) {
  EXPECT_TRUE(Busy(PoolItemTypes::MineBrokeParticle).empty()) << "restored or idle blocks burst nothing";
  Click("btn_Play");
  for (int i = 0; i < 200 * 30 && Busy(PoolItemTypes::MineBrokeParticle).empty(); ++i) Frames(1);
  std::vector<MineParticleActor*> bursts = Busy(PoolItemTypes::MineBrokeParticle);
  ASSERT_FALSE(bursts.empty()) << "no burst in 200 s of play";
  EXPECT_FALSE(Busy(PoolItemTypes::MineCollectedMoneyParticle).empty());

  const engine::ParticleSystem& effect = *bursts.front()->vfx_particle;
  EXPECT_TRUE(effect.isPlaying());
  bool colourOfABrokenBlock = false;
  for (MineActor* mine : world->FindObjectsOfType<MineActor>(true)) {
    if (mine->_isBroke && mine->meshRenderer->SharedMaterials().at(0)->color == effect.color) colourOfABrokenBlock = true;
  }
  EXPECT_TRUE(colourOfABrokenBlock) << "the burst is not in a broken block's colour";

  // Three more minutes of play break many more blocks through the same few objects.
  for (int s = 0; s < 180; ++s) Frames(30);
  EXPECT_GT(Broken(), 5);
  EXPECT_LE(Made(PoolItemTypes::MineBrokeParticle), 12u);
  EXPECT_LE(Made(PoolItemTypes::MineCollectedMoneyParticle), 12u);
  EXPECT_EQ(world->console().ErrorCount(), 0);
}

// The game asks for its sounds where things happen; the mix and the device are the audio
// service's (tested there and in the window).
TEST_F(FeedbackScene, PlayAsksForTheClickTheShotsHitsAndBreaksAndTheMusic) {
  auto& recorder = dynamic_cast<engine::RecordingAudioPlayer&>(*Vellmark::Managers::SoundManager::Instance()->player());
  EXPECT_TRUE(recorder.Played().empty());
  EXPECT_FALSE(recorder.MusicPlaying()) << "the home menu is quiet";
  Click("btn_Play");
  ASSERT_FALSE(recorder.Played().empty());
  EXPECT_EQ(recorder.Played().front(), engine::Sound::Button);
  EXPECT_TRUE(recorder.MusicPlaying());
  auto count = [&](engine::Sound sound) { return recorder.Count(sound); };
  for (int s = 0; s < 200 && count(engine::Sound::LayerCleared) == 0; ++s) Frames(30);
  EXPECT_GT(count(engine::Sound::Shot), 10u);
  EXPECT_GT(count(engine::Sound::Hit), count(engine::Sound::Break));
  EXPECT_GT(count(engine::Sound::Break), 0u);
  EXPECT_EQ(count(engine::Sound::LayerCleared), 1u) << "no layer cleared in 200 s";

  Vellmark::Managers::SoundManager::Instance()->SetSoundOn(false);
  recorder.Clear();
  Frames(60);
  EXPECT_TRUE(recorder.Played().empty()) << "sound off asks for nothing";
}

// A cleared layer of the field in view: the toast and a short flash over the picture,
// while the camera's zoom goes on to its step; a won level flashes stronger and longer.
TEST_F(FeedbackScene, AClearedLayerToastsAndFlashesAndAWonLevelFlashesMore) {
  engine::Image& flash = *world->Find("img_Flash")->GetComponent<engine::Image>();
  engine::Label& toast = *world->Find("txt_Info")->GetComponent<engine::Label>();
  const engine::VirtualCamera& camera = *world->FindObjectOfType<Game::CameraController>()->virtualCameras[0];
  const float fov = camera.lens.fieldOfView;
  EXPECT_EQ(flash.color.a, 0.0f);
  Click("btn_Play");
  for (int i = 0; i < 200 * 30 && toast.text != Game::CelebrationActor::kLayerText; ++i) Frames(1);
  ASSERT_EQ(toast.text, Game::CelebrationActor::kLayerText) << "no layer cleared in 200 s";
  const float layerAlpha = flash.color.a;
  EXPECT_GT(layerAlpha, 0.2f);
  Frames(15);
  EXPECT_EQ(flash.color.a, 0.0f) << "the flash outlasts half a second";
  Frames(30);
  EXPECT_GT(camera.lens.fieldOfView, fov) << "the zoom did not happen under the flash";

  world->input().FeedKeyDown(engine::Key::F9);  // the level is won
  Frames(1);
  EXPECT_GT(flash.color.a, layerAlpha);
  Frames(18);
  EXPECT_GT(flash.color.a, 0.0f) << "a won level's moment is longer";
}

}  // namespace
