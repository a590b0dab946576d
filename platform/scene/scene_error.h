#pragma once
// What is wrong with a scene, template or data asset: the file, the object path inside it,
// the field and the fault, so a designer can find it without a debugger.

#include <string>
#include <vector>

namespace engine {

/// One fault found while loading or checking asset files.
struct SceneError {
  /// The file, relative to the assets folder.
  std::string file;
  /// Slash-separated names from the file's root object ("Canvas/menu_Home/btn_Play"); empty for the file itself.
  std::string object;
  /// "Class.field", "Class.field[2].x", "components[1]" ...; empty when the fault is not in one field.
  std::string field;
  std::string message;

  /// "file: object: field: message", leaving out the empty parts.
  std::string Text() const;
};

using SceneErrors = std::vector<SceneError>;

}  // namespace engine
