// Pictures are decoded only when their header's size is one a picture may have: a file of a few
// bytes can't make the game allocate gigabytes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/PngCodec.h"
#include "engine/Texture2D.h"

namespace {

uint32_t crc32Of(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32Of(out.data() + start, out.size() - start));
}

// A well-formed PNG of `width` by `height` grey pixels whose only data is a tiny zlib stream.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00});
    chunk(png, "IEND", {});
    return png;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PngCodecTest, APictureClaimingMoreThanAPictureMayBeIsRefusedFromItsHeader) {
    const std::vector<uint8_t> huge = pngClaiming(32767, 32767);
    ASSERT_EQ(huge.size(), 69u);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    const long before = peakKilobytes();
    EXPECT_FALSE(desktop::decodePng(huge.data(), huge.size(), "huge.png", rgba, width, height));
    EXPECT_TRUE(rgba.empty());
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "the decoder allocated what the header claimed";
    EXPECT_FALSE(engine::readPngSize(huge.data(), huge.size(), width, height));

    // Within the bounds, as wide as a picture may be: the header reads.
    const std::vector<uint8_t> wide = pngClaiming(engine::kMaxPictureSide, 2);
    EXPECT_TRUE(engine::readPngSize(wide.data(), wide.size(), width, height));
    EXPECT_EQ(width, engine::kMaxPictureSide);
    for (auto [w, h] : {std::pair{engine::kMaxPictureSide + 1, 1}, {1, engine::kMaxPictureSide + 1}, {8192, 8192},
                        {0, 10}, {0x80000000, 1}}) {
        const std::vector<uint8_t> png = pngClaiming(uint32_t(w), uint32_t(h));
        EXPECT_FALSE(engine::readPngSize(png.data(), png.size(), width, height)) << w << "x" << h;
    }
}

}  // namespace
