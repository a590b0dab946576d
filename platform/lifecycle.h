#pragma once
// Where a component stands in its life, and the calls of its hooks. This is the only code
// that writes a component's lifecycle flags; the world decides when, this decides what.
//
//   attached -> (awaiting the build) -> awoken -> enabled <-> disabled
//   enabled -> started (once) -> destroy requested -> dead (OnDisable, then OnDestroy)
//
// A hook that throws is logged with the object, the component class and the hook, and the
// engine goes on as if it had returned: the flags are set before each call, so the state
// stays consistent whatever the hook did.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace engine {

class Console;

/// Inside a catch block: what the exception being handled says.
std::string CurrentExceptionText();

/// Components' run order in every kind of step: by execution order, then by creation.
inline bool RunsBefore(const Component* a, const Component* b) {
  if (a->ExecutionOrderValue() != b->ExecutionOrderValue()) return a->ExecutionOrderValue() < b->ExecutionOrderValue();
  return a->InstanceId() < b->InstanceId();
}

/// The components one per-frame hook is called on, in run order: only those that would do
/// something (started, enabled, awake), so that the hundreds at rest cost a frame nothing.
/// A hook may add or remove entries during the walk of its own list; the walk keeps its
/// place, so the outcome is the same as if every component stayed listed and was skipped
/// while it did not run: one added behind the walk is called this frame, one ahead is not.
class FrameList {
 public:
  /// Which of a component's list places this list keeps (0 to 2, one per hook).
  explicit FrameList(int slot) : _slot(slot) {}

  /// Adds `c` at its place; nothing when it is listed already.
  void Insert(Component& c) {
    auto at = _Find(c);
    if (at != _items.end() && at->id == c.InstanceId()) {
      // Its place was kept: back in without moving the others.
      if (!at->listed) {
        at->component = &c;
        at->listed = true;
        --_gaps;
      }
      return;
    }
    if (_items.size() == _items.capacity() && _gaps > 0 && !_walking) {
      // Full: the kept places make room, so steady play never grows the list.
      _DropGaps();
      at = _Find(c);
    }
    const auto index = static_cast<std::size_t>(at - _items.begin());
    _items.insert(at, Entry{c.ExecutionOrderValue(), c.InstanceId(), &c, true});
    c._listPlace[_slot] = static_cast<std::uint32_t>(index);
    if (_walking && index < _next) ++_next;
  }
  /// Removes `c`; nothing when it is not listed. Its place is kept for a while: pooled objects
  /// come and go many times a second.
  void Erase(const Component& c) {
    auto at = _Find(c);
    if (at == _items.end() || at->id != c.InstanceId() || !at->listed) return;
    at->listed = false;
    ++_gaps;
  }
  /// Removes every listed component `dead` answers true for (and the kept places, see
  /// `Compact`); never during a walk.
  template <class Pred>
  void EraseIf(Pred dead) {
    std::erase_if(_items, [&dead](const Entry& e) { return e.listed && dead(e.component); });
    Compact();
  }
  /// Drops the kept places once they far outnumber the listed components: skipping one in a
  /// walk costs far less than making room for it again.
  void Compact() {
    if (_gaps <= std::max<std::size_t>(1024, 2 * (_items.size() - _gaps))) return;
    _DropGaps();
  }
  void Clear() {
    _items.clear();
    _gaps = 0;
  }
  /// One more (or one fewer) living component may join: the list takes its room as the
  /// components are made, so play that wakes more of them than ever before does not grow it.
  void Expect(int change) {
    _expected = change < 0 && _expected < static_cast<std::size_t>(-change) ? 0 : _expected + change;
    if (_items.capacity() < _expected) _items.reserve(std::max(_expected, 2 * _items.capacity()));
  }

 private:
  friend class Lifecycle;
  // The sort key sits beside the pointer, so finding a place reads no component; a place
  // that is not listed holds a pointer that may no longer be valid and is never read.
  struct Entry {
    int order;
    std::uint64_t id;
    Component* component;
    bool listed;
  };
  static bool Before(const Entry& a, const Entry& b) { return a.order != b.order ? a.order < b.order : a.id < b.id; }
  // `c`'s entry, or where it would go. The component remembers where it was last found, so
  // the search runs only after entries ahead of it came or went.
  std::vector<Entry>::iterator _Find(const Component& c) {
    std::uint32_t& place = c._listPlace[_slot];
    if (place < _items.size() && _items[place].id == c.InstanceId()) return _items.begin() + place;
    const Entry key{c.ExecutionOrderValue(), c.InstanceId(), nullptr, false};
    auto at = std::lower_bound(_items.begin(), _items.end(), key, Before);
    place = static_cast<std::uint32_t>(at - _items.begin());
    return at;
  }

  void _DropGaps() {
    std::erase_if(_items, [](const Entry& e) { return !e.listed; });
    _gaps = 0;
  }

  int _slot;
  std::vector<Entry> _items;
  std::size_t _gaps = 0;  // entries not listed
  std::size_t _expected = 0;  // living components with this list's hook
  std::size_t _next = 0;  // during a walk: the entry called next
  bool _walking = false;
};

