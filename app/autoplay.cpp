#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "game/economy/data_manager.h"
#include "game/economy/upgrade_types.h"
#include "game/lasers/laser_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/presentation/upgrade_menu_actor.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shell/game_manager.h"

namespace app {

namespace {

using Game::UpgradeTypes;
using Game::Managers::DataManager;

// Long enough for the swipe controller, short enough to stay on a phone's screen.
constexpr float kAutoplaySwipePixels = 300.0f;
constexpr double kAutoplaySwipeSeconds = 0.2;
constexpr double kDecisionSeconds = 0.5;

// One console line per action, so a run's output tells what the player did.
void Note(engine::World& world, std::string_view what) {
  world.console().Log(fmt::format("t={:.2f} autoplay: {}", world.time().unscaledTime, what));
}

// A point of the object's rectangle where a press reaches it (it may lie partly under
// another widget): the centre when it can, else the nearest free point of a coarse grid.
std::optional<glm::vec2> PressPoint(engine::World& world, engine::GameObject* object) {
  if (!object) return std::nullopt;
  auto* rect = object->GetComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  const engine::Rect area = rect->ScreenRect();
  auto* events = world.FindObjectOfType<engine::EventSystem>();
  if (!events) return area.Center();
  auto reaches = [&](glm::vec2 p) {
    std::vector<engine::RaycastResult> hits = events->RaycastAll(p);
    return !hits.empty() && hits.front().gameObject && hits.front().gameObject->transform().IsChildOf(object->transform());
  };
  if (reaches(area.Center())) return area.Center();
  constexpr int kGrid = 8;
  for (int i = 0; i < kGrid * kGrid; ++i) {
    const glm::vec2 f{(static_cast<float>(i % kGrid) + 0.5f) / kGrid, (static_cast<float>(i / kGrid) + 0.5f) / kGrid};
    const glm::vec2 p = area.min + area.size * f;
    if (reaches(p)) return p;
  }
  return std::nullopt;
}

// Upgrades are paid from money beyond the next locked turret's price, so spending never
// leaves the player short of the unlock; but an upgrade that costs little beside that price
// is bought all the same, so the newest turrets are not starved while the player saves.
constexpr float kCheapShare = 0.02f;
bool WorthBuying(int price, float money, float reserve) {
  const auto p = static_cast<float>(price);
  return p <= money && (p <= money - reserve || p <= kCheapShare * reserve);
}

// The cheapest upgrade of the current turret the money pays for, as its button's name.
// Buttons found under another widget are remembered in `hidden`, so the panel is not
// opened again only for them.
const char* CheapestAffordable(engine::World& world, const DataManager& data, int current, float reserve,
                               const std::vector<engine::Ref<Game::UpgradeMenuActor>>& buttons,
                               std::vector<std::string>& hidden, NamedObjects& objects) {
  const char* best = nullptr;
  int bestPrice = std::numeric_limits<int>::max();
  for (const engine::Ref<Game::UpgradeMenuActor>& ref : buttons) {
    Game::UpgradeMenuActor* button = ref.Get();
    if (!button) continue;
    const int price = data.GetPrice(button->upgradeType, current);
    if (data.IsMaxLevel(button->upgradeType, current) || !WorthBuying(price, data.Money(), reserve) ||
        price >= bestPrice) {
      continue;
    }
    // A button hidden under another widget cannot be pressed; a person would pass it by.
    const std::string& name = button->gameObject().Name();
    if (std::find(hidden.begin(), hidden.end(), name) != hidden.end()) continue;
    if (button->gameObject().ActiveInHierarchy() && !PressPoint(world, objects.Find(world, name))) {
      hidden.push_back(name);
      Note(world, name + " lies under another widget; it is left alone");
      continue;
    }
    best = name.c_str();
    bestPrice = price;
  }
  return best;
}

int UnlockCost(const Game::LaserComponentsHelper& laser) {
  const Game::LaserActor* actor = laser.LaserActor.Get();
  return actor ? actor->UnlockCost : 0;
}

// The nearest other unlocked turret with an upgrade worth buying now, or -1.
int TurretWithAPurchase(const DataManager& data, const Game::LaserManager& lasers, int current, float reserve) {
  int best = -1;
  for (const engine::Ref<Game::LaserComponentsHelper>& laser : lasers.lasers) {
    if (!laser || !laser->IsUnlocked() || laser->LaserID == current) continue;
    for (UpgradeTypes kind : Game::kUpgradeTypes) {
      if (data.IsMaxLevel(kind, laser->LaserID) || !WorthBuying(data.GetPrice(kind, laser->LaserID), data.Money(), reserve)) {
        continue;
      }
      if (best < 0 || std::abs(laser->LaserID - current) < std::abs(best - current)) best = laser->LaserID;
      break;
    }
  }
  return best;
}

}  // namespace

const std::vector<engine::Ref<Game::UpgradeMenuActor>>& AutoPlayer::Buttons(engine::World& world) {
  const bool gone = std::any_of(_buttons.begin(), _buttons.end(), [](const auto& b) { return !b.Get(); });
  if (_buttons.empty() || gone) {
    _buttons.clear();
    for (Game::UpgradeMenuActor* button : world.FindObjectsOfType<Game::UpgradeMenuActor>(true)) {
      _buttons.emplace_back(button);
    }
  }
  return _buttons;
}

bool AutoPlayer::Click(engine::World& world, const char* name) {
  std::optional<glm::vec2> at = PressPoint(world, _objects.Find(world, name));
  if (!at) return false;
  _gesture = PointerGesture{.from = *at, .to = *at};
  ++_counts.clicks;
  Note(world, name);
  return true;
}

bool AutoPlayer::TapTurret(engine::World& world, int laserId) {
  auto* lasers = Game::LaserManager::Instance();
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!lasers || !camera || laserId < 0 || static_cast<std::size_t>(laserId) >= lasers->lasers.size()) return false;
  Game::LaserComponentsHelper* laser = lasers->lasers[static_cast<std::size_t>(laserId)].Get();
  if (!laser) return false;
  engine::Transform* target = laser->transform().Find("TapTarget");
  const glm::vec3 where = (target ? *target : laser->transform()).Position();
  const glm::vec3 pixel = camera->WorldToScreenPoint(where, world.screenSize());
  const engine::ScreenSize screen = world.screenSize();
  if (pixel.z <= 0 || pixel.x < 0 || pixel.y < 0 || pixel.x >= static_cast<float>(screen.width) ||
      pixel.y >= static_cast<float>(screen.height)) {
    return false;
  }
  _gesture = PointerGesture{.from = {pixel.x, pixel.y}, .to = {pixel.x, pixel.y}};
  ++_counts.turretTaps;
  Note(world, fmt::format("tap on Laser_{}", laserId));
  return true;
}

