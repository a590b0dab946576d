#pragma once
// Reading editor fields from scene data. A class lists its fields once,
//   template <class V> void EditorFields(V& v) { v("attackDelay", attackDelay); v("target", target); }
// and FieldReader walks that list against a JSON object, so no class parses its own data.
//
// Values: booleans, integers, floats, strings; enums by enumerator name where an EnumTable
// exists, else by integer; glm vectors as [x, y, ...] or {"x": ...}; colours as [r, g, b, a?]
// or "#rrggbb[aa]"; layer masks as an integer or a list of layers; nested records (their own
// EditorFields) as objects; lists as arrays. References: a scene reference (engine::Ref) is the
// id of an object or component of the same file, optionally followed by child names
// ("turret0/Model"), or null; a data asset (std::shared_ptr) and a template (engine::Prefab)
// are paths under the assets folder, or null. A field that is absent keeps its default; a key
// that names no field is an error.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/json_record.h"
#include "platform/physics/raycast.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/scene/enum_table.h"

namespace engine {

/// Tells whether a component is of the class a reference field holds.
using ComponentTest = bool (*)(Component&);

/// What a field reader asks of the file it reads from: references, data assets, templates.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  /// The data asset at `path`, of class `type` or derived from it; null with `error` set when
  /// it cannot be had.
  virtual std::shared_ptr<void> Asset(std::string_view path, std::type_index type, std::string& error) = 0;
  /// The template at `path`; null with `error` set when it cannot be had.
  virtual const Prefab* Template(std::string_view path, std::string& error) = 0;
  /// Resolves reference `text` to a game object (`test` null) or a component passing `test`.
  /// False with `error` set when it names nothing fitting. `out` may stay null while the
  /// file is only being checked.
  virtual bool Reference(std::string_view text, ComponentTest test, Object*& out, std::string& error) = 0;
};

class FieldReader;

/// A class that lists its editor fields with an EditorFields member template.
template <class T>
concept EditorRecord = requires(T& t, FieldReader& v) { t.EditorFields(v); };

namespace scene_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};

template <class T>
concept Complete = requires { sizeof(T); };

template <class T>
bool IsA(Component& component) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return true;
  } else {
    return dynamic_cast<T*>(&component) != nullptr;
  }
}

}  // namespace scene_detail

/// Reads the fields of one record from a JSON object; used as the visitor of EditorFields.
class FieldReader {
 public:
  /// `where` prefixes every field path in errors (usually the class name).
  FieldReader(const nlohmann::json& object, FieldContext& context, std::string where)
      : _object(object), _context(context), _where(std::move(where)) {}

  template <class M>
  void operator()(std::string_view name, M& member) {
    _seen.emplace_back(name);
    auto it = _object.find(name);
    if (it == _object.end()) return;
    json_detail::Failure failure;
    if (!Decode(*it, member, failure)) {
      failure.PrependField(name);
      _errors.push_back({Path(failure.path), std::move(failure.what)});
    }
  }

  /// Reports every key of the object that no field took; call after EditorFields.
  void FinishUnknownKeys() {
    for (auto it = _object.begin(); it != _object.end(); ++it) {
      bool known = false;
      for (const std::string& seen : _seen) known = known || seen == it.key();
      if (!known) _errors.push_back({Path(it.key()), "unknown field"});
    }
  }

  struct FieldError {
    std::string field;
    std::string message;
  };
  const std::vector<FieldError>& Errors() const { return _errors; }
  std::vector<FieldError>& Errors() { return _errors; }

  /// Reads a whole record (its EditorFields, unknown keys refused) from `object`.
  template <EditorRecord T>
  static std::vector<FieldError> Read(T& record, const nlohmann::json& object, FieldContext& context,
                                      std::string where) {
    if (!object.is_object()) return {{where, fmt::format("expected object, got {}", object.type_name())}};
    FieldReader reader(object, context, std::move(where));
    record.EditorFields(reader);
    reader.FinishUnknownKeys();
    return std::move(reader._errors);
  }

 private:
  std::string Path(std::string_view field) const {
    if (_where.empty()) return std::string(field);
    if (!field.empty() && field.front() == '[') return fmt::format("{}{}", _where, field);
    return fmt::format("{}.{}", _where, field);
  }

