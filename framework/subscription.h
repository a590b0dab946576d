#pragma once
// An event handler bound to its owner. Two subscriptions are equal when they name the
// same member function of the same owner object, so one built anew at unsubscription
// finds the one stored at subscription:
//
//   GameManager::Instance()->Subscribe("GameStatus_Init", Sub<&UiActor::GameStatus_Init>(this));

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "framework/arguments.h"
#include "platform/component.h"
#include "platform/type_name.h"

namespace Vellmark::ManagerFramework {

/// Delivery order of one event: all High, then all Medium, then all Low subscribers.
enum class Priority : std::int32_t { Low = -1, Medium = 0, High = 1 };

/// "Low", "Medium", "High", or the number for a value outside the three.
std::string PriorityText(Priority priority);

/// An (owner, member function) pair. Each member function gets its own generated thunk,
/// so the thunk's address identifies the function.
class Handler {
 public:
  using Thunk = void (*)(void* owner, const Arguments& arguments);
  using Describe = std::string (*)(const void* owner);

  Handler(void* owner, Thunk thunk, Describe describe) : _owner(owner), _thunk(thunk), _describe(describe) {}

  void operator()(const Arguments& arguments) const { _thunk(_owner, arguments); }
  /// The same handler, passed over by the bus for payloads whose argument `index` is an int
  /// other than the one `*key` holds at delivery: one of many listeners that each take only
  /// their own id's events is not called for the others'. A payload without an int there
  /// still reaches it, so the handler's own reading reports it. `key` must outlive the
  /// subscription (a member of the owner).
  Handler OnlyFor(std::size_t index, const int* key) const {
    Handler keyed = *this;
    keyed._key = key;
    keyed._keyIndex = index;
    return keyed;
  }
  /// False when a key given to OnlyFor tells this payload is not for it.
  bool Takes(const Arguments& arguments) const {
    if (!_key) return true;
    const int* id = arguments.IntAt(_keyIndex);
    return !id || *id == *_key;
  }
  /// Equal when owner and function are, whatever the key: unsubscribing needs no key.
  bool operator==(const Handler& other) const { return _owner == other._owner && _thunk == other._thunk; }
  /// The owner's text form, for log lines.
  std::string OwnerText() const { return _describe(_owner); }

 private:
  void* _owner;
  Thunk _thunk;
  Describe _describe;
  const int* _key = nullptr;
  std::size_t _keyIndex = 0;
};

/// A handler on the bus of `TManager`.
template <class TManager>
class Subscription : public Handler {
 public:
  Subscription(const Handler& handler) : Handler(handler) {}
};

namespace detail {
template <class C>
std::string DescribeOwner(const void* owner) {
  if constexpr (std::is_base_of_v<engine::Component, C>) {
    return static_cast<const C*>(owner)->ToString();
  } else {
    return engine::FullTypeName<C>();
  }
}

template <class Member>
struct MemberClass;
template <class K, class R, class... A>
struct MemberClass<R (K::*)(A...)> {
  using type = K;
};
template <class K, class R, class... A>
struct MemberClass<R (K::*)(A...) noexcept> {
  using type = K;
};

// One per member function, whatever pointer type the owner came in as: its address is
// the function's identity.
template <auto Method>
void Call(void* bound, const Arguments& arguments) {
  using K = typename MemberClass<decltype(Method)>::type;
  (static_cast<K*>(bound)->*Method)(arguments);
}
}  // namespace detail

/// Binds the member function `Method` to `owner`. The owner is held as the class that
/// declares `Method`, so the pair is the same whichever derived pointer built it.
template <auto Method, class C>
Handler Sub(C* owner) {
  using K = typename detail::MemberClass<decltype(Method)>::type;
  static_assert(std::is_invocable_v<decltype(Method), K*, const Arguments&>, "a handler takes (const Arguments&)");
  K* self = owner;
  return Handler(static_cast<void*>(self), &detail::Call<Method>, &detail::DescribeOwner<K>);
}

}  // namespace Vellmark::ManagerFramework
