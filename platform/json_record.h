#pragma once
// Records to and from JSON. A record lists its stored fields once,
//   template <class V> void Describe(V& v) { v("Level", Level); v("Speed", Speed); }
// and that one list drives both writing and reading, so the two cannot drift apart.
//
// Writing: fields in Describe order; an absent optional list is written as []; a float
// as the shortest decimal that reads back as the same float (the rare float whose
// shortest text would round wrongly through double is written exactly); a non-finite
// float or double as null (JSON has no NaN or infinity), which reading reports as an
// error rather than inventing a value.
// Reading: only members present are overwritten, absent ones keep their value, unknown
// ones are ignored; whole-valued doubles (7.0) are accepted for integers, and enums are
// read as their integer without checking the enumerators. Any problem is returned as a
// message naming the field path ("Inner.Items[2].Count: expected integer, got string");
// nothing throws, and on error the record is left unchanged.

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace engine {

/// Outcome of reading a record: ok, or an error message naming the field path.
struct JsonStatus {
  bool ok = true;
  std::string error;

  explicit operator bool() const { return ok; }
  static JsonStatus Ok() { return {}; }
  static JsonStatus Error(std::string message) { return {false, std::move(message)}; }
};

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptionalVector : std::false_type {};
template <class T>
struct IsOptionalVector<std::optional<T>> : IsVector<T> {};

template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, T, Q>> : std::true_type {};

template <class T>
struct IsGlmQuat : std::false_type {};
template <class T, glm::qualifier Q>
struct IsGlmQuat<glm::qua<T, Q>> : std::true_type {};

// Character types are text, not numbers; keep them out of the integer path.
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                  !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                  !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

template <class T>
inline constexpr bool kUnsupported = false;

/// Where reading failed: the field path (built while unwinding) and what was wrong.
struct Failure {
  std::string path;
  std::string what;

  void PrependField(std::string_view field) {
    if (path.empty()) {
      path = field;
    } else {
      path.insert(0, path.front() == '[' ? std::string(field) : fmt::format("{}.", field));
    }
  }
  void PrependIndex(std::size_t index) {
    path.insert(0, path.empty() || path.front() == '[' ? fmt::format("[{}]", index)
                                                       : fmt::format("[{}].", index));
  }
  std::string Message() const {
    return fmt::format("{}: {}", path.empty() ? std::string_view("root") : path, what);
  }
};

// Declared ahead: the visitors call these and these call the visitors.
template <class T>
void Encode(const T& value, nlohmann::ordered_json& out);
template <class Json, class T>
bool Decode(const Json& in, T& out, Failure& failure);

/// Describe visitor that appends each field to a JSON object.
class Writer {
 public:
  explicit Writer(nlohmann::ordered_json& object) : _object(object) {}

  template <class M>
  void operator()(std::string_view name, const M& member) {
    Encode(member, _object[std::string(name)]);
  }

 private:
  nlohmann::ordered_json& _object;
};

/// Describe visitor that overwrites each field present in a JSON object.
template <class Json>
class Reader {
 public:
  explicit Reader(const Json& object) : _object(object) {}

  template <class M>
  void operator()(std::string_view name, M& member) {
    if (_failure) return;
    auto it = _object.find(name);
    if (it == _object.end()) return;
    Failure failure;
    if (!Decode(*it, member, failure)) {
      failure.PrependField(name);
      _failure = std::move(failure);
    }
  }

  std::optional<Failure>& Result() { return _failure; }

 private:
  const Json& _object;
  std::optional<Failure> _failure;
};

template <class T>
concept Record = requires(T& record, Writer& writer, Reader<nlohmann::json>& reader) {
  record.Describe(writer);
  record.Describe(reader);
};

/// The double nearest the shortest text of `f`, which prints as that same short text,
/// so 0.1f is stored as 0.1 rather than 0.100000001.
inline double ShortestFloat(float f) {
  char buffer[32];
  const auto written = fmt::format_to_n(buffer, sizeof buffer - 1, "{}", f);
  *written.out = '\0';
  // strtod, not from_chars: the web build's standard library reads no doubles with it. The
  // program never changes its locale from "C", so the decimal point is '.'.
  double value = std::strtod(buffer, nullptr);
  // Reading goes text -> double -> float, and that double rounding misses for a few
  // floats (e.g. 7.038531e-26f lands on its neighbour); store those exactly instead.
  if (static_cast<float>(value) != f) value = static_cast<double>(f);
  return value;
}

inline bool Fail(Failure& failure, std::string what) {
  failure.what = std::move(what);
  return false;
}

template <class Json>
bool FailType(Failure& failure, std::string_view expected, const Json& in) {
  return Fail(failure, fmt::format("expected {}, got {}", expected, in.type_name()));
}

template <class I, class Json>
bool DecodeInteger(const Json& in, I& out, Failure& failure) {
  // Switch on the stored kind: get_ptr<int64_t*> also answers for unsigned numbers.
  switch (in.type()) {
    case nlohmann::json::value_t::number_integer: {
      const auto value = in.template get<std::int64_t>();
      if (!std::in_range<I>(value)) return Fail(failure, fmt::format("{} is out of range", value));
      out = static_cast<I>(value);
      return true;
    }
    case nlohmann::json::value_t::number_unsigned: {
      const auto value = in.template get<std::uint64_t>();
      if (!std::in_range<I>(value)) return Fail(failure, fmt::format("{} is out of range", value));
      out = static_cast<I>(value);
      return true;
    }
    case nlohmann::json::value_t::number_float: {
      // Some writers emit every number as a double; accept those that hold a whole value.
      const auto value = in.template get<double>();
      if (std::isfinite(value) && std::trunc(value) != value) {
        return Fail(failure, fmt::format("expected integer, got {}", in.dump()));
      }
      const double low = static_cast<double>(std::numeric_limits<I>::min());
      const double high = std::ldexp(1.0, std::numeric_limits<I>::digits);
      if (!(value >= low && value < high)) {
        return Fail(failure, fmt::format("{} is out of range", in.dump()));
      }
      out = static_cast<I>(value);
      return true;
    }
    default:
      return FailType(failure, "integer", in);
  }
}

template <class F, class Json>
bool DecodeFloating(const Json& in, F& out, Failure& failure) {
  if (!in.is_number()) return FailType(failure, "number", in);
  const double d = in.template get<double>();
  if (!std::isfinite(d)) return Fail(failure, fmt::format("{} is not finite", in.dump()));
  if constexpr (std::is_same_v<F, float>) {
    // Values up to half a float step past the largest float still round to it.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<float>::max()) +
                              0x1p103;  // half the float step at the top of the range
    if (!(std::fabs(d) < kLimit)) {
      return Fail(failure, fmt::format("{} is out of float range", in.dump()));
    }
  }
  out = static_cast<F>(d);
  return true;
}

// A vector or quaternion component; unlike record fields, every one is required.
template <class Json, class C>
bool DecodeComponent(const Json& in, const char* name, C& out, Failure& failure) {
  auto it = in.find(std::string_view(name));
  if (it != in.end() ? Decode(*it, out, failure) : Fail(failure, "missing")) return true;
  failure.PrependField(name);
  return false;
}

template <class T>
void Encode(const T& value, nlohmann::ordered_json& out) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (Integer<T>) {
    if constexpr (std::is_signed_v<T>) {
      out = static_cast<std::int64_t>(value);
    } else {
      out = static_cast<std::uint64_t>(value);
    }
  } else if constexpr (std::is_enum_v<T>) {
    Encode(static_cast<std::underlying_type_t<T>>(value), out);
  } else if constexpr (std::is_same_v<T, float>) {
    out = std::isfinite(value) ? nlohmann::ordered_json(ShortestFloat(value)) : nullptr;
  } else if constexpr (std::is_same_v<T, double>) {
    out = std::isfinite(value) ? nlohmann::ordered_json(value) : nullptr;
  } else if constexpr (IsGlmVec<T>::value) {
    static constexpr const char* kNames[] = {"x", "y", "z", "w"};
    out = nlohmann::ordered_json::object();
    for (glm::length_t i = 0; i < T::length(); ++i) Encode(value[i], out[kNames[i]]);
  } else if constexpr (IsGlmQuat<T>::value) {
    out = nlohmann::ordered_json::object();
    Encode(value.x, out["x"]);
    Encode(value.y, out["y"]);
    Encode(value.z, out["z"]);
    Encode(value.w, out["w"]);
  } else if constexpr (IsVector<T>::value) {
    out = nlohmann::ordered_json::array();
    for (const typename T::value_type& element : value) Encode(element, out.emplace_back());
  } else if constexpr (IsOptionalVector<T>::value) {
    // Absent and empty read back the same way, as an empty list.
    if (value) {
      Encode(*value, out);
    } else {
      out = nlohmann::ordered_json::array();
    }
  } else if constexpr (Record<T>) {
    out = nlohmann::ordered_json::object();
    Writer writer(out);
    // Describe is shared with reading so it is not const; the writer only reads.
    const_cast<T&>(value).Describe(writer);
  } else {
    static_assert(kUnsupported<T>, "type cannot be stored in a JSON record");
  }
}