  static bool Fail(json_detail::Failure& failure, std::string what) {
    failure.what = std::move(what);
    return false;
  }
  static bool FailType(json_detail::Failure& failure, std::string_view expected, const nlohmann::json& in) {
    return Fail(failure, fmt::format("expected {}, got {}", expected, in.type_name()));
  }

  template <class E>
  static bool DecodeEnum(const nlohmann::json& in, E& out, json_detail::Failure& failure) {
    if constexpr (NamedEnum<E>) {
      if (const auto* text = in.get_ptr<const std::string*>()) {
        for (const auto& entry : EnumTable<E>::kEntries) {
          if (entry.name == *text) {
            out = entry.value;
            return true;
          }
        }
        std::string names;
        for (const auto& entry : EnumTable<E>::kEntries) names += fmt::format("{}{}", names.empty() ? "" : ", ", entry.name);
        return Fail(failure, fmt::format("unknown value \"{}\" (one of {})", *text, names));
      }
      std::underlying_type_t<E> raw{};
      if (!in.is_number() || !json_detail::DecodeInteger(in, raw, failure)) return FailType(failure, "name or integer", in);
      for (const auto& entry : EnumTable<E>::kEntries) {
        if (static_cast<std::underlying_type_t<E>>(entry.value) == raw) {
          out = entry.value;
          return true;
        }
      }
      return Fail(failure, fmt::format("{} is no enumerator", in.dump()));
    } else {
      std::underlying_type_t<E> raw{};
      if (!json_detail::DecodeInteger(in, raw, failure)) return false;
      out = static_cast<E>(raw);
      return true;
    }
  }

  template <class V>
  static bool DecodeVector(const nlohmann::json& in, V& out, json_detail::Failure& failure) {
    constexpr glm::length_t n = V::length();
    static constexpr const char* kNames[] = {"x", "y", "z", "w"};
    V value{};
    if (in.is_array()) {
      if (in.size() != static_cast<std::size_t>(n)) return Fail(failure, fmt::format("expected {} numbers, got {}", n, in.size()));
      for (glm::length_t i = 0; i < n; ++i) {
        if (!json_detail::DecodeFloating(in[static_cast<std::size_t>(i)], value[i], failure)) {
          failure.PrependIndex(static_cast<std::size_t>(i));
          return false;
        }
      }
    } else if (in.is_object()) {
      for (glm::length_t i = 0; i < n; ++i) {
        if (!json_detail::DecodeComponent(in, kNames[i], value[i], failure)) return false;
      }
    } else {
      return FailType(failure, "array", in);
    }
    out = value;
    return true;
  }

  static bool DecodeColor(const nlohmann::json& in, Color& out, json_detail::Failure& failure) {
    if (const auto* text = in.get_ptr<const std::string*>()) {
      const std::string& s = *text;
      const bool shaped = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                          s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (!shaped) return Fail(failure, fmt::format("\"{}\" is not a colour (#rrggbb or #rrggbbaa)", s));
      auto channel = [&](std::size_t at) { return static_cast<float>(std::stoul(s.substr(at, 2), nullptr, 16)) / 255.0f; };
      out = Color(channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f);
      return true;
    }
    if (!in.is_array() || in.size() < 3 || in.size() > 4) return Fail(failure, "expected [r, g, b] or [r, g, b, a] or \"#rrggbb\"");
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (!json_detail::DecodeFloating(in[i], c[i], failure)) {
        failure.PrependIndex(i);
        return false;
      }
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }

  static bool DecodeMask(const nlohmann::json& in, LayerMask& out, json_detail::Failure& failure) {
    if (in.is_array()) {
      std::uint32_t bits = 0;
      for (std::size_t i = 0; i < in.size(); ++i) {
        int layer = 0;
        if (!json_detail::DecodeInteger(in[i], layer, failure)) {
          failure.PrependIndex(i);
          return false;
        }
        if (layer < 0 || layer > 31) {
          failure.PrependIndex(i);
          return Fail(failure, fmt::format("layer {} is outside 0..31", layer));
        }
        bits |= 1u << static_cast<unsigned>(layer);
      }
      out.value = bits;
      return true;
    }
    return json_detail::DecodeInteger(in, out.value, failure);
  }

