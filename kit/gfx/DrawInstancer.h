#pragma once
// DrawInstancer: joins the draws of one camera pass that share a mesh, a sub-mesh, a material
// and their property blocks, and differ only in their transform and their colours ("_BaseColor"
// and "_EmissionColor" of the blocks), into one instanced draw (chips, card backs, people's
// parts, lamps, the horses' skins, each with its own palette). Opaque draws and shadow casters join any
// earlier draw of their kind, since their order only saves shading; transparent draws join only the draw just
// before them, so what is drawn over what stays as sorted. Lists are kept across frames, so a warmed frame
// allocates nothing.

#include <cstdint>
#include <vector>

#include "kit/gfx/RenderTypes.h"

namespace Kit::Gfx {

class DrawInstancer {
public:
    // Rewrites `items` in place; the copies of joined draws are appended to `instances`.
    void Join(std::vector<DrawItem>& items, std::vector<InstanceData>& instances, bool neighboursOnly);

    // The largest skin palette an instanced draw carries (as the GL renderer's skinning).
    static constexpr size_t kMaxPaletteBones = 60;
    // Whether two draws may be one instanced draw.
    static bool Compatible(const DrawItem& a, const DrawItem& b);

private:
    struct Group {
        size_t head = 0, tail = 0;  // first and last member (items, linked through next_)
        uint32_t members = 0;
    };

    std::vector<Group> groups_;
    std::vector<size_t> next_;
    std::vector<DrawItem> out_;
};

}  // namespace Kit::Gfx
