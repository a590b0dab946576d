#pragma once
// Owning handles for OpenGL objects, and shader programs built from sources that stay
// inside the GLES 3.0 subset so the same text runs on desktop GL 3.3 and on phones.

#include <string>
#include <string_view>
#include <utility>

#include "platform/sdl/gl_api.h"

namespace engine::gl {

/// One GL object name, deleted with `Delete` when the handle goes; movable, not copyable.
template <void (*Delete)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint name) : _name(name) {}
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : _name(std::exchange(other._name, 0)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      _name = std::exchange(other._name, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint get() const { return _name; }
  explicit operator bool() const { return _name != 0; }
  void Reset() {
    if (_name) Delete(_name);
    _name = 0;
  }

 private:
  GLuint _name = 0;
};

void DeleteBuffer(GLuint name);
void DeleteVertexArray(GLuint name);
void DeleteTexture(GLuint name);
void DeleteProgram(GLuint name);

using Buffer = Handle<&DeleteBuffer>;
using VertexArray = Handle<&DeleteVertexArray>;
using Texture = Handle<&DeleteTexture>;
using Program = Handle<&DeleteProgram>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();

/// Compiles and links a program from shader bodies written without a `#version` line; the
/// line for the current context (desktop core or ES) is put in front. An empty handle and
/// `error` naming the stage and the driver's message when it fails.
Program BuildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                     std::string& error);

}  // namespace engine::gl
