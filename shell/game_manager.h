#pragma once
// The life of one game: progress loaded, level announced ("GameStatus_Init"), play started
// ("GameStatus_Start"), ended ("GameStatus_GameOver") and reset ("GameStatus_Restart").
//
// States (IsGameStarted, IsGameOver): Ready (false, false), Playing (true, false),
// Over (true, true). Requests that do not fit the state are ignored.

#include <memory>

#include "framework/manager.h"
#include "shell/game_data.h"

namespace Vellmark::Managers {

enum class OnOffSwitch : std::int32_t { Off = 0, On = 1 };

class GameManager : public ManagerFramework::Manager<GameManager> {
 public:
  static constexpr engine::ExecutionOrder kExecutionOrder{-32764};
  /// The configuration asset, a resource path.
  static constexpr const char* kConfigPath = "GameBase/gameBaseConfig";

  /// On: after continue, retry or force-restart, wait for the play button; Off: play at once.
  OnOffSwitch showStartButton = OnOffSwitch::Off;

  template <class V>
  void EditorFields(V& v) {
    v("showStartButton", showStartButton);
  }

  virtual bool IsGameStarted() const { return _isGameStarted; }
  virtual bool IsGameOver() const { return _isGameOver; }
  virtual Entities::GameData* gameData() const { return _gameData.get(); }

  virtual void GameStatus_Init();
  virtual void GameStatus_Start();
  virtual void GameStatus_GameOver(bool isSuccess, float uiDelay);
  virtual void GameStatus_Restart(bool showStart, bool forceRestart = false);

 protected:
  virtual void SetIsGameStarted(bool value) { _isGameStarted = value; }
  virtual void SetIsGameOver(bool value) { _isGameOver = value; }
  virtual void SetGameData(std::shared_ptr<Entities::GameData> value) { _gameData = std::move(value); }

  void MB_Start() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = ManagerFramework::Arguments;
  void BtnClick_Play(const Arguments&);
  void BtnClick_Continue(const Arguments&);
  void BtnClick_BackToMenu(const Arguments&);
  void BtnClick_Retry(const Arguments&);
  void BtnClick_ForceRestart(const Arguments&);
  void FinishLevel(const Arguments& arguments);
  void ApplyFrameRate();
  engine::Routine PublishStartNextFrame();

  bool _isGameStarted = false;
  bool _isGameOver = false;
  std::shared_ptr<Entities::GameData> _gameData;
};

}  // namespace Vellmark::Managers
