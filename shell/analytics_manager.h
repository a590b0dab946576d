#pragma once
// Reports level progression and a few design events to the analytics service.

#include <memory>
#include <string>

#include "framework/manager.h"

namespace engine {
class AnalyticsClient;
}

namespace Vellmark::Managers {

class AnalyticsManager : public ManagerFramework::Manager<AnalyticsManager> {
 public:
  /// The service client; the scene may set one, else the start step makes this build's.
  std::shared_ptr<engine::AnalyticsClient> client;

  void StartLevel(int level);
  void CompletedLevel(int level);
  void FailLevel(int level);
  /// "Button:Clicked:<buttonName>"; the level is not sent.
  void BtnClickEvent(const std::string& buttonName, int level);
  void SoundStatus(bool soundStatus);
  void VibrationStatus(bool vibrationStatus);

  /// "Level 01" for 1, "Level 10" for 10, "Level 123" for 123.
  static std::string LevelName(int level);

 protected:
  void MB_Start() override;
};

}  // namespace Vellmark::Managers
