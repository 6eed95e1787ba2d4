/*
 * Builds a vertex and a fragment stage into one program bound to the context generation it was
 * made in. Build stores the program's name and generation, Valid compares them with the live
 * context, and Uniform and Use ask Valid first. A program from a destroyed context therefore does
 * nothing until Build runs again.
 */
#include "kit/gfx/GlProgram.h"

#include <GLES3/gl3.h>

#include <vector>

#include "kit/core/Log.h"
#include "kit/gfx/GlContext.h"

namespace Kit::Gfx {
namespace {

// Returns 0 after logging the compiler's message, with the failed shader already deleted, so the
// caller has only the other stage to release.
GLuint Compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zero byte keeps the log a valid, empty string when the driver reports length
        // 0.
        std::vector<char> log(static_cast<size_t>(length) + 1, 0);
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Log::Error(std::string("GlProgram: ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " stage failed: " + log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    // A new context can hand out the same numbers again, so deleting a stale name could destroy
    // someone else's program.
    if (program_ && GlContext::Active() && generation_ == GlContext::Generation()) glDeleteProgram(program_);
}

bool GlProgram::Build(std::string_view vertex, std::string_view fragment, std::string_view defines) {
    if (!GlContext::Active()) return false;
    // The old program goes before the new one compiles, so a failed build leaves the object
    // invalid instead of running the previous shader.
    if (program_ && generation_ == GlContext::Generation()) glDeleteProgram(program_);
    program_ = 0;
    // Locations belong to one linked program and may differ in the next.
    uniforms_.clear();
    // GLSL wants the version directive ahead of everything else, so the defines come after it.
    const std::string head = std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") +
                             std::string(defines) + "\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, head + std::string(vertex));
    GLuint fs = Compile(GL_FRAGMENT_SHADER, head + std::string(fragment));
    // Checked after both compiles, so errors in both stages are logged in one run.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and are freed together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length) + 1, 0);
        glGetProgramInfoLog(program, length, nullptr, log.data());
        Log::Error(std::string("GlProgram: link failed: ") + log.data());
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    generation_ = GlContext::Generation();
    return true;
}

bool GlProgram::Valid() const {
    return program_ != 0 && GlContext::Active() && generation_ == GlContext::Generation();
}

int GlProgram::Uniform(const std::string& name) {
    if (!Valid()) return -1;
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const int location = glGetUniformLocation(program_, name.c_str());
    // A location of -1 is cached too, so a missing uniform costs one query and not one per frame.
    uniforms_.emplace(name, location);
    return location;
}

void GlProgram::Use() const {
    // When the program is invalid, whichever program was bound before stays bound.
    if (Valid()) glUseProgram(program_);
}

}  // namespace Kit::Gfx
