// Pictures through libpng and libjpeg-turbo: the decoders that take outside bytes must be ones
// that are hardened and fuzzed continuously.
#include "kit/core/Image.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>

namespace Kit {
namespace {

// A progressive JPEG may hold thousands of tiny scans, each a pass over the whole picture; real
// ones have about ten.
constexpr int kMaxJpegScans = 256;

bool IsPng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

bool OverCap(int64_t width, int64_t height, int64_t maxPixels) {
    return width <= 0 || height <= 0 || width > INT32_MAX / 4 || height > INT32_MAX / 4 ||
           width * height > maxPixels;
}

std::optional<Image> DecodePng(std::span<const uint8_t> bytes, int64_t maxPixels) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    if (OverCap(png.width, png.height, maxPixels)) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    // A negative stride reads the rows bottom first, as ours run.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), stride, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
}
void JpegQuiet(j_common_ptr) {}

void JpegProgress(j_common_ptr info) {
    auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    if (decoder->input_scan_number > kMaxJpegScans) JpegFail(info);
}

// Adobe's CMYK JPEGs store the inks inverted; white is 255 in all four.
void CmykToRgba(const uint8_t* cmyk, uint8_t* rgba, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
        const int k = cmyk[3];
        rgba[0] = static_cast<uint8_t>(cmyk[0] * k / 255);
        rgba[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
        rgba[2] = static_cast<uint8_t>(cmyk[2] * k / 255);
        rgba[3] = 255;
    }
}

// Everything that must outlive a longjmp lives in the caller; this function holds no object with a
// destructor of its own between setjmp and the last libjpeg call.
bool DecodeJpegInto(std::span<const uint8_t> bytes, int64_t maxPixels, Image& image,
                    std::vector<uint8_t>& row) {
    jpeg_decompress_struct decoder{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.output_message = JpegQuiet;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_create_decompress(&decoder);
    progress.progress_monitor = JpegProgress;
    decoder.progress = &progress;
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK ||
        OverCap(decoder.image_width, decoder.image_height, maxPixels)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&decoder);
    image.width = static_cast<int32_t>(decoder.output_width);
    image.height = static_cast<int32_t>(decoder.output_height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    row.resize(static_cast<size_t>(image.width) * 4);
    while (decoder.output_scanline < decoder.output_height) {
        // Files store the top row first; ours is the bottom row first.
        const size_t y = image.height - 1 - decoder.output_scanline;
        uint8_t* target = image.pixels.data() + y * image.width * 4;
        JSAMPROW rows[1] = {cmyk ? row.data() : target};
        if (jpeg_read_scanlines(&decoder, rows, 1) != 1) break;
        if (cmyk) CmykToRgba(row.data(), target, image.width);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return true;
}

std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes, int64_t maxPixels) {
    Image image;
    std::vector<uint8_t> row;
    if (!DecodeJpegInto(bytes, maxPixels, image, row)) return std::nullopt;
    return image;
}

}  // namespace

std::optional<Image> Image::Decode(std::span<const uint8_t> bytes, int64_t maxPixels) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    if (IsPng(bytes)) return DecodePng(bytes, maxPixels);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, maxPixels);
    return std::nullopt;
}

std::vector<uint8_t> Image::EncodePng() const {
    std::vector<uint8_t> out;
    if (Empty() || pixels.size() < static_cast<size_t>(width) * height * 4) return out;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    // A negative stride writes our bottom-first rows top first, as PNG wants.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, pixels.data(), stride, nullptr)) return out;
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), stride, nullptr)) return {};
    out.resize(size);
    return out;
}

bool Image::WritePng(const std::filesystem::path& path) const {
    const std::vector<uint8_t> png = EncodePng();
    if (png.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

}  // namespace Kit