class Lifecycle {
 public:
  explicit Lifecycle(Console& console) : _console(console) {}
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // --- state ---
  static bool IsDestroyRequested(const Component& c) { return c._destroyRequested; }
  static bool IsDead(const Component& c) { return c._dead; }
  static bool IsAwaitingBuild(const Component& c) { return c._awaitingBuild; }
  /// Gets per-frame hooks and routines: enabled and not on its way out.
  static bool Runs(const Component& c) { return c._enabledNow && !c._destroyRequested; }
  /// The per-frame hooks its class overrides (detail::k...Hook).
  static unsigned FrameHooks(const Component& c) { return c._frameHooks; }

  // --- transitions ---
  /// Binds a new component to its object. One that joins an object on its way out leaves with it.
  static void Attach(Component& c, GameObject& owner, int order, unsigned frameHooks, bool awaitingBuild,
                     bool ownerDying);
  /// The build it was added in is over; it may now awake.
  static void EndBuildWait(Component& c) { c._awaitingBuild = false; }
  /// Awake on first activation, then OnEnable or OnDisable as its object's state and its
  /// own flag now ask. True when it was enabled with no Start queued: the caller queues it.
  bool Refresh(Component& c);
  /// Marks it for destruction; true the first time (its routines are then stopped).
  static bool RequestDestroy(Component& c);
  /// The component is about to start. Runs `beforeStart` (its entry into the frame lists)
  /// and then Start, unless it started already, is on its way out or is disabled (then its
  /// Start waits for the next enable).
  template <class BeforeStart>
  void TryStart(Component& c, BeforeStart&& beforeStart);
  /// OnDisable, if it is enabled; part of its destruction.
  void DisableForDestroy(Component& c);
  /// Marks it dead and calls OnDestroy if it ever awoke.
  void Kill(Component& c);
  /// OnApplicationQuit, for one that awoke and is not dead.
  void Quit(Component& c);

  /// Takes it off (true) or puts it back on (false) the calls of the hooks in `hooks`.
  static void SetAsleep(Component& c, unsigned hooks, bool asleep) {
    c._asleepHooks = asleep ? (c._asleepHooks | hooks) : (c._asleepHooks & ~hooks);
  }
  /// The per-frame hooks it is called for now: started, enabled, and awake for them.
  static unsigned ListedHooks(const Component& c) {
    return c._started && c._enabledNow ? c._frameHooks & ~c._asleepHooks : 0u;
  }

  // --- per-frame hooks ---
  /// Calls the hook on every component of `live` that runs, in order.
  void FixedUpdate(FrameList& live) {
    _Walk(live, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
  }
  void Update(FrameList& live) {
    _Walk(live, "Update", [](Component& c) { c.Update(); });
  }
  void LateUpdate(FrameList& live) {
    _Walk(live, "LateUpdate", [](Component& c) { c.LateUpdate(); });
  }

  /// Logs the exception being handled as thrown by `c`'s `hook`. Call only inside a catch.
  void _Report(const Component& c, std::string_view hook);

 private:
  template <class Hook>
  void _Walk(FrameList& live, const char* hookName, Hook hook);

  Console& _console;
};

template <class Hook>
void Lifecycle::_Walk(FrameList& live, const char* hookName, Hook hook) {
  // Entries change during the walk only through Insert and Erase, which keep `_next` right.
  struct Walking {
    FrameList& list;
    ~Walking() { list._walking = false; }
  } walking{live};
  live._walking = true;
  live._next = 0;
  std::vector<FrameList::Entry>& items = live._items;
  // The handler sits around the walk, not each call, so the loop itself is as tight as
  // one without it; after a throw the walk resumes with the next component.
  while (live._next < items.size()) {
    Component* c = nullptr;
    try {
      while (live._next < items.size()) {
        // The components are scattered on the heap; ask for one a few places ahead so its
        // memory is on its way while this one runs.
        constexpr std::size_t kAhead = 8;
        if (live._next + kAhead < items.size() && items[live._next + kAhead].listed) {
          const char* ahead = reinterpret_cast<const char*>(items[live._next + kAhead].component);
          __builtin_prefetch(ahead);
          __builtin_prefetch(ahead + sizeof(Component) - 1);
        }
        const FrameList::Entry& entry = items[live._next++];
        if (!entry.listed) continue;
        c = entry.component;
        if (Runs(*c)) hook(*c);
      }
    } catch (...) {
      _Report(*c, hookName);
    }
  }
}

template <class BeforeStart>
void Lifecycle::TryStart(Component& c, BeforeStart&& beforeStart) {
  if (c._started || c._destroyRequested) return;
  if (!c._enabledNow) {
    c._startQueued = false;  // queued again when it is next enabled
    return;
  }
  c._started = true;
  beforeStart();
  try {
    c.Start();
  } catch (...) {
    _Report(c, "Start");
  }
}

}  // namespace engine
