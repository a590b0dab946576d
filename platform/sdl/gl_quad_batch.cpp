/*
 * Streams quads to the GPU and draws them as indexed triangles. Init records the vertex layout in
 * the vertex array, Upload replaces the contents and remembers the quad count, and Draw uses that
 * count. Both buffers only ever grow, so a steady scene stops reallocating.
 */
#include "platform/sdl/gl_quad_batch.h"

#include <algorithm>
#include <vector>

namespace engine::gl {

void QuadBatch::Init(std::size_t stride, std::initializer_list<Attribute> attributes) {
  _stride = stride;
  _vao = MakeVertexArray();
  _vertexBuffer = MakeBuffer();
  _indexBuffer = MakeBuffer();
  glBindVertexArray(_vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.get());
  // The vertex array remembers this binding but not the GL_ARRAY_BUFFER one, which is why Upload
  // binds the vertex buffer again and needs the batch bound to reach the index buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer.get());
  GLuint location = 0;
  for (const Attribute& attribute : attributes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, attribute.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(attribute.offset));
    ++location;
  }
  glBindVertexArray(0);
}

void QuadBatch::Upload(const void* vertices, std::size_t vertexCount) {
  const std::size_t quads = vertexCount / 4;
  _quads = quads;
  // A first upload of 3000 quads goes from 1024 through 2048 to 4096.
  if (quads > _indexCapacityQuads) {
    // Doubling keeps the rebuilds rare; the indices never change once written.
    std::size_t capacity = std::max<std::size_t>(_indexCapacityQuads * 2, 1024);
    while (capacity < quads) capacity *= 2;
    std::vector<GLuint> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
      const auto base = static_cast<GLuint>(q * 4);
      // Quad 1 gives 4, 5, 6 and 4, 6, 7.
      const GLuint quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
      std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    _indexCapacityQuads = capacity;
  }
  const std::size_t bytes = vertexCount * _stride;
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.get());
  if (bytes > _vertexCapacityBytes) {
    _vertexCapacityBytes = std::max(bytes, _vertexCapacityBytes * 2);
    // Null data only reserves room; the call below fills the used part.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacityBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
}

void QuadBatch::Draw() const {
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_quads * 6), GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine::gl
