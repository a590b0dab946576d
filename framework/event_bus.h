#pragma once
// A manager's table of named events, each with its subscriptions in three priorities.
//
// Each list has a ready-made array copied at its last change; delivery walks those arrays
// and never copies. A change made by a handler during a delivery replaces the array, but
// the array being walked stays alive until the outermost delivery on this bus returns, so
// the walk is unaffected. A lower priority's array is read only when its turn comes.

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/arguments.h"
#include "framework/event_name.h"
#include "framework/subscription.h"

namespace Vellmark::ManagerFramework {

class EventBus {
 public:
  EventBus() = default;
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  /// Appends `handler`; the same handler subscribed twice is called twice.
  void Subscribe(EventName event, const Handler& handler, Priority priority);
  /// Removes the first equal handler at that priority, or else at whichever priority holds
  /// one: a handler never stays behind because its unsubscription named another priority.
  void Unsubscribe(EventName event, const Handler& handler, Priority priority);
  /// Calls every subscriber, High first, each priority in subscription order. A handler
  /// that throws ends the delivery and the exception reaches the caller.
  void Publish(const EventName& event, const Arguments& arguments);

  /// The current subscribers of one priority (empty when none); for tests and tools.
  std::vector<Handler> Subscribers(EventName event, Priority priority) const;

 private:
  using Snapshot = std::unique_ptr<const std::vector<Handler>>;
  struct PriorityList {
    std::vector<Handler> list;
    Snapshot cache;
  };
  struct Entry {
    PriorityList high, medium, low;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(const EventName& e) const { return static_cast<std::size_t>(e.Hash()); }
    std::size_t operator()(const std::string& s) const { return static_cast<std::size_t>(EventName::HashOf(s)); }
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const { return a == b; }
    bool operator()(const std::string& a, const EventName& b) const { return a == b.Name(); }
    bool operator()(const EventName& a, const std::string& b) const { return a.Name() == b; }
  };

  static PriorityList& Pick(Entry& entry, Priority priority);
  Entry* Find(const EventName& event);
  bool Remove(PriorityList& list, const Handler& handler);
  void Refresh(PriorityList& list);
  void Walk(const Snapshot& snapshot, const Arguments& arguments);

  std::unordered_map<std::string, Entry, NameHash, NameEqual> _events;  // entries are never removed
  // Entries last found for literal names, by address: the few events published all the
  // time skip the table's string compare. Entries never move or go, so these stay true.
  struct Recent {
    const char* name = nullptr;
    std::size_t size = 0;
    Entry* entry = nullptr;
  };
  std::array<Recent, 8> _recent{};
  std::vector<Snapshot> _retired;  // replaced arrays that a delivery may still walk
  int _delivering = 0;
};

}  // namespace Vellmark::ManagerFramework
