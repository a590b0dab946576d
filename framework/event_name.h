#pragma once
// The name of an event on a manager's bus. It carries its hash, worked out at compile
// time for the named constants and literals, so delivery never hashes a string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vellmark::ManagerFramework {

class EventName {
 public:
  /// A literal: hashed by the compiler, whatever the context of the call.
  template <std::size_t N>
  consteval EventName(const char (&literal)[N]) : EventName(std::string_view(literal, N - 1)) {}
  /// A name made at run time: hashed here.
  constexpr EventName(std::string_view name) : _name(name), _hash(HashOf(name)) {}
  explicit constexpr EventName(const char* name) : EventName(std::string_view(name)) {}
  EventName(const std::string& name) : EventName(std::string_view(name)) {}

  constexpr std::string_view Name() const { return _name; }
  constexpr std::uint64_t Hash() const { return _hash; }
  /// Exact, case-sensitive comparison of the names.
  friend constexpr bool operator==(const EventName& a, const EventName& b) {
    return a._hash == b._hash && a._name == b._name;
  }

  /// FNV-1a, 64 bit.
  static constexpr std::uint64_t HashOf(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
    return h;
  }

 private:
  std::string_view _name;
  std::uint64_t _hash;
};

}  // namespace Vellmark::ManagerFramework
