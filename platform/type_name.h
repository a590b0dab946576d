#pragma once
// Readable class names for logs: "Vellmark.Managers.GameManager" from the C++ type.

#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

/// A C++ qualified name with every "::" written as '.'.
std::string DottedName(std::string_view qualified);
/// The position of the last '.' outside template argument lists in a dotted name, or npos.
std::size_t LastScopeDot(std::string_view dotted);

/// Full class name with namespaces joined by '.', template arguments kept as written.
std::string FullTypeName(const std::type_info& type);
/// The class name without its namespaces.
std::string SimpleTypeName(const std::type_info& type);

template <class T>
const std::string& FullTypeName() {
  static const std::string name = FullTypeName(typeid(T));
  return name;
}
template <class T>
const std::string& SimpleTypeName() {
  static const std::string name = SimpleTypeName(typeid(T));
  return name;
}

}  // namespace engine
