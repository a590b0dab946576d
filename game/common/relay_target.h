#pragma once
// The forwarding target shared by the three relays: an interface found on a scene object,
// held with a reference to its component so a destroyed target is never called.

#include <string_view>

#include <fmt/format.h>

#include "platform/component.h"
#include "platform/console.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/type_name.h"
#include "platform/world.h"

namespace Game::detail {

/// The `I` component of `script`, looked up once by `Find`.
template <class I>
class RelayTarget {
 public:
  /// Looks `I` up on `script`; a warning naming the relay's object when there is none.
  void Find(const engine::Component& relay, const engine::Ref<engine::GameObject>& script) {
    _interface = nullptr;
    _component.Reset();
    if (engine::GameObject* object = script.Get()) {
      for (const auto& component : object->Components()) {
        if (auto* found = dynamic_cast<I*>(component.get())) {
          _interface = found;
          _component = component.get();
          return;
        }
      }
    }
    relay.world().console().Warning(fmt::format("{} on \"{}\": script {} carries no {}; nothing is forwarded",
                                                engine::FullTypeName(typeid(relay)), relay.gameObject().Name(),
                                                script ? fmt::format("\"{}\"", script->Name()) : "(none)",
                                                engine::FullTypeName<I>()));
  }
  /// The target, or null when none was found or it has been destroyed since.
  I* Get() const { return _component ? _interface : nullptr; }

 private:
  I* _interface = nullptr;
  engine::Ref<engine::Component> _component;
};

}  // namespace Game::detail
