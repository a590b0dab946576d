/*
 * Drives a game through its states by publishing events that the other managers follow. Start
 * loads the progress record and announces the level; button events and the level manager's
 * "FinishLevel" then ask for start, game over or restart. Each of those first checks the two state
 * flags and returns if the request does not fit. The flags change before the event goes out, so
 * subscribers that query the state see the new one.
 */
#include "shell/game_manager.h"

#include <fmt/format.h>

#include "framework/game_base_config.h"
#include "platform/json_record.h"
#include "platform/resources.h"
#include "shell/analytics_manager.h"
#include "shell/level_manager.h"

namespace Vellmark::Managers {

using ManagerFramework::Sub;

void GameManager::MB_Listen(bool status) {
  Listen(status, "BtnClick_Play", Sub<&GameManager::BtnClick_Play>(this));
  Listen(status, "BtnClick_Continue", Sub<&GameManager::BtnClick_Continue>(this));
  Listen(status, "BtnClick_SuccessBackToMenu", Sub<&GameManager::BtnClick_BackToMenu>(this));
  Listen(status, "BtnClick_Retry", Sub<&GameManager::BtnClick_Retry>(this));
  Listen(status, "BtnClick_FailBackToMenu", Sub<&GameManager::BtnClick_BackToMenu>(this));
  Listen(status, "BtnClick_ForceRestart", Sub<&GameManager::BtnClick_ForceRestart>(this));
  // The end of a level is published by the level manager, so the subscription is made there;
  // without a level manager it is skipped.
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, "FinishLevel", Sub<&GameManager::FinishLevel>(this));
  }
}

void GameManager::MB_Start() {
  ApplyFrameRate();
  std::shared_ptr<Entities::GameData> data = Entities::GameData::Get("default");
  // A record that is already registered is reused, but it is loaded again below either way.
  if (!data) {
    data = Entities::GameData::New();
    if (!data->Register(world(), "default")) world().console().Error("GameData Entity register error!");
  }
  SetGameData(data);
  // Must come before the init announcement, which hands this record to subscribers that choose the
  // level from it.
  data->Load();
  GameStatus_Init();
}

void GameManager::ApplyFrameRate() {
  // The configuration asset is part of the build: without it there is nothing to fall
  // back on, so say so plainly and leave the frame rate as it is.
  engine::TextResource asset = world().resources().LoadText(kConfigPath);
  if (!asset) {
    world().console().Error(fmt::format("Configuration asset \"{}\" is missing from the build: {}", kConfigPath, asset.error));
    return;
  }
  Config::GameBaseConfig config;
  if (engine::JsonStatus status = engine::FromJsonText(config, asset.text); !status) {
    world().console().Error(fmt::format("Configuration asset \"{}\" cannot be read: {}", kConfigPath, status.error));
    return;
  }
  // A rate of 0 in the configuration means no preference, and the application's own value stays.
  if (config.TargetFrameRate != 0) world().application().targetFrameRate = config.TargetFrameRate;
}

void GameManager::GameStatus_Init() { Publish("GameStatus_Init", {gameData()}); }

void GameManager::GameStatus_Start() {
  if (IsGameStarted()) return;
  // Set now although the event waits a frame, so a second play click in the same frame returns
  // above and the start is announced once.
  SetIsGameStarted(true);
  SetIsGameOver(false);
  StartRoutine(PublishStartNextFrame());
  // Level counts from 0 and analytics from 1: stored level 4 is reported as 5.
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->StartLevel(gameData()->Level + 1);
}

engine::Routine GameManager::PublishStartNextFrame() {
  co_await engine::NextFrame{};
  // Unconditional: a game over in between does not cancel the announcement.
  Publish("GameStatus_Start");
}

void GameManager::GameStatus_GameOver(bool isSuccess, float uiDelay) {
  if (IsGameOver()) return;
  // A level may end before play was started; setting both flags keeps "over but not started" from
  // ever arising.
  SetIsGameStarted(true);
  SetIsGameOver(true);
  // Subscribers still see the level that was played.
  Publish("GameStatus_GameOver", {isSuccess, uiDelay});
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  if (isSuccess) {
    if (analytics) analytics->CompletedLevel(gameData()->Level + 1);
    // Comes after the report above, which needs the old number: with Level 4, completion of 5 is
    // reported and then 5 is stored. A loss leaves Level alone, so the next init asks for the same
    // number.
    gameData()->UpdateLevel(gameData()->Level + 1);
    world().settings().SaveAtFrameEnd();
  } else if (analytics) {
    analytics->FailLevel(gameData()->Level + 1);
  }
}

void GameManager::GameStatus_Restart(bool showStart, bool forceRestart) {
  // A forced restart is accepted only during play, the ordinary one only after a game over. A
  // second continue click therefore finds the flags already cleared and does nothing.
  bool allowed = forceRestart ? IsGameStarted() && !IsGameOver() : IsGameOver();
  if (!allowed) return;
  SetIsGameStarted(false);
  SetIsGameOver(false);
  // The order matters: this event lets the level manager destroy the old content before the init
  // below creates the next.
  Publish("GameStatus_Restart");
  GameStatus_Init();
  // Works only because the started flag was cleared above. When showStart is false, the game stays
  // ready until a play click.
  if (showStart) GameStatus_Start();
}

void GameManager::BtnClick_Play(const Arguments&) { GameStatus_Start(); }

void GameManager::BtnClick_Continue(const Arguments&) {
  // The two senses are opposite: with the start button switched off, showStart is true and play
  // begins at once.
  GameStatus_Restart(showStartButton == OnOffSwitch::Off, false);
}

void GameManager::BtnClick_Retry(const Arguments& arguments) { BtnClick_Continue(arguments); }

void GameManager::BtnClick_BackToMenu(const Arguments&) { GameStatus_Restart(true, false); }

void GameManager::BtnClick_ForceRestart(const Arguments&) {
  GameStatus_Restart(showStartButton == OnOffSwitch::Off, true);
}

void GameManager::FinishLevel(const Arguments& arguments) {
  bool isSuccess = arguments.Get<bool>(0);
  // The delay is optional: the level manager's debug methods send only the result, while a level
  // actor sends both.
  float uiDelay = arguments.Length() >= 2 ? arguments.Get<float>(1) : 0.0f;
  GameStatus_GameOver(isSuccess, uiDelay);
}

}  // namespace Vellmark::Managers