// A JSON array into a vector, each element by `decodeElement`; `out` is left as it was on a
// fault, and the fault names the element's index.
template <class Json, class Vector, class DecodeElement>
bool DecodeArray(const Json& in, Vector& out, Failure& failure, DecodeElement&& decodeElement) {
  if (!in.is_array()) return FailType(failure, "array", in);
  Vector result;
  result.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    typename Vector::value_type element{};
    if (!decodeElement(in[i], element, failure)) {
      failure.PrependIndex(i);
      return false;
    }
    result.push_back(std::move(element));
  }
  out = std::move(result);
  return true;
}

template <class Json, class T>
bool Decode(const Json& in, T& out, Failure& failure) {
  if constexpr (std::is_same_v<T, bool>) {
    const auto* p = in.template get_ptr<const bool*>();
    if (!p) return FailType(failure, "boolean", in);
    out = *p;
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    const auto* p = in.template get_ptr<const std::string*>();
    if (!p) return FailType(failure, "string", in);
    out = *p;
    return true;
  } else if constexpr (Integer<T>) {
    return DecodeInteger(in, out, failure);
  } else if constexpr (std::is_enum_v<T>) {
    // Stored as the underlying integer; values outside the enumerators are not checked.
    std::underlying_type_t<T> raw{};
    if (!DecodeInteger(in, raw, failure)) return false;
    out = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    return DecodeFloating(in, out, failure);
  } else if constexpr (IsGlmVec<T>::value) {
    static constexpr const char* kNames[] = {"x", "y", "z", "w"};
    if (!in.is_object()) return FailType(failure, "object", in);
    for (glm::length_t i = 0; i < T::length(); ++i) {
      if (!DecodeComponent(in, kNames[i], out[i], failure)) return false;
    }
    return true;
  } else if constexpr (IsGlmQuat<T>::value) {
    if (!in.is_object()) return FailType(failure, "object", in);
    return DecodeComponent(in, "x", out.x, failure) && DecodeComponent(in, "y", out.y, failure) &&
           DecodeComponent(in, "z", out.z, failure) && DecodeComponent(in, "w", out.w, failure);
  } else if constexpr (IsVector<T>::value) {
    return DecodeArray(in, out, failure,
                       [](const Json& item, typename T::value_type& element, Failure& f) { return Decode(item, element, f); });
  } else if constexpr (IsOptionalVector<T>::value) {
    if (in.is_null()) {
      out.reset();
      return true;
    }
    typename T::value_type list;
    if (!Decode(in, list, failure)) return false;
    out = std::move(list);
    return true;
  } else if constexpr (Record<T>) {
    if (!in.is_object()) return FailType(failure, "object", in);
    Reader<Json> reader(in);
    out.Describe(reader);
    if (auto& result = reader.Result()) {
      failure = std::move(*result);
      return false;
    }
    return true;
  } else {
    static_assert(kUnsupported<T>, "type cannot be stored in a JSON record");
  }
}

