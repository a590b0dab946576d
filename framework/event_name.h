#pragma once
// The name of an event on a manager's bus. It carries its hash, worked out at compile
// time for the named constants and literals, so delivery never hashes a string. Such a
// name also knows its characters are fixed for the program's life, so a bus may recognise
// it again by its address alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vellmark::ManagerFramework {

class EventName {
 public:
  /// A literal: hashed by the compiler, whatever the context of the call.
  template <std::size_t N>
  consteval EventName(const char (&literal)[N]) : EventName(std::string_view(literal, N - 1)) {}
  /// A name made at run time: hashed here. Made by the compiler, its characters are constants.
  constexpr EventName(std::string_view name)
      : _name(name), _hash(HashOf(name)), _fixed(std::is_constant_evaluated()) {}
  explicit constexpr EventName(const char* name) : EventName(std::string_view(name)) {}
  EventName(const std::string& name) : EventName(std::string_view(name)) {}

  constexpr std::string_view Name() const { return _name; }
  constexpr std::uint64_t Hash() const { return _hash; }
  /// Made by the compiler (a literal or a named constant): the characters at Name().data()
  /// never change. A name made at run time may point at a buffer that is later rewritten.
  constexpr bool Fixed() const { return _fixed; }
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
  bool _fixed;
};

}  // namespace Vellmark::ManagerFramework
