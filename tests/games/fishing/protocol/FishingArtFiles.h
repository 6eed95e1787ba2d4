#pragma once
// Fishing art made at run time for tests: pictures as PNG bytes or textures, and packaged files
// written into a resource overlay folder, so that tests do not hang on the packaged art.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/gfx/Texture.h"

namespace FishingTest {

// A picture of one colour; each picture made gets a colour of its own unless given one.
std::string Png(int width, int height, uint8_t shade = 0);
std::shared_ptr<Kit::Gfx::Texture> Picture(int width, int height);

// Writes folder/<path>.png (or the text as folder/<path>.json) and points the resources' overlay at
// folder.
void WritePicture(const std::filesystem::path& folder, const std::string& path, int width, int height);
void WriteText(const std::filesystem::path& folder, const std::string& path, const std::string& text);

}  // namespace FishingTest