template <class T, class Json>
JsonStatus Load(T& record, const Json& json) {
  // Read into a copy so a failure halfway leaves the caller's record untouched.
  T copy = record;
  Failure failure;
  if (!Decode(json, copy, failure)) return JsonStatus::Error(failure.Message());
  record = std::move(copy);
  return JsonStatus::Ok();
}

}  // namespace json_detail

/// A type that lists its stored fields with a Describe member template.
template <class T>
concept JsonRecord = json_detail::Record<T>;

/// The record as a JSON object, fields in Describe order.
template <JsonRecord T>
nlohmann::ordered_json ToJson(const T& record) {
  nlohmann::ordered_json out;
  json_detail::Encode(record, out);
  return out;
}

/// The record as compact JSON text; invalid UTF-8 in strings becomes U+FFFD.
template <JsonRecord T>
std::string ToJsonText(const T& record) {
  return ToJson(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace json_detail {

enum class TextResult { Written, NotFinite, NeedsTree };

// The compact text nlohmann's dump gives for the value ToJson would build, appended to `out`;
// NeedsTree for what only the tree writes (strings, names that need escaping).
template <class T>
TextResult AppendText(const T& value, std::string& out);

class TextWriter {
 public:
  explicit TextWriter(std::string& out) : _out(out) {}

  template <class M>
  void operator()(std::string_view name, const M& member) {
    if (_result != TextResult::Written) return;
    for (const char c : name) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') {
        _result = TextResult::NeedsTree;
        return;
      }
    }
    _out += _first ? "\"" : ",\"";
    _first = false;
    _out += name;
    _out += "\":";
    _result = AppendText(member, _out);
  }

  TextResult Result() const { return _result; }

 private:
  std::string& _out;
  bool _first = true;
  TextResult _result = TextResult::Written;
};

inline TextResult AppendNumber(double value, std::string& out) {
  if (!std::isfinite(value)) return TextResult::NotFinite;
  char buffer[64];
  const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
  return TextResult::Written;
}

template <class I>
void AppendInteger(I value, std::string& out) {
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
}

template <class T>
TextResult AppendText(const T& value, std::string& out) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return TextResult::NeedsTree;
  } else if constexpr (Integer<T>) {
    if constexpr (std::is_signed_v<T>) {
      AppendInteger(static_cast<std::int64_t>(value), out);
    } else {
      AppendInteger(static_cast<std::uint64_t>(value), out);
    }
  } else if constexpr (std::is_enum_v<T>) {
    return AppendText(static_cast<std::underlying_type_t<T>>(value), out);
  } else if constexpr (std::is_same_v<T, float>) {
    return std::isfinite(value) ? AppendNumber(ShortestFloat(value), out) : TextResult::NotFinite;
  } else if constexpr (std::is_same_v<T, double>) {
    return AppendNumber(value, out);
  } else if constexpr (IsGlmVec<T>::value || IsGlmQuat<T>::value) {
    static constexpr const char* kNames[] = {"x", "y", "z", "w"};
    using C = typename T::value_type;
    C parts[4] = {};
    if constexpr (IsGlmQuat<T>::value) {
      parts[0] = value.x, parts[1] = value.y, parts[2] = value.z, parts[3] = value.w;
    } else {
      for (glm::length_t i = 0; i < T::length(); ++i) parts[i] = value[i];
    }
    out += '{';
    for (glm::length_t i = 0; i < T::length(); ++i) {
      out += i == 0 ? "\"" : ",\"";
      out += kNames[i];
      out += "\":";
      if (TextResult r = AppendText(parts[i], out); r != TextResult::Written) return r;
    }
    out += '}';
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    bool first = true;
    for (const typename T::value_type& element : value) {
      if (!first) out += ',';
      first = false;
      if (TextResult r = AppendText(element, out); r != TextResult::Written) return r;
    }
    out += ']';
  } else if constexpr (IsOptionalVector<T>::value) {
    if (!value) {
      out += "[]";
    } else {
      return AppendText(*value, out);
    }
  } else if constexpr (Record<T>) {
    out += '{';
    TextWriter writer(out);
    // Describe is shared with reading so it is not const; the writer only reads.
    const_cast<T&>(value).Describe(writer);
    if (writer.Result() != TextResult::Written) return writer.Result();
    out += '}';
  } else {
    static_assert(kUnsupported<T>, "type cannot be stored in a JSON record");
  }
  return TextResult::Written;
}

