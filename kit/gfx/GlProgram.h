#pragma once
// GlProgram: a linked GLSL ES 3.00 program with its uniform locations looked up by name once.
// Used by the scene renderer and available to other GL users (the UI) of the same context.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Kit::Gfx {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; "#version 300 es" and the defines are put in front of both stages.
    // False (with the compiler's log) when either stage or the link fails.
    bool Build(std::string_view vertex, std::string_view fragment, std::string_view defines = {});
    bool Valid() const;
    uint32_t Name() const { return program_; }
    // -1 when the program has no such active uniform.
    int Uniform(const std::string& name);
    void Use() const;

private:
    uint32_t program_ = 0;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace Kit::Gfx