  template <class T>
  bool Decode(const nlohmann::json& in, T& out, json_detail::Failure& failure) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
      return json_detail::Decode(in, out, failure);
    } else if constexpr (json_detail::Integer<T>) {
      return json_detail::DecodeInteger(in, out, failure);
    } else if constexpr (std::is_floating_point_v<T>) {
      return json_detail::DecodeFloating(in, out, failure);
    } else if constexpr (std::is_enum_v<T>) {
      return DecodeEnum(in, out, failure);
    } else if constexpr (json_detail::IsGlmVec<T>::value) {
      return DecodeVector(in, out, failure);
    } else if constexpr (std::is_same_v<T, Color>) {
      return DecodeColor(in, out, failure);
    } else if constexpr (std::is_same_v<T, LayerMask>) {
      return DecodeMask(in, out, failure);
    } else if constexpr (std::is_same_v<T, Prefab>) {
      if (in.is_null()) {
        out = Prefab{};
        return true;
      }
      const auto* path = in.get_ptr<const std::string*>();
      if (!path) return FailType(failure, "template path", in);
      std::string error;
      const Prefab* found = _context.Template(*path, error);
      if (!found) return Fail(failure, std::move(error));
      out = *found;
      return true;
    } else if constexpr (scene_detail::IsShared<T>::value) {
      using Target = typename scene_detail::IsShared<T>::Target;
      if (in.is_null()) {
        out.reset();
        return true;
      }
      const auto* path = in.get_ptr<const std::string*>();
      if (!path) return FailType(failure, "asset path", in);
      std::string error;
      std::shared_ptr<void> found = _context.Asset(*path, std::type_index(typeid(Target)), error);
      if (!found) return Fail(failure, std::move(error));
      out = std::static_pointer_cast<Target>(found);
      return true;
    } else if constexpr (scene_detail::IsRef<T>::value) {
      using Target = typename scene_detail::IsRef<T>::Target;
      if (in.is_null()) {
        out.Reset();
        return true;
      }
      const auto* text = in.get_ptr<const std::string*>();
      if (!text) return FailType(failure, "reference id", in);
      if constexpr (!scene_detail::Complete<Target>) {
        // Only declared where the field is read, it could not be checked: refused at build time.
        static_assert(scene_detail::Complete<Target>, "include the referenced class's header where this field is read");
        return false;
      } else {
        ComponentTest test = nullptr;
        if constexpr (!std::is_same_v<Target, GameObject>) test = &scene_detail::IsA<Target>;
        Object* found = nullptr;
        std::string error;
        if (!_context.Reference(*text, test, found, error)) return Fail(failure, std::move(error));
        if (!found) return true;  // checking only
        if constexpr (std::is_same_v<Target, GameObject>) {
          out = Ref<GameObject>(static_cast<GameObject*>(found));
        } else {
          out = Ref<Target>(dynamic_cast<Target*>(static_cast<Component*>(found)));
        }
        return true;
      }
    } else if constexpr (json_detail::IsVector<T>::value) {
      return json_detail::DecodeArray(in, out, failure,
                                      [this](const nlohmann::json& item, typename T::value_type& element,
                                             json_detail::Failure& f) { return Decode(item, element, f); });
    } else if constexpr (EditorRecord<T>) {
      if (!in.is_object()) return FailType(failure, "object", in);
      FieldReader nested(in, _context, "");
      T copy = out;
      copy.EditorFields(nested);
      nested.FinishUnknownKeys();
      if (!nested._errors.empty()) {
        // One fault per field is enough to find it; the first names the nested path.
        failure.path = nested._errors.front().field;
        failure.what = nested._errors.front().message;
        return false;
      }
      out = std::move(copy);
      return true;
    } else {
      static_assert(json_detail::kUnsupported<T>, "type cannot be an editor field");
      return false;
    }
  }

  const nlohmann::json& _object;
  FieldContext& _context;
  std::string _where;
  std::vector<std::string> _seen;
  std::vector<FieldError> _errors;
};

}  // namespace engine
