#include "engine/render/stream_buffer.h"

#include <algorithm>
#include <cstring>

namespace {
// Frames of the largest frame's data the ring holds before it wraps.
constexpr std::size_t kFramesPerRing = 4;
}  // namespace

StreamBuffer::~StreamBuffer() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::create(GLenum target) {
    target_ = target;
    if (!buffer_) glGenBuffers(1, &buffer_);
}

void StreamBuffer::allocate(std::size_t bytes) {
    capacity_ = bytes;
    glBufferData(target_, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    ++storageCalls_;
    head_ = 0;
}

std::size_t StreamBuffer::write(const void* data, std::size_t bytes, std::size_t align) {
    glBindBuffer(target_, buffer_);
    if (bytes == 0) return 0;
    std::size_t at = (head_ + align - 1) / align * align;
    if (bytes + align > capacity_ / kFramesPerRing) {
        allocate(std::max(kFramesPerRing * (bytes + align), 2 * capacity_));
        at = 0;
    } else if (at + bytes > capacity_) {
        // Orphaned: the driver keeps the old storage for draws in flight and hands out fresh storage.
        allocate(capacity_);
        at = 0;
    }
    void* p = kGlMapsBuffers ? glMapBufferRange(target_, GLintptr(at), GLsizeiptr(bytes),
                                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT)
                             : nullptr;
    if (p) {
        std::memcpy(p, data, bytes);
        glUnmapBuffer(target_);
    } else {
        glBufferSubData(target_, GLintptr(at), GLsizeiptr(bytes), data);
    }
    head_ = at + bytes;
    return at;
}