// A non-finite number is written as null, the only null a record writes.
inline bool HoldsNull(const nlohmann::ordered_json& json) {
  if (json.is_null()) return true;
  if (!json.is_structured()) return false;
  for (const auto& item : json) {
    if (HoldsNull(item)) return true;
  }
  return false;
}
}  // namespace json_detail

/// Writes into `out` (emptied first) what ToJsonText gives; leaves it empty and returns false
/// when a number of the record is not finite: JSON cannot hold it, and the null written in its
/// place would read back as a fault. `out` keeps its room, so a record saved every second
/// costs no allocation once the string has grown to fit.
template <JsonRecord T>
bool WriteFiniteJsonText(const T& record, std::string& out) {
  // Written straight as text a record costs no tree of values. Strings go the long way,
  // which escapes and repairs them.
  out.clear();
  switch (json_detail::AppendText(record, out)) {
    case json_detail::TextResult::Written:
      return true;
    case json_detail::TextResult::NotFinite:
      out.clear();
      return false;
    case json_detail::TextResult::NeedsTree:
      out.clear();
      break;
  }
  nlohmann::ordered_json json = ToJson(record);
  if (json_detail::HoldsNull(json)) return false;
  out = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return true;
}

/// As ToJsonText, or empty when a number of the record is not finite (see WriteFiniteJsonText).
template <JsonRecord T>
std::string ToFiniteJsonText(const T& record) {
  std::string text;
  WriteFiniteJsonText(record, text);
  return text;
}

/// Overwrites the fields present in `json`; on error `record` is unchanged.
template <JsonRecord T>
JsonStatus FromJson(T& record, const nlohmann::json& json) {
  return json_detail::Load(record, json);
}

/// As above, for JSON kept in field order (e.g. straight from ToJson).
template <JsonRecord T>
JsonStatus FromJson(T& record, const nlohmann::ordered_json& json) {
  return json_detail::Load(record, json);
}

/// Parses `text` and overwrites the fields present; on error `record` is unchanged.
template <JsonRecord T>
JsonStatus FromJsonText(T& record, std::string_view text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors and number overflow ("1e400") both land here. Drop the library's
    // "[json.exception.parse_error.101] " tag; keep the position.
    std::string_view what = e.what();
    if (auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
    return JsonStatus::Error(fmt::format("invalid JSON: {}", what));
  }
  return FromJson(record, json);
}

}  // namespace engine
