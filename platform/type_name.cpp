/*
 * Turns a runtime type into a readable dotted name. FullTypeName demangles the type's name and
 * then replaces the scope marks; SimpleTypeName cuts that result after the last dot that
 * LastScopeDot finds.
 */
#include "platform/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {
std::string Demangle(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, so the owner must release it with free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}
}  // namespace

std::string DottedName(std::string_view qualified) {
  std::string out;
  out.reserve(qualified.size());
  for (std::size_t i = 0; i < qualified.size(); ++i) {
    if (qualified[i] == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += qualified[i];
    }
  }
  return out;
}

std::size_t LastScopeDot(std::string_view dotted) {
  // Dots inside template arguments are skipped: in "a.Box<b.C>" the result is 1, so the simple
  // name is "Box<b.C>".
  int depth = 0;
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < dotted.size(); ++i) {
    if (dotted[i] == '<') ++depth;
    else if (dotted[i] == '>') --depth;
    else if (dotted[i] == '.' && depth == 0) last = i;
  }
  return last;
}

std::string FullTypeName(const std::type_info& type) { return DottedName(Demangle(type.name())); }

std::string SimpleTypeName(const std::type_info& type) {
  std::string full = FullTypeName(type);
  const std::size_t dot = LastScopeDot(full);
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace engine
