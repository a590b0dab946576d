#include "framework/arguments.h"

#include <fmt/format.h>

namespace Vellmark::ManagerFramework {

std::string Value::TypeText() const {
  switch (_kind) {
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::String: return "string";
    case Kind::Vector3: return "Vector3";
    case Kind::Enum: return engine::FullTypeName(*_type);
    case Kind::Object: return engine::FullTypeName(*_type);
  }
  return "?";
}

void Arguments::OwnText(Value& v) {
  // Copied now: the text may be a temporary that dies before the payload is published.
  const char* data = v._u.s.data;
  v._u.s.offset = _text.size();
  _text.append(data, v._u.s.size);
}

const Value& Arguments::operator[](std::size_t index) const {
  // The unused inline slots hold placeholders that must not read as values.
  if (index >= _count) {
    throw std::out_of_range(fmt::format("argument {} is past the end; the payload has {} value(s)", index, _count));
  }
  return index < kInline ? _inline[index] : _more[index - kInline];
}

void Arguments::Missing(std::size_t index, std::string_view expected) const {
  throw ArgumentError(fmt::format("Event \"{}\": argument {} ({}) is missing; the payload has {} value(s)", _event,
                                  index, expected, _count));
}

void Arguments::Fail(std::size_t index, std::string_view expected) const {
  throw ArgumentError(fmt::format("Event \"{}\": argument {} is {}, not {}", _event, index, (*this)[index].TypeText(),
                                  expected));
}

}  // namespace Vellmark::ManagerFramework
