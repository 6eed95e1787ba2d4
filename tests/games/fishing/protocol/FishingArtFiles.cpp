/*
 * Builds flat pictures in memory and hands them out as PNG bytes, textures or files. Pixels start
 * in Solid, which the PNG and texture paths share. The two writers make missing folders, save the
 * file, then set the overlay, so the file is complete before resources can look for it.
 */
#include "tests/games/fishing/protocol/FishingArtFiles.h"

#include <fstream>

#include "kit/core/Image.h"
#include "kit/core/Resources.h"

namespace FishingTest {

namespace {

Kit::Image Solid(int width, int height, uint8_t shade) {
    static uint8_t next = 10;
    // The counter lives as long as the process: automatic shades run 27, 44, 61 and wrap at 256,
    // repeating after 256 pictures. The shade fills alpha too.
    if (shade == 0) shade = next += 17;
    Kit::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, shade);
    return image;
}

}  // namespace

std::string Png(int width, int height, uint8_t shade) {
    const auto bytes = Solid(width, height, shade).EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

std::shared_ptr<Kit::Gfx::Texture> Picture(int width, int height) {
    return Kit::Gfx::Texture::FromImage(Solid(width, height, 0));
}

void WritePicture(const std::filesystem::path& folder, const std::string& path, int width, int height) {
    const std::filesystem::path file = folder / (path + ".png");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << Png(width, height);
    Kit::Resources::SetOverlay(folder);
}

void WriteText(const std::filesystem::path& folder, const std::string& path, const std::string& text) {
    const std::filesystem::path file = folder / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    Kit::Resources::SetOverlay(folder);
}

}  // namespace FishingTest
