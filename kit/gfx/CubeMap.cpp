/*
 * Keeps six faces of float colours in memory and turns them into a GL cube texture only when its
 * name is asked for. Setting or filling faces just marks the texture dirty; GlName then builds the
 * smaller levels, converts everything to half floats and uploads it. The GL name is tied to the
 * context generation it was made in, so after a context change the texture is rebuilt from the
 * kept colours. Destroying gives up both copies, and the name is 0 from then on.
 */
#include "kit/gfx/CubeMap.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>

#include "kit/gfx/GlContext.h"
#include "kit/gfx/MipLevels.h"

namespace Kit::Gfx {
namespace {

// Repacks a 32-bit float as 1 sign, 5 exponent and 10 mantissa bits. 1.0 has exponent field 127,
// which becomes 15, giving 0x3C00.
uint16_t ToHalf(float value) {
    const uint32_t f = std::bit_cast<uint32_t>(value);
    const uint32_t sign = (f >> 16) & 0x8000u;
    int32_t exponent = static_cast<int32_t>((f >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = f & 0x7FFFFFu;
    // Infinity keeps an empty mantissa; a NaN gets one bit set so that it does not turn into
    // infinity.
    if (((f >> 23) & 0xFF) == 0xFF) return static_cast<uint16_t>(sign | 0x7C00u | (mantissa ? 0x200u : 0));
    if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7C00u);  // too large: infinity
    // Too small for a normal half: the implied leading one is made explicit and shifted into a
    // subnormal. 2^-15 has exponent 0 here, shifts by 14 and gives 0x200. Below -10 no bit would
    // survive, leaving a signed zero.
    if (exponent <= 0) {
        if (exponent < -10) return static_cast<uint16_t>(sign);
        mantissa |= 0x800000u;
        const int shift = 14 - exponent;
        return static_cast<uint16_t>(sign | (mantissa >> shift));
    }
    // The low 13 bits are cut, not rounded, so 65535 becomes 65504 and cannot carry over into
    // infinity.
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13));
}

}  // namespace

CubeMap::CubeMap(int size, bool mipmaps, std::string name)
    : size_(std::max(1, size)), mipmaps_(mipmaps), name_(std::move(name)) {
    // Uses the clamped size, so even a size of 0 gives one black texel per face and the map can be
    // uploaded before it is filled.
    for (auto& face : faces_) face.assign(static_cast<size_t>(size_) * size_, Color::Black());
}

CubeMap::~CubeMap() {
    // A name from an earlier context generation may now belong to another texture, so it is
    // deleted only in the generation that made it.
    if (glName_ && GlContext::Active() && glGeneration_ == GlContext::Generation())
        glDeleteTextures(1, &glName_);
}

// The levels past the first that the upload builds.
int CubeMap::MipCount() const { return mipmaps_ ? MipLevelCount(size_, size_) - 1 : 0; }

void CubeMap::SetFace(CubeFace face, std::vector<Color> pixels) {
    // Checked before the move, so a wrong count throws and leaves the face as it was.
    if (pixels.size() != static_cast<size_t>(size_) * size_)
        throw std::invalid_argument("CubeMap: face needs size * size colours");
    faces_[static_cast<int>(face)] = std::move(pixels);
    dirty_ = true;
}

Vector3 CubeMap::Direction(CubeFace face, int x, int y) const {
    // GL's cube face layout: s and t in -1..1 at texel centres; t runs down the face.
    const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(size_) * 2.0f - 1.0f;
    // The half steps to the texel's centre: with size 4, indices 0 to 3 give -0.75, -0.25, 0.25
    // and 0.75, never the edge itself.
    const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(size_) * 2.0f - 1.0f;
    Vector3 d;
    switch (face) {
        case CubeFace::PositiveX:
            d = {1, -t, -s};
            break;
        case CubeFace::NegativeX:
            d = {-1, -t, s};
            break;
        case CubeFace::PositiveY:
            d = {s, 1, t};
            break;
        case CubeFace::NegativeY:
            d = {s, -1, -t};
            break;
        case CubeFace::PositiveZ:
            d = {s, -t, 1};
            break;
        case CubeFace::NegativeZ:
            d = {-s, -t, -1};
            break;
    }
    return d.Normalized();
}

void CubeMap::Fill(const std::function<Color(Vector3 direction)>& colorOf) {
    // The face index follows the order of CubeFace, which is also GL's order, as the upload relies
    // on.
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x)
                faces_[f][static_cast<size_t>(y) * size_ + x] =
                    colorOf(Direction(static_cast<CubeFace>(f), x, y));
    dirty_ = true;
}

void CubeMap::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (glName_ && GlContext::Active() && glGeneration_ == GlContext::Generation())
        glDeleteTextures(1, &glName_);
    // Zeroed so that the destructor does not delete the name a second time.
    glName_ = 0;
    for (auto& face : faces_) face.clear();
    ReleaseWeakHolders();
}

uint32_t CubeMap::GlName() const {
    if (destroyed_ || !GlContext::Active()) return 0;
    // The old name means nothing in the new context, so it is dropped without deleting and the
    // faces are marked for upload again.
    if (glGeneration_ != GlContext::Generation()) {
        glName_ = 0;
        dirty_ = true;
    }
    if (!glName_) {
        glGenTextures(1, &glName_);
        glGeneration_ = GlContext::Generation();
    }
    if (dirty_) {
        // This binding stays on the active texture unit afterwards. It happens only when an upload
        // is due, so callers cannot count on the map being bound.
        glBindTexture(GL_TEXTURE_CUBE_MAP, glName_);
        // The smaller levels are built here, not by glGenerateMipmap: see MipLevels.h.
        const int levels = mipmaps_ ? MipLevelCount(size_, size_) : 1;
        std::vector<uint16_t> half;
        std::vector<Color> above, level;
        for (int f = 0; f < 6; ++f) {
            std::span<const Color> from = faces_[f];
            int side = size_;
            for (int k = 0; k < levels; ++k) {
                if (k > 0) {
                    // Reads one buffer while writing the other, since from may view above. After
                    // the swap from must be set again, or it would view the buffer the next level
                    // overwrites. A side of 5 goes to 2, then 1.
                    HalveColours(from, side, side, level);
                    side = std::max(1, side / 2);
                    above.swap(level);
                    from = above;
                }
                half.resize(from.size() * 4);
                for (size_t i = 0; i < from.size(); ++i) {
                    const Color& c = from[i];
                    half[i * 4] = ToHalf(c.r), half[i * 4 + 1] = ToHalf(c.g), half[i * 4 + 2] = ToHalf(c.b),
                             half[i * 4 + 3] = ToHalf(c.a);
                }
                // The six GL face targets are consecutive, so adding f picks the face.
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, k, GL_RGBA16F, side, side, 0, GL_RGBA,
                             GL_HALF_FLOAT, half.data());
            }
        }
        // Without smaller levels a mipmap filter would leave the texture incomplete, so plain
        // linear is used.
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                        mipmaps_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        dirty_ = false;
    }
    return glName_;
}

}  // namespace Kit::Gfx
