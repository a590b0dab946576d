// Contact bookkeeping apart from the step: which pairs began and ended touching, and handing
// those changes to the listeners, who may change the world while they hear.

#include <algorithm>

#include <fmt/format.h>

#include "platform/lifecycle.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/trigger_listener.h"
#include "platform/world.h"

namespace engine {

using physics_detail::KeyHigh;
using physics_detail::KeyLow;
using physics_detail::PairKey;

PhysicsWorld::Impl::Contact* PhysicsWorld::Impl::FindContact(std::uint64_t key) {
  auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                             [](const Contact& c, std::uint64_t k) { return c.key < k; });
  return it != contacts.end() && it->key == key ? &*it : nullptr;
}

// Of a contact's two sides, the moving one hears first (a shot decides what its hit does
// before the block hears of it); between equals, the older slot.
bool PhysicsWorld::Impl::HearsFirst(std::uint32_t a, std::uint32_t b) const {
  const bool aMoves = slots[a].body != nullptr;
  const bool bMoves = slots[b].body != nullptr;
  return aMoves != bMoves ? aMoves : a < b;
}

// Calls the listeners of `to` about `other`; stops when either side leaves the contacts.
// A listener that throws is reported as a throwing hook is, and the others still hear.
void PhysicsWorld::Impl::Tell(Console& console, EventKind kind, std::uint32_t to, std::uint32_t toGen, Collider& other,
                              std::uint32_t otherSlot, std::uint32_t otherGen) {
  // Indexed, not iterated: a listener may disable and re-enable the collider, refilling the list.
  for (std::size_t i = 0; i < slots[to].listeners.size(); ++i) {
    if (!Live(to, toGen) || (otherSlot != UINT32_MAX && !Live(otherSlot, otherGen))) return;
    // Read out, not copied: the entry may be gone once the listener returns.
    TriggerListener* listener = slots[to].listeners[i].listener;
    Component* component = slots[to].listeners[i].component.Get();
    if (!component || !component->enabled()) continue;
    try {
      if (kind == EventKind::Enter) {
        listener->OnTriggerEnter(other);
      } else {
        listener->OnTriggerExit(other);
      }
    } catch (...) {
      console.Error(fmt::format("{} threw in {}: {}", component->ToString(),
                                kind == EventKind::Enter ? "OnTriggerEnter" : "OnTriggerExit", CurrentExceptionText()));
    }
  }
}

void PhysicsWorld::Impl::CompareContacts() {
  events.clear();
  std::size_t keep = 0;
  std::size_t f = 0;
  const std::size_t previousCount = contacts.size();
  for (std::size_t p = 0; p < previousCount; ++p) {
    const Contact old = contacts[p];
    while (f < found.size() && found[f].key < old.key) {
      events.push_back({EventKind::Enter, KeyLow(found[f].key), KeyHigh(found[f].key), 0, 0, found[f].when, 0});
      ++f;
    }
    if (f < found.size() && found[f].key == old.key) {
      contacts[keep++] = old;
      ++f;
      continue;
    }
    const bool lowFirst = HearsFirst(KeyLow(old.key), KeyHigh(old.key));
    const std::uint32_t first = lowFirst ? KeyLow(old.key) : KeyHigh(old.key);
    const std::uint32_t second = lowFirst ? KeyHigh(old.key) : KeyLow(old.key);
    if (lowFirst ? old.announcedLow : old.announcedHigh) events.push_back({EventKind::Exit, first, second, 0, 0, 0.0f, 0});
    if (lowFirst ? old.announcedHigh : old.announcedLow) events.push_back({EventKind::Exit, second, first, 0, 0, 0.0f, 0});
  }
  for (; f < found.size(); ++f) {
    events.push_back({EventKind::Enter, KeyLow(found[f].key), KeyHigh(found[f].key), 0, 0, found[f].when, 0});
  }
  // Exits first, then enters in the order they happened along the paths, so a shot that
  // crosses two blocks in one step hears the nearer one first.
  for (std::size_t i = 0; i < events.size(); ++i) events[i].order = static_cast<std::uint32_t>(i);
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    if (x.kind != y.kind) return x.kind == EventKind::Exit;
    if (x.kind == EventKind::Enter && x.when != y.when) return x.when < y.when;
    return x.order < y.order;
  });
  for (auto& e : events) {
    if (e.kind == EventKind::Enter && !HearsFirst(e.a, e.b)) std::swap(e.a, e.b);
  }
  contacts.resize(keep);
  for (auto& e : events) {
    e.genA = slots[e.a].generation;
    e.genB = slots[e.b].generation;
    if (e.kind == EventKind::Enter) contacts.push_back({PairKey(e.a, e.b), false, false});
  }
  std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

void PhysicsWorld::Impl::Deliver(Console& console) {
  // A listener may enable, disable or destroy colliders, or throw; every event is checked
  // against the slots' generations before it is handed out.
  struct Delivering {
    bool& flag;
    explicit Delivering(bool& f) : flag(f) { flag = true; }
    ~Delivering() { flag = false; }
  } guard(delivering);

  deliveringExits.clear();
  deliveringExits.swap(pendingExits);
  for (const PendingExit& owed : deliveringExits) {
    if (Collider* gone = owed.gone.Get()) {
      Tell(console, EventKind::Exit, owed.listenerSlot, owed.listenerGen, *gone, UINT32_MAX, 0);
    }
  }

  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event e = events[i];
    if (e.kind == EventKind::Exit) {
      // The other side may have gone since the contact ended; then it is owed nothing more.
      if (Live(e.a, e.genA) && Live(e.b, e.genB)) Tell(console, e.kind, e.a, e.genA, *slots[e.b].collider, e.b, e.genB);
      continue;
    }
    const std::uint64_t key = PairKey(e.a, e.b);
    const bool aIsLow = e.a < e.b;
    if (Contact* c = FindContact(key); c && Live(e.a, e.genA) && Live(e.b, e.genB)) {
      (aIsLow ? c->announcedLow : c->announcedHigh) = true;
      Tell(console, e.kind, e.a, e.genA, *slots[e.b].collider, e.b, e.genB);
    }
    if (Contact* c = FindContact(key); c && Live(e.a, e.genA) && Live(e.b, e.genB)) {
      (aIsLow ? c->announcedHigh : c->announcedLow) = true;
      Tell(console, e.kind, e.b, e.genB, *slots[e.a].collider, e.a, e.genA);
    }
  }
}

}  // namespace engine
