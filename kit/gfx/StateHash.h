#pragma once
// StateHash: folds what a frame would show into one number (FNV-1a over 64-bit words), so that
// a frame whose scene folds to the same value as the last drawn one need not be drawn.

#include <bit>
#include <cstdint>
#include <cstring>

#include "kit/math/Color.h"
#include "kit/math/Matrix4x4.h"
#include "kit/math/Vector3.h"

namespace Kit::Gfx {

class StateHash {
public:
    void Add(uint64_t v) { value_ = (value_ ^ v) * 1099511628211ull; }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(float f) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
    void Add(bool b) { Add(static_cast<uint64_t>(b)); }
    void Add(int i) { Add(static_cast<uint64_t>(static_cast<uint32_t>(i))); }
    void Add(Vector3 v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(const Matrix4x4& m) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) Add(m(r, c));
    }
    uint64_t Value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

}  // namespace Kit::Gfx
