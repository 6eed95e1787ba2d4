// Building a texture's smaller levels on the CPU: the whole chain of a 1024x640 colour picture
// (the size of the race's sign atlas) and of the loading overlay's 1920x1080 banner.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/gfx/MipLevels.h"

namespace {

void BM_MipChain(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    std::vector<uint8_t> above, level;
    for (auto _ : state) {
        const std::vector<uint8_t>* from = &picture;
        int w = width, h = height;
        while (w > 1 || h > 1) {
            Kit::Gfx::HalvePicture(*from, w, h, 4, true, level);
            w = std::max(1, w / 2), h = std::max(1, h / 2);
            above.swap(level);
            from = &above;
        }
        benchmark::DoNotOptimize(above.data());
    }
}
BENCHMARK(BM_MipChain)->Args({1024, 640})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
