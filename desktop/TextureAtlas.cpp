/*
 * Packs RGBA pictures into square GL textures. `add` surrounds a picture with copies of its edge
 * pixels, looks through the pages in order for room, opens a new page when there is none, and
 * uploads the result. The constructor takes the same path, which puts the white block and the dot
 * on page 0 before a caller can add anything. Adding a picture leaves its page's texture bound, so
 * drawing code must bind its own afterwards.
 */
#include "desktop/TextureAtlas.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace desktop {

TextureAtlas::TextureAtlas(int pageSize, int padding) : pageSize_(pageSize), padding_(padding) {
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    Place place;
    add(white.data(), 8, 8, place);
    // Four pixels in is the middle of the 8-pixel block, so linear filtering there blends only
    // white; with the default sizes x is 2 and the coordinate is 6/1024.
    whiteU_ = (static_cast<float>(place.x) + 4.0f) / static_cast<float>(pageSize_);
    whiteV_ = (static_cast<float>(place.y) + 4.0f) / static_cast<float>(pageSize_);
    // A dot that fades out towards its rim, premultiplied.
    std::vector<uint8_t> dot(kDotSize * kDotSize * 4);
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            // Pixel centres map to -1..1: x = 0 gives about -0.97 and x = 31 about 0.97, which
            // keeps the dot symmetric.
            float dx = (static_cast<float>(x) + 0.5f) / kDotSize * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / kDotSize * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            a = a * a * (3 - 2 * a);
            auto v = static_cast<uint8_t>(std::lround(a * 255));
            uint8_t* p = &dot[static_cast<size_t>((y * kDotSize + x) * 4)];
            p[0] = p[1] = p[2] = p[3] = v;
        }
    }
    add(dot.data(), kDotSize, kDotSize, dot_);
}

TextureAtlas::~TextureAtlas() {
    for (Page& page : pages_) glDeleteTextures(1, &page.texture);
}

TextureAtlas::Page& TextureAtlas::newPage() {
    Page page;
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No pixels are given, so the page's contents are undefined until `add` uploads over them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pageSize_, pageSize_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pages_.push_back(page);
    return pages_.back();
}

bool TextureAtlas::placeOn(Page& page, int width, int height, int& x, int& y) {
    // The lowest shelf it fits on without wasting more than a third of the shelf's height.
    for (Shelf& shelf : page.shelves) {
        // Shelves are tried in the order they were opened; one of height 20 takes heights 14 to
        // 20, since 13 * 3 is below 20 * 2.
        if (height <= shelf.height && height * 3 >= shelf.height * 2 && shelf.used + width <= pageSize_) {
            x = shelf.used;
            y = shelf.y;
            shelf.used += width;
            return true;
        }
    }
    if (page.nextY + height > pageSize_ || width > pageSize_) return false;
    page.shelves.push_back({page.nextY, height, width});
    x = 0;
    y = page.nextY;
    page.nextY += height;
    return true;
}

bool TextureAtlas::add(const uint8_t* rgba, int width, int height, Place& out) {
    if (width <= 0 || height <= 0 || width > maxSide() || height > maxSide()) return false;
    const int p = padding_;
    const int w = width + 2 * p, h = height + 2 * p;
    int x = 0, y = 0;
    Page* page = nullptr;
    for (Page& candidate : pages_) {
        if (placeOn(candidate, w, h, x, y)) {
            page = &candidate;
            break;
        }
    }
    if (!page) {
        page = &newPage();
        if (!placeOn(*page, w, h, x, y)) return false;
    }
    // The picture with its border pixels repeated `padding` times around it.
    std::vector<uint8_t> padded(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int py = 0; py < h; ++py) {
        // With padding 2 and height 8, rows 0 to 2 read source row 0 and rows 9 to 11 read row 7.
        int sy = std::clamp(py - p, 0, height - 1);
        for (int px = 0; px < w; ++px) {
            int sx = std::clamp(px - p, 0, width - 1);
            const uint8_t* s = rgba + (static_cast<size_t>(sy) * width + sx) * 4;
            uint8_t* d = &padded[(static_cast<size_t>(py) * w + px) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = s[3];
        }
    }
    glBindTexture(GL_TEXTURE_2D, page->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
    out.texture = page->texture;
    // The place skips the padding and names the picture's own corner.
    out.x = x + p;
    out.y = y + p;
    return true;
}

}  // namespace desktop
