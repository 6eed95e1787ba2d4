#pragma once
// CubeMap: a half-float RGBA cube texture with a mip chain (reflections, sky). Faces are filled
// from colours (HDR allowed) or from a function of the direction; the GPU copy is made on use.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/Weak.h"
#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Kit::Gfx {

enum class CubeFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

class CubeMap : public Trackable {
public:
    explicit CubeMap(int size, bool mipmaps = true, std::string name = {});
    ~CubeMap() override;
    CubeMap(const CubeMap&) = delete;
    CubeMap& operator=(const CubeMap&) = delete;
    static std::shared_ptr<CubeMap> Create(int size, bool mipmaps = true, std::string name = {}) {
        return std::make_shared<CubeMap>(size, mipmaps, std::move(name));
    }

    int Size() const { return size_; }
    bool HasMipmaps() const { return mipmaps_; }
    // Mip levels below the top one (0 without mips).
    int MipCount() const;
    const std::string& Name() const { return name_; }

    // size * size colours, row 0 at the bottom of the face as GL lays cube faces out.
    void SetFace(CubeFace face, std::vector<Color> pixels);
    const std::vector<Color>& Face(CubeFace face) const { return faces_[static_cast<int>(face)]; }
    // Fills every face by asking for the colour seen in each texel's direction.
    void Fill(const std::function<Color(Vector3 direction)>& colorOf);
    // The direction through texel (x, y) of a face (x, y in 0..size-1).
    Vector3 Direction(CubeFace face, int x, int y) const;

    void Destroy();
    bool Destroyed() const { return destroyed_; }
    // GL name, uploading first when needed; 0 without a context.
    uint32_t GlName() const;

private:
    int size_;
    bool mipmaps_;
    std::string name_;
    std::array<std::vector<Color>, 6> faces_;
    bool destroyed_ = false;
    mutable uint32_t glName_ = 0;
    mutable uint64_t glGeneration_ = 0;
    mutable bool dirty_ = true;
};

}  // namespace Kit::Gfx
