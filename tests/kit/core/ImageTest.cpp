/*
 * Checks decoding of JPEG and PNG bytes into RGBA pixels stored bottom row first, and the refusal
 * of damaged input or of pictures over a pixel cap. The test pictures are encoded in memory, and
 * the files hold their top row first, so the decoder must flip them. JPEG colours are compared
 * within a tolerance because the format is lossy, while PNG pixels and two decodes of one JPEG
 * scan must match exactly.
 */
#include <gtest/gtest.h>

#include "kit/core/Image.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <png.h>

#include <cstdlib>

namespace {

using Kit::Image;

// A picture of solid 8x8 blocks, so that a lossy encoding keeps each block's colour closely.
// colour(bx, by) gives the block's components, by counted from the top.
template <typename Colour>
std::vector<uint8_t> EncodeJpeg(int blocksWide, int blocksHigh, J_COLOR_SPACE space, int components,
                                Colour colour) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it. The standard one exits the process on a fatal error, so the arguments must be
    // valid.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    // A null buffer makes jpeg_mem_dest allocate one and grow it as needed. jpeg_finish_compress
    // sets the final pointer and size, and the caller then releases the memory with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = static_cast<JDIMENSION>(blocksWide * 8);
    encoder.image_height = static_cast<JDIMENSION>(blocksHigh * 8);
    encoder.input_components = components;
    encoder.in_color_space = space;
    // Needs in_color_space, and resets quality and sampling, so those are set after it.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 95, TRUE);
    // No chroma subsampling: blocks keep their colours.
    for (int c = 0; c < encoder.num_components; ++c)
        encoder.comp_info[c].h_samp_factor = encoder.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&encoder, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(blocksWide) * 8 * components);
    for (int y = 0; y < blocksHigh * 8; ++y) {
        for (int x = 0; x < blocksWide * 8; ++x) {
            const std::vector<uint8_t> c = colour(x / 8, y / 8);
            // colour must return exactly components values: pixel x starts at x * components, and
            // a longer vector in the last column would write past the row.
            std::copy(c.begin(), c.end(), row.begin() + static_cast<long>(x) * components);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// rgba must hold four values, alpha included; the margin of 6 absorbs the loss of a quality 95
// encoding.
void ExpectNear(const uint8_t* pixel, std::vector<int> rgba, const std::string& where) {
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(pixel[c], rgba[static_cast<size_t>(c)], 6) << where << " component " << c;
}

TEST(ImageTest, JpegsDecodeBottomRowFirstInEveryColourModel) {
    // Top row of blocks red, bottom row blue, as the file stores them.
    const auto rgb = EncodeJpeg(2, 2, JCS_RGB, 3, [](int, int by) {
        return by == 0 ? std::vector<uint8_t>{255, 0, 0} : std::vector<uint8_t>{0, 0, 255};
    });
    const auto gray = EncodeJpeg(2, 2, JCS_GRAYSCALE, 1, [](int, int by) {
        return std::vector<uint8_t>{static_cast<uint8_t>(by == 0 ? 200 : 40)};
    });
    // Adobe's inverted inks: 255 is no ink.
    const auto cmyk = EncodeJpeg(2, 2, JCS_CMYK, 4, [](int, int by) {
        return by == 0 ? std::vector<uint8_t>{255, 0, 0, 255} : std::vector<uint8_t>{0, 0, 255, 255};
    });
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
        std::vector<int> top, bottom;
    } cases[] = {
        {"rgb", rgb, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"gray", gray, {200, 200, 200, 255}, {40, 40, 40, 255}},
        {"cmyk", cmyk, {255, 0, 0, 255}, {0, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        const auto image = Image::Decode(c.bytes);
        ASSERT_TRUE(image.has_value()) << c.name;
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->height, 16);
        // Row 12 from the bottom is row 15 - 12 = 3 of the file, inside the top block; row 3 is
        // file row 12, inside the lower one.
        ExpectNear(image->Pixel(4, 12), c.top, std::string(c.name) + " top");
        ExpectNear(image->Pixel(12, 3), c.bottom, std::string(c.name) + " bottom");
    }
}

// The file without its Huffman table segments: every scan uses a table it never defined.
std::vector<uint8_t> WithoutHuffmanTables(const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    size_t i = 2;
    // Walks the segments after the two-byte start marker and stops at the scan marker, since
    // compressed data follows it without a length to step by.
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xff && jpeg[i + 1] != 0xda) {
        // The stored big-endian length counts its own two bytes but not the marker's: bytes 0x00
        // 0x1f give 31, and 2 more make a step of 33.
        const size_t length = 2 + (static_cast<size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
        if (jpeg[i + 1] != 0xc4)
            out.insert(out.end(), jpeg.begin() + static_cast<long>(i),
                       jpeg.begin() + static_cast<long>(i + length));
        i += length;
    }
    out.insert(out.end(), jpeg.begin() + static_cast<long>(i), jpeg.end());
    return out;
}

TEST(ImageTest, AJpegScanWithAnUndefinedTableDecodesWithTheStandardTables) {
    // The encoder writes the standard tables, so the standard ones read the scan exactly.
    const auto jpeg = EncodeJpeg(2, 1, JCS_RGB, 3, [](int bx, int) {
        return bx == 0 ? std::vector<uint8_t>{10, 200, 30} : std::vector<uint8_t>{250, 250, 0};
    });
    const auto stripped = WithoutHuffmanTables(jpeg);
    ASSERT_LT(stripped.size(), jpeg.size());
    const auto expected = Image::Decode(jpeg);
    const auto decoded = Image::Decode(stripped);
    ASSERT_TRUE(expected && decoded);
    EXPECT_EQ(decoded->pixels, expected->pixels);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(ImageTest, DamagedAndOversizedPicturesReadAsNothing) {
    Image picture;
    picture.width = 4;
    picture.height = 4;
    picture.pixels.assign(4 * 4 * 4, 90);
    const std::vector<uint8_t> png = picture.EncodePng();
    ASSERT_FALSE(png.empty());
    const auto jpeg = EncodeJpeg(4, 4, JCS_RGB, 3, [](int, int) { return std::vector<uint8_t>{1, 2, 3}; });
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a Huffman table segment that overruns its table",
         Bytes({0xff, 0xd8, 0xff, 0xc4, 0x01, 0x01, 0x00, 0x95, 0x98})},
        {"a JPEG cut after its header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 200)},
        {"a PNG cut in its pixel data", std::vector<uint8_t>(png.begin(), png.end() - 20)},
        {"a PNG whose checksum is wrong",
         [&] {
             auto b = png;
             // Byte 29 is the checksum's first: 8 bytes of signature, 4 of length, 4 of type and
             // 13 of header data come before it.
             b[29] ^= 0xff;  // inside the header's checksum
             return b;
         }()},
        {"neither PNG nor JPEG", Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0})},
    };
    for (const auto& c : cases) EXPECT_FALSE(Image::Decode(c.bytes, 4096LL * 4096).has_value()) << c.name;
    EXPECT_FALSE(Image::Decode(jpeg, 32 * 32 - 1).has_value()) << "a JPEG over the pixel cap";
}

TEST(ImageTest, GreyPngsDecodeToRgbaAndTheCapHoldsAtItsEdge) {
    // Grey with alpha, top row first as the file stores it.
    const std::vector<uint8_t> grey = {30, 255, 30, 255, /**/ 220, 100, 220, 100};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 2;
    png.format = PNG_FORMAT_GA;
    png_alloc_size_t size = 0;
    // Only measures: no buffer is passed, and size receives the bytes needed. A row stride of 0
    // lets libpng derive it from the width. The write below then sets size to what it used.
    ASSERT_TRUE(png_image_write_get_memory_size(png, size, 0, grey.data(), 0, nullptr));
    std::vector<uint8_t> bytes(size);
    ASSERT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, grey.data(), 0, nullptr));
    bytes.resize(size);
    // Four pixels fit a cap of 4 and exceed a cap of 3. Grey is copied into red, green and blue,
    // alpha is kept, and the file's second row comes out first.
    const auto decoded = Image::Decode(bytes, 4);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, (std::vector<uint8_t>{220, 220, 220, 100, 220, 220, 220, 100, 30, 30, 30, 255,
                                                     30, 30, 30, 255}));
    EXPECT_FALSE(Image::Decode(bytes, 3).has_value());
}

}  // namespace
