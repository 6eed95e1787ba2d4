#pragma once
// MeshGpu: a mesh's GL buffers (the GL renderer's business; other code never looks inside).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kit::Gfx {

struct MeshGpu {
    uint32_t vao = 0;
    uint32_t vbo = 0;
    uint32_t ibo = 0;
    uint64_t generation = 0;  // GlContext generation the names belong to
    uint64_t version = 0;     // mesh version uploaded
    uint64_t uploads = 0;     // meshes rewritten often get dynamic buffers
    size_t vertexCapacity = 0;
    size_t indexCapacity = 0;
    bool wide = false;
    std::vector<size_t> subOffsets;  // byte offset of each sub-mesh in the index buffer
    std::vector<size_t> subCounts;
    ~MeshGpu();
};

}  // namespace Kit::Gfx
