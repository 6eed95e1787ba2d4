#pragma once
// A decoder library's read position in a sound held in memory (for the libraries' read and seek callbacks).

#include <stdio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace Kit::Audio {

struct MemoryCursor {
    std::span<const uint8_t> bytes;
    size_t at = 0;

    // Copies up to count bytes from the position on and moves past them; how many it copied.
    size_t ReadInto(void* out, size_t count) {
        const size_t n = std::min(count, bytes.size() - at);
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return n;
    }
    // Moves offset bytes from the start, the position or the end (SEEK_SET, SEEK_CUR, SEEK_END); the new
    // position, or -1 (and no move) when that is outside the bytes.
    int64_t Seek(int64_t offset, int whence) {
        int64_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<int64_t>(at);
        else if (whence == SEEK_END)
            base = static_cast<int64_t>(bytes.size());
        const int64_t to = base + offset;
        if (to < 0 || to > static_cast<int64_t>(bytes.size())) return -1;
        at = static_cast<size_t>(to);
        return to;
    }
};

}  // namespace Kit::Audio
