#pragma once
// A GL buffer refilled every frame. Its storage is allocated once (and again only when a frame needs
// more than ever before) and written as a ring of unsynchronised mapped ranges: each frame's data
// lands after the last frame's, which the GPU may still be reading, and the storage is orphaned
// only when the ring wraps, every few frames, instead of being reallocated each frame.
#include "engine/render/gl.h"

#include <cstddef>

class StreamBuffer {
public:
    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer();

    // Needs a current context; `target` is GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER.
    void create(GLenum target);
    GLuint id() const { return buffer_; }

    // Copies `bytes` into the buffer, which stays bound, and returns the byte offset it landed at:
    // a multiple of `align`, so an offset in whole elements can be given to a draw call.
    std::size_t write(const void* data, std::size_t bytes, std::size_t align);

    // Calls that handed the buffer new storage: growth, and orphaning on each wrap of the ring.
    long storageCalls() const { return storageCalls_; }

private:
    void allocate(std::size_t bytes);

    GLenum target_ = GL_ARRAY_BUFFER;
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0;
    std::size_t head_ = 0;
    long storageCalls_ = 0;
};
