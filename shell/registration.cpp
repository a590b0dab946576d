/*
 * Ties the shell's component classes to the names scene data uses, and gives the on/off switch its
 * text values.
 */
#include "shell/registration.h"

#include "platform/scene/enum_table.h"
#include "shell/analytics_manager.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "shell/ui_actor.h"
#include "shell/vibration_manager.h"

// Stands ahead of the registrations because a specialization must be declared before the first use
// that would instantiate it, and GameManager has a field of this enum.
template <>
struct engine::EnumTable<Vellmark::Managers::OnOffSwitch> {
  using E = Vellmark::Managers::OnOffSwitch;
  static constexpr EnumEntry<E> kEntries[] = {{"Off", E::Off}, {"On", E::On}};
};

namespace Vellmark::Managers {

void RegisterShellTypes(engine::TypeRegistry& r) {
  r.AddComponent<GameManager>("GameManager");
  r.AddComponent<AnalyticsManager>("AnalyticsManager");
  r.AddComponent<VibrationManager>("VibrationManager");
  r.AddComponent<SoundManager>("SoundManager");
  r.AddComponent<Actors::UiActor>("UiActor");
}

}  // namespace Vellmark::Managers