void AutoPlayer::Swipe(engine::World& world, bool toNext, double frameSeconds) {
  const engine::ScreenSize screen = world.screenSize();
  // Above the joystick, so the press is no swing; the finger goes up for the next turret.
  glm::vec2 from{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.55f};
  from.y -= (toNext ? 0.5f : -0.5f) * kAutoplaySwipePixels;
  const glm::vec2 to = from + glm::vec2(0, toNext ? kAutoplaySwipePixels : -kAutoplaySwipePixels);
  _gesture = PointerGesture{.from = from, .to = to, .moves = std::max<std::int64_t>(1, std::llround(kAutoplaySwipeSeconds / frameSeconds))};
  ++_counts.swipes;
  Note(world, toNext ? "swipe to the next turret" : "swipe to the previous turret");
}

bool AutoPlayer::Swing(engine::World& world, double frameSeconds) {
  engine::GameObject* stick = _objects.Find(world, "Joystick");
  auto* stickRect = stick ? stick->GetComponent<engine::RectTransform>() : nullptr;
  std::optional<glm::vec2> centre;
  if (stickRect) centre = stickRect->ScreenRect().Center();
  engine::GameObject* background = _objects.Find(world, "Background");
  auto* rect = background ? background->GetComponent<engine::RectTransform>() : nullptr;
  if (!centre || !rect) return false;
  const glm::vec2 size = rect->ScreenRect().size;
  const float radius = std::min(size.x, size.y) * 0.5f;
  const float turns = 2.0f + static_cast<float>(world.random().Range(0, 3));
  const double seconds = 0.6 * static_cast<double>(turns);
  _gesture = PointerGesture{.from = *centre, .to = *centre, .centre = *centre, .radius = radius, .turns = turns,
                     .phase = glm::half_pi<double>(), .pressAtCentre = true, .moves = std::max<std::int64_t>(1, std::llround(seconds / frameSeconds))};
  ++_counts.swings;
  Note(world, fmt::format("swing the joystick {} times round", turns));
  return true;
}

