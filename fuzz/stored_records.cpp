// Stored record texts as a damaged or edited save holds them: every record class reads any
// text or refuses it, brings what it read into range, and then holds only what it can store:
// its text is finite and reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/session_data.h"
#include "game/economy/laser_upgrade_data.h"
#include "game/economy/money_data.h"
#include "game/mines/mine_data.h"
#include "platform/json_record.h"
#include "shell/game_data.h"
#include "shell/settings_data.h"

namespace {

[[noreturn]] void Fault(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

template <class T>
void RoundTrip(const nlohmann::json& json, std::string_view text) {
  T record;
  if (!engine::FromJson(record, json)) return;
  if constexpr (requires { record.Repair(); }) record.Repair();
  const std::string written = engine::ToFiniteJsonText(record);
  if (written.empty()) Fault("a record read from text holds a number it cannot store", text);
  T again;
  if (const engine::JsonStatus status = engine::FromJsonText(again, written); !status) Fault("written text does not read back", written);
  if (engine::ToFiniteJsonText(again) != written) Fault("written text reads back differently", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Parsed once for every class; text that is no JSON goes through the loader's own parse once.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    Game::MoneyData record;
    if (engine::FromJsonText(record, text)) Fault("text that is no JSON was read", text);
    return 0;
  }
  RoundTrip<Vellmark::Entities::GameData>(json, text);
  RoundTrip<Vellmark::Entities::SettingsData>(json, text);
  RoundTrip<Vellmark::ManagerFramework::SessionData>(json, text);
  RoundTrip<Game::MoneyData>(json, text);
  RoundTrip<Game::Scripts::Entities::LaserUpgradeData>(json, text);
  RoundTrip<Game::Scripts::Entities::MineData>(json, text);
  return 0;
}
