#pragma once
// Shader programs. Sources are written in the subset GLSL 3.30 shares with GLSL ES 3.00; the
// header line is chosen for the context, so the same text runs on desktop GL and on GLES phones.
#include "engine/render/gl.h"

#include <string>

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's or linker's message in `error`.
    // `defines` ("#define SHADOWS 1\n") go between the version line and the bodies.
    bool build(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
               const char* defines = "");
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

// "#version 330 core" on desktop GL, "#version 300 es" with precisions on GLES.
const char* glslHeader();