void AutoPlayer::Decide(engine::World& world, double time, double frameSeconds) {
  auto* game = Vellmark::Managers::GameManager::Instance();
  if (!game) return;
  if (!game->IsGameStarted() || game->IsGameOver()) {
    for (const char* button : {"btn_Play", "btn_Continue", "btn_Retry"}) {
      if (Click(world, button)) return;
    }
    return;
  }
  auto* data = DataManager::Instance();
  auto* lasers = Game::LaserManager::Instance();
  if (!data || !lasers || !lasers->currentLaser) return;
  const int current = lasers->LaserIndex();
  const auto count = static_cast<int>(lasers->lasers.size());
  Game::LaserComponentsHelper& laser = *lasers->currentLaser.Get();

  if (!laser.IsUnlocked()) {
    if (data->Money() >= static_cast<float>(UnlockCost(laser))) {
      // Both ways a player unlocks: the button, and now and then a tap on the turret itself.
      if (world.random().Range(0, 2) == 0 && TapTurret(world, current)) return;
      if (Click(world, "btn_Unlock")) return;
      if (TapTurret(world, current)) return;
    }
    Swipe(world, false, frameSeconds);
    return;
  }
  if (current + 1 < count) {
    Game::LaserComponentsHelper* next = lasers->lasers[static_cast<std::size_t>(current + 1)].Get();
    if (next && (next->IsUnlocked() || data->Money() >= static_cast<float>(UnlockCost(*next)))) {
      if (!next->IsUnlocked()) {
        Swipe(world, true, frameSeconds);
        return;
      }
    }
  }
  float reserve = 0.0f;
  for (const engine::Ref<Game::LaserComponentsHelper>& other : lasers->lasers) {
    if (other && !other->IsUnlocked()) {
      reserve = static_cast<float>(UnlockCost(*other));
      break;
    }
  }
  // The turrets hold fire while the panel is open, so it opens only to buy and closes after.
  const bool panelOpen = _objects.Find(world, "btn_UpgradeClose") != nullptr;
  if (const char* button = CheapestAffordable(world, *data, current, reserve, Buttons(world), _hidden, _objects)) {
    if (panelOpen ? Click(world, button) : Click(world, "btn_UpgradeMenu")) return;
  } else if (panelOpen && Click(world, "btn_UpgradeClose")) {
    return;
  } else if (int other = TurretWithAPurchase(*data, *lasers, current, reserve); other >= 0) {
    // Each turret's upgrades are its own: go to the one that has something to buy.
    Swipe(world, other > current, frameSeconds);
    return;
  }
  if (time >= _nextSwing) {
    _nextSwing = time + 4.0 + static_cast<double>(world.random().Range(0, 5));
    if (Swing(world, frameSeconds)) return;
  }
  // Now and then look round the unlocked turrets, as a person would.
  if (world.random().Range(0, 40) == 0) {
    const bool toNext = current + 1 < count && lasers->lasers[static_cast<std::size_t>(current + 1)]->IsUnlocked();
    if (toNext || current > 0) Swipe(world, toNext, frameSeconds);
  }
}

void AutoPlayer::Feed(engine::World& world, double time, double frameSeconds) {
  if (!_gesture && time + 1e-9 >= _nextDecision) {
    _nextDecision = time + kDecisionSeconds;
    Decide(world, time, frameSeconds);
  }
  // Between gestures the pointer is left alone, for a script or a person to use.
  if (_gesture && _gesture->Feed(world.input(), _lastPosition)) {
    _gesture.reset();
    // The next choice waits a little, so the game has shown what the last one did.
    _nextDecision = std::max(_nextDecision, time + 0.2);
  }
}

}  // namespace app
