// What is only seen or heard feeds nothing back: a session played with its effects and the same
// session played unseen (as a headless run plays) come to the same game, to the bit.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/run_reporter.h"
#include "game/economy/data_manager.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Played {
  nlohmann::ordered_json summary;
  std::uint32_t moneyBits = 0;
  // The next draws of each stream: where the game's and the effects' draws left them.
  int nextGameDraw = 0;
  int nextEffectsDraw = 0;
  int errors = -1;
};

Played Play(bool unseen, const fs::path& data) {
  app::SessionOptions options;
  options.assetDir = engine::DefaultAssetDir();
  options.dataDir = data;
  options.seed = 5;
  options.autoplay = true;
  options.unseen = unseen;
  app::GameSession play(std::move(options));
  std::ostringstream err;
  Played played;
  if (!play.ReadFiles(err)) {
    ADD_FAILURE() << err.str();
    return played;
  }
  play.OpenWorld(nullptr);
  if (!play.Load(err)) {
    ADD_FAILURE() << err.str();
    return played;
  }
  // Three minutes: the autoplayer buys, unlocks a turret and swings the joystick meanwhile.
  constexpr double kStep = 1.0 / 30;
  for (int i = 0; i < 180 * 30; ++i) {
    if (!play.Step(i * kStep, kStep, err)) {
      ADD_FAILURE() << err.str();
      return played;
    }
  }
  engine::World& world = play.world();
  played.summary = app::RunSummary(world, *play.stats());
  const float money = Game::Managers::DataManager::Instance()->Money();
  std::memcpy(&played.moneyBits, &money, sizeof money);
  played.nextGameDraw = world.random().Range(0, 1 << 30);
  played.nextEffectsDraw = world.effectsRandom().Range(0, 1 << 30);
  played.errors = world.console().ErrorCount();
  return played;
}

TEST(UnseenPlay, EffectsShownOrNotThePlayIsTheSame) {
  qbtest::TempDir temp{"qb_unseen_play"};
  Played shown = Play(false, temp.path() / "shown");
  Played unseen = Play(true, temp.path() / "unseen");
  ASSERT_TRUE(shown.summary.is_object() && unseen.summary.is_object());

  // Shown, the effects ran: sprays and bursts from the pools, floating texts, their draws.
  const nlohmann::ordered_json& pools = shown.summary["pools"];
  EXPECT_GT(pools["MineBrokeParticle"], 0) << pools;
  EXPECT_GT(pools["MineEarnMoneyText"], 0) << pools;
  EXPECT_NE(shown.nextEffectsDraw, unseen.nextEffectsDraw);
  // Unseen, none was asked of its pool.
  for (const auto& [kind, made] : unseen.summary["pools"].items()) {
    if (kind != "Ball") {
      EXPECT_EQ(made, 0) << kind;
    }
  }

  // The game drew the same numbers, and came to the same money, shots, hits, blocks, layers,
  // purchases, unlocks and combos.
  EXPECT_EQ(shown.nextGameDraw, unseen.nextGameDraw);
  EXPECT_EQ(shown.moneyBits, unseen.moneyBits);
  EXPECT_GT(unseen.summary["purchases"], 0);
  EXPECT_GT(unseen.summary["minesBroken"], 0);
  EXPECT_EQ(shown.summary["pools"]["Ball"], unseen.summary["pools"]["Ball"]);
  shown.summary.erase("pools");
  unseen.summary.erase("pools");
  EXPECT_EQ(shown.summary, unseen.summary);
  EXPECT_EQ(shown.errors, 0);
  EXPECT_EQ(unseen.errors, 0);
}

}  // namespace
