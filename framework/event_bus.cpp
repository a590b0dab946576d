/*
 * Keeps each event's handlers in editable lists and delivers from separate read-only copies.
 * Subscribing and removing edit a list and then refresh its copy; publishing finds the entry and
 * walks the three copies from high to low. A count of running deliveries, nested ones included,
 * decides when replaced copies may be freed. Nothing here locks, so calls on one bus must not
 * overlap between threads.
 */
#include "framework/event_bus.h"

#include <algorithm>

namespace Vellmark::ManagerFramework {

std::string PriorityText(Priority priority) {
  switch (priority) {
    case Priority::Low: return "Low";
    case Priority::Medium: return "Medium";
    case Priority::High: return "High";
  }
  return std::to_string(static_cast<std::int32_t>(priority));
}

EventBus::PriorityList& EventBus::Pick(Entry& entry, Priority priority) {
  // Any value other than Low and High is Medium.
  switch (priority) {
    case Priority::Low: return entry.low;
    case Priority::High: return entry.high;
    default: return entry.medium;
  }
}

void EventBus::Refresh(PriorityList& list) {
  // The new copy is built first, so if copying throws, the old one is still in place for delivery.
  Snapshot fresh = std::make_unique<const std::vector<Handler>>(list.list);
  // A walk may hold a raw pointer to this array, so during a delivery it is parked. Otherwise the
  // assignment below frees it at once.
  if (_delivering > 0 && list.cache) _retired.push_back(std::move(list.cache));
  list.cache = std::move(fresh);
}

void EventBus::Subscribe(EventName event, const Handler& handler, Priority priority) {
  auto it = _events.find(event);
  // The key is an owned string, since a name made at run time may point at a buffer that does not
  // last.
  if (it == _events.end()) it = _events.emplace(std::string(event.Name()), Entry{}).first;
  PriorityList& list = Pick(it->second, priority);
  list.list.push_back(handler);
  Refresh(list);
}

bool EventBus::Remove(PriorityList& list, const Handler& handler) {
  // Nothing removed leaves the array as it is, so it needs no fresh copy.
  auto h = std::find(list.list.begin(), list.list.end(), handler);
  if (h == list.list.end()) return false;
  list.list.erase(h);
  Refresh(list);
  return true;
}

void EventBus::Unsubscribe(EventName event, const Handler& handler, Priority priority) {
  auto it = _events.find(event);
  if (it == _events.end()) return;
  Entry& entry = it->second;
  if (Remove(Pick(entry, priority), handler)) return;
  for (PriorityList* list : {&entry.high, &entry.medium, &entry.low}) {
    if (Remove(*list, handler)) return;
  }
}

void EventBus::Walk(const Snapshot& snapshot, const Arguments& arguments) {
  // Hold the array itself: `snapshot` may be replaced by a handler while we walk.
  const std::vector<Handler>* array = snapshot.get();
  if (!array) return;
  for (const Handler& handler : *array) {
    // Handlers that do not take these arguments are passed over without ending the walk.
    if (handler.Takes(arguments)) handler(arguments);
  }
}

EventBus::Entry* EventBus::Find(const EventName& event) {
  if (!event.Fixed()) {
    auto it = _events.find(event);
    return it == _events.end() ? nullptr : &it->second;
  }
  // The hash picks one of eight slots, so a hash of 19 uses slot 3. Names sharing a slot overwrite
  // each other, which costs only a table lookup.
  Recent& recent = _recent[event.Hash() % _recent.size()];
  if (recent.name == event.Name().data() && recent.size == event.Name().size()) return recent.entry;
  auto it = _events.find(event);
  // A miss is not remembered, so a later first subscription to this name is found.
  if (it == _events.end()) return nullptr;
  recent = {event.Name().data(), event.Name().size(), &it->second};
  return &it->second;
}

void EventBus::Publish(const EventName& event, const Arguments& arguments) {
  Entry* found = Find(event);
  if (!found) return;
  Entry& entry = *found;  // stable: entries are never removed
  // A handler may publish the same arguments again under another name; the outer name is kept so
  // it can be put back afterwards.
  std::string_view outerEvent = arguments.EventName();
  arguments._SetEvent(event.Name());
  struct Delivery {
    EventBus& bus;
    const Arguments& arguments;
    std::string_view outerEvent;
    explicit Delivery(EventBus& b, const Arguments& a, std::string_view o) : bus(b), arguments(a), outerEvent(o) {
      ++bus._delivering;
    }
    // Runs on an exception too, so the count and event name are restored. Only the outermost
    // delivery brings the count to zero and frees the parked arrays.
    ~Delivery() {
      arguments._SetEvent(outerEvent);
      if (--bus._delivering == 0) bus._retired.clear();
    }
  } delivery(*this, arguments, outerEvent);
  Walk(entry.high.cache, arguments);
  Walk(entry.medium.cache, arguments);
  Walk(entry.low.cache, arguments);
}

std::vector<Handler> EventBus::Subscribers(EventName event, Priority priority) const {
  auto it = _events.find(event);
  if (it == _events.end()) return {};
  // The cast only lets a const method reuse Pick; the list is copied out and the entry is not
  // changed.
  return Pick(const_cast<Entry&>(it->second), priority).list;
}

}  // namespace Vellmark::ManagerFramework
