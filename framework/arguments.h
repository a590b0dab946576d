#pragma once
// The payload of an event: an ordered array of values of mixed types. The array owns its
// strings (a short one needs no allocation); objects and lists are borrowed for the length
// of the delivery. A payload of a few small values lives on the publisher's stack and costs
// no allocation.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/type_name.h"

namespace Vellmark::ManagerFramework {

/// A handler read a position that is missing or holds another type.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One value of an argument array.
class Value {
 public:
  enum class Kind : std::uint8_t { Bool, Int, Float, String, Vector3, Enum, Object };

  Value(bool v) : _kind(Kind::Bool) { _u.b = v; }
  Value(int v) : _kind(Kind::Int) { _u.i = v; }
  Value(float v) : _kind(Kind::Float) { _u.f = v; }
  Value(double v) : _kind(Kind::Float) { _u.f = static_cast<float>(v); }
  // A null text is the empty text, not a crash in strlen.
  Value(const char* v) : Value(v ? std::string_view(v) : std::string_view()) {}
  // Without this a writable char buffer would match the object overload below.
  Value(char* v) : Value(static_cast<const char*>(v)) {}
  Value(std::string_view v) : _kind(Kind::String) {
    _u.s.data = v.data();
    _u.s.size = v.size();
  }
  Value(const std::string& v) : Value(std::string_view(v)) {}
  Value(glm::vec3 v) : _kind(Kind::Vector3) { _u.v = {v.x, v.y, v.z}; }
  template <class E>
    requires std::is_enum_v<E>
  Value(E v) : _kind(Kind::Enum), _type(&typeid(E)) {
    _u.i = static_cast<int>(v);
  }
  /// A reference to an object or a list, read back as a pointer of exactly this type.
  template <class T>
  Value(T* object) : _kind(Kind::Object), _type(&typeid(std::remove_cv_t<T>)) {
    _u.p = object;
  }

  Kind GetKind() const { return _kind; }
  /// Short name of the held type, for error messages.
  std::string TypeText() const;

 private:
  friend class Arguments;
  // A free-standing value points at its text; inside an argument array the text is the
  // array's own copy, found by its offset.
  struct Str {
    union {
      const char* data;
      std::size_t offset;
    };
    std::size_t size;
  };
  struct Vec {
    float x, y, z;
  };
  union Storage {
    bool b;
    int i;
    float f;
    Str s;
    Vec v;
    const void* p;
  };

  Kind _kind;
  const std::type_info* _type = nullptr;
  Storage _u{};
};

/// The argument array handed to every handler of one publication.
class Arguments {
 public:
  Arguments() = default;
  /// `{amount, id, true}`: each value in its own place, of the type it was given as.
  template <class... Ts>
    requires(sizeof...(Ts) > 0 && (std::is_constructible_v<Value, const Ts&> && ...) &&
             !(sizeof...(Ts) == 1 && (std::is_same_v<Ts, Arguments> && ...)))
  Arguments(const Ts&... values);

  std::size_t Length() const { return _count; }
  bool Empty() const { return _count == 0; }
  /// The value at `index`; throws std::out_of_range past the last one.
  const Value& operator[](std::size_t index) const;

  /// The value at `index` as `T`: bool, int, float, std::string_view, std::string,
  /// glm::vec3, an enumeration, or `U*` for a reference published as `U*`.
  /// A missing position or another type throws ArgumentError naming the event.
  template <class T>
  T Get(std::size_t index) const;

  /// The int at `index`, or null when the payload has none there.
  const int* IntAt(std::size_t index) const {
    if (index >= _count) return nullptr;
    const Value& v = index < kInline ? _inline[index] : _more[index - kInline];
    return v._kind == Value::Kind::Int ? &v._u.i : nullptr;
  }

  /// The event being delivered, for error messages; set by the bus.
  std::string_view EventName() const { return _event; }
  void _SetEvent(std::string_view event) const { _event = event; }

 private:
  static constexpr std::size_t kInline = 4;
  template <class T>
  void Put(std::size_t index, const T& value);
  void OwnText(Value& v);
  [[noreturn]] void Fail(std::size_t index, std::string_view expected) const;
  [[noreturn]] void Missing(std::size_t index, std::string_view expected) const;
  // Inline: every handler of every pay-out reads through here.
  const Value& At(std::size_t index, std::string_view expected) const {
    if (index >= _count) Missing(index, expected);
    return index < kInline ? _inline[index] : _more[index - kInline];
  }

  std::array<Value, kInline> _inline{Value(false), Value(false), Value(false), Value(false)};
  std::vector<Value> _more;  // values past the fourth; rare
  std::string _text;         // the strings' characters, one after another
  std::size_t _count = 0;
  mutable std::string_view _event;
};

// Inlined where a payload is written, so its few values go straight into place.
template <class... Ts>
  requires(sizeof...(Ts) > 0 && (std::is_constructible_v<Value, const Ts&> && ...) &&
           !(sizeof...(Ts) == 1 && (std::is_same_v<Ts, Arguments> && ...)))
[[gnu::always_inline]] inline Arguments::Arguments(const Ts&... values) : _count(sizeof...(Ts)) {
  std::size_t i = 0;
  (Put(i++, values), ...);
}

template <class T>
[[gnu::always_inline]] inline void Arguments::Put(std::size_t index, const T& value) {
  // Made in its slot: a value made aside and copied in would be read back before its
  // pieces were all stored. The slot's old value needs no destruction.
  static_assert(std::is_trivially_destructible_v<Value>);
  Value& slot = index < kInline ? *std::construct_at(&_inline[index], value) : _more.emplace_back(value);
  if (slot._kind == Value::Kind::String) OwnText(slot);
}

template <class T>
[[gnu::always_inline]] inline T Arguments::Get(std::size_t index) const {
  using Kind = Value::Kind;
  if constexpr (std::is_same_v<T, bool>) {
    const Value& v = At(index, "bool");
    if (v._kind != Kind::Bool) Fail(index, "bool");
    return v._u.b;
  } else if constexpr (std::is_same_v<T, int>) {
    const Value& v = At(index, "int");
    if (v._kind != Kind::Int) Fail(index, "int");
    return v._u.i;
  } else if constexpr (std::is_same_v<T, float>) {
    const Value& v = At(index, "float");
    if (v._kind != Kind::Float) Fail(index, "float");
    return v._u.f;
  } else if constexpr (std::is_same_v<T, std::string_view> || std::is_same_v<T, std::string>) {
    const Value& v = At(index, "string");
    if (v._kind != Kind::String) Fail(index, "string");
    return T(_text.data() + v._u.s.offset, v._u.s.size);
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    const Value& v = At(index, "Vector3");
    if (v._kind != Kind::Vector3) Fail(index, "Vector3");
    return glm::vec3(v._u.v.x, v._u.v.y, v._u.v.z);
  } else if constexpr (std::is_enum_v<T>) {
    const Value& v = At(index, engine::FullTypeName<T>());
    if (v._kind != Kind::Enum || *v._type != typeid(T)) Fail(index, engine::FullTypeName<T>());
    return static_cast<T>(v._u.i);
  } else if constexpr (std::is_pointer_v<T>) {
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    const Value& v = At(index, engine::FullTypeName<U>());
    if (v._kind != Kind::Object || *v._type != typeid(U)) Fail(index, engine::FullTypeName<U>());
    return static_cast<T>(const_cast<void*>(v._u.p));
  } else {
    static_assert(std::is_pointer_v<T>, "unsupported argument type");
  }
}

}  // namespace Vellmark::ManagerFramework
