/*
 * Creates and deletes OpenGL objects for the owning handles and builds shader programs from bodies
 * that lack a version line. BuildProgram compiles both stages through Compile, which puts the text
 * of Header in front, then links them and lets the shaders go. A failure comes back as an empty
 * handle with the message in `error`. All of it needs a current GL context, the deletions
 * included.
 */
#include "platform/sdl/gl_handles.h"

#include <string>

namespace engine::gl {

// Handle takes a function of one name as its template argument, while this GL call wants a count
// and a pointer; the wrapper bridges the two.
void DeleteBuffer(GLuint name) { glDeleteBuffers(1, &name); }
void DeleteVertexArray(GLuint name) { glDeleteVertexArrays(1, &name); }
void DeleteTexture(GLuint name) { glDeleteTextures(1, &name); }
void DeleteProgram(GLuint name) { glDeleteProgram(name); }

Buffer MakeBuffer() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return Buffer(name);
}

VertexArray MakeVertexArray() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  return VertexArray(name);
}

Texture MakeTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return Texture(name);
}

namespace {

std::string Header() {
#ifndef __EMSCRIPTEN__
  // The version line must come first in a shader, hence the prefix. ES also gives fragment floats
  // no default precision, so its header sets one.
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
#endif
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// A compiled shader, deleted once linked into the program (or on failure).
GLuint Compile(GLenum stage, std::string_view body, std::string& error) {
  const std::string source = Header() + std::string(body);
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // A longer driver log is cut to fit, with its terminating zero kept.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Program BuildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                     std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
  if (!vs) {
    error = std::string(name) + ": " + error;
    return {};
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
  if (!fs) {
    // The raw shader name has no owning handle, so each early exit must delete what was already
    // compiled.
    glDeleteShader(vs);
    error = std::string(name) + ": " + error;
    return {};
  }
  Program program(glCreateProgram());
  glAttachShader(program.get(), vs);
  glAttachShader(program.get(), fs);
  glLinkProgram(program.get());
  // An attached shader is only marked here and goes away with the program, so deleting it is right
  // whether or not the link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program.get(), sizeof log, nullptr, log);
    error = std::string(name) + ": link: " + log;
    return {};
  }
  return program;
}

}  // namespace engine::gl
