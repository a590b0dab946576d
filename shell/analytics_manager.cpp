/*
 * Turns level and settings events into calls on one shared analytics client. The start step makes
 * a client that writes JSON lines unless one was set before, then initializes it. The other
 * methods build an event name and forward it, and while there is no client they drop the event
 * silently.
 */
#include "shell/analytics_manager.h"

#include <fmt/format.h>

#include <random>

#include "platform/services/jsonl_analytics_client.h"
#include "platform/world.h"

namespace Vellmark::Managers {

// Expects the number counted from 1: the status flow adds 1 to the stored level, so stored level 0
// is reported as "Level 01".
std::string AnalyticsManager::LevelName(int level) {
  return level <= 9 ? fmt::format("Level 0{}", level) : fmt::format("Level {}", level);
}

void AnalyticsManager::MB_Start() {
  if (!client) {
    // A fresh id per launch; drawn outside the game's seeded randomness so it changes nothing.
    std::random_device device;
    // Each draw is padded to eight hex digits, so two of them give an id of 16 characters.
    std::string session = fmt::format("{:08x}{:08x}", device(), device());
    client = std::make_shared<engine::JsonlAnalyticsClient>(world().application().persistentDataPath, nullptr,
                                                            std::move(session), world().console());
  }
  client->Initialize();
  world().console().Log("Analytics are not working in debug mode.");
}

void AnalyticsManager::StartLevel(int level) {
  if (client) client->ProgressionEvent(engine::ProgressionStatus::Start, LevelName(level));
}

void AnalyticsManager::CompletedLevel(int level) {
  if (client) client->ProgressionEvent(engine::ProgressionStatus::Complete, LevelName(level));
}

void AnalyticsManager::FailLevel(int level) {
  if (client) client->ProgressionEvent(engine::ProgressionStatus::Fail, LevelName(level));
}

void AnalyticsManager::BtnClickEvent(const std::string& buttonName, int level) {
  (void)level;
  if (client) client->DesignEvent("Button:Clicked:" + buttonName);
}

void AnalyticsManager::SoundStatus(bool soundStatus) {
  // Spelled out by hand, since fmt would write a bool in lower case.
  if (client) client->DesignEvent(fmt::format("Sound:Status:{}", soundStatus ? "True" : "False"));
}

void AnalyticsManager::VibrationStatus(bool vibrationStatus) {
  if (client) client->DesignEvent(fmt::format("Vibrate:Status:{}", vibrationStatus ? "True" : "False"));
}

}  // namespace Vellmark::Managers
