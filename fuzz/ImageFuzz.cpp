// Pictures from the network: PNG and JPEG bytes, at the remote art's pixel cap.
#include <cstddef>
#include <cstdint>

#include "kit/core/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::optional<Kit::Image> image = Kit::Image::Decode({data, size}, 4096LL * 4096)) {
        // Every pixel the decoder claims is there must be readable.
        if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) __builtin_trap();
        volatile uint8_t sum = 0;
        for (uint8_t byte : image->pixels) sum = sum + byte;
    }
    return 0;
}
