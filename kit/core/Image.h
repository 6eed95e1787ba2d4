#pragma once
// Image: RGBA8 pixels decoded from PNG or JPEG. Rows run bottom to top (row 0 is the bottom
// row, v = 0), as textures expect.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Kit {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, bottom row first

    bool Empty() const { return width <= 0 || height <= 0; }
    // The four bytes of pixel (x, y), y counted from the bottom.
    uint8_t* Pixel(int32_t x, int32_t y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* Pixel(int32_t x, int32_t y) const {
        return pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    }

    // PNG or JPEG bytes; none when unreadable or larger than maxPixels.
    static std::optional<Image> Decode(std::span<const uint8_t> bytes,
                                       int64_t maxPixels = 64LL * 1024 * 1024);
    // PNG bytes (top row first in the file, as PNG wants).
    std::vector<uint8_t> EncodePng() const;
    bool WritePng(const std::filesystem::path& path) const;
};

}  // namespace Kit
