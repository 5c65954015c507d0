#include "engine/render/gl_program.h"

#include <vector>

namespace {

GLuint compile(GLenum kind, const char* defines, const char* body, std::string& error) {
    const char* parts[3] = {glslHeader(), defines, body};
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // A driver may report length 0 when it has no log; one zeroed byte still gives an empty
        // string to append.
        std::vector<char> log(std::size_t(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

const char* glslHeader() {
    return glIsDesktop() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vs, const char* fs, std::string& error, const char* defines) {
    GLuint v = compile(GL_VERTEX_SHADER, defines, vs, error);
    if (!v) {
        error = std::string(name) + " " + error;
        return false;
    }
    GLuint f = compile(GL_FRAGMENT_SHADER, defines, fs, error);
    if (!f) {
        glDeleteShader(v);
        error = std::string(name) + " " + error;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // The shaders can go whether or not the link worked: GL only flags an attached shader and
    // frees it with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = std::string(name) + " link: " + log;
        glDeleteProgram(id_);
        // Zero keeps the destructor from deleting the name a second time.
        id_ = 0;
        return false;
    }
    return true;
}
