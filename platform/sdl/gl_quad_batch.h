#pragma once
// A growing batch of quads for the blended renderers: one vertex array whose index buffer
// already holds two triangles for every four vertices, so callers only stream vertices.

#include <cstddef>
#include <initializer_list>

#include "platform/sdl/gl_handles.h"

namespace engine::gl {

class QuadBatch {
 public:
  /// One float attribute of the vertex; attributes take locations 0, 1, 2... in list order.
  struct Attribute {
    GLint components;
    std::size_t offset;
  };

  /// Makes the vertex array and buffers and lays out `attributes` over `stride`-byte vertices.
  void Init(std::size_t stride, std::initializer_list<Attribute> attributes);
  void Bind() const { glBindVertexArray(_vao.get()); }
  /// Streams `vertexCount` vertices (four a quad) of `stride` bytes; the batch must be bound.
  void Upload(const void* vertices, std::size_t vertexCount);
  /// Draws what the last `Upload` streamed; the batch must be bound.
  void Draw() const;

 private:
  VertexArray _vao;
  Buffer _vertexBuffer;
  Buffer _indexBuffer;
  std::size_t _stride = 0;
  std::size_t _quads = 0;
  std::size_t _indexCapacityQuads = 0;
  std::size_t _vertexCapacityBytes = 0;
};

}  // namespace engine::gl
