/*
 * Holds a picture in memory, composes shapes, washes and other canvases onto it, and moves it to
 * and from PNG files. The fills and wash go through blend, which multiplies straight colour by its
 * alpha; draw gets colour that is already multiplied from sample, so it composes on its own. On
 * the way out pixel divides the alpha back out for savePng. Calls change the stored pixels at
 * once, so their order is the stacking order, and mask trims just what was painted before it. The
 * two PNG functions work on plain bytes of straight colour and know nothing of Canvas.
 */
#include "tools/content/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace content {

Color rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Color mix(Color a, Color b, float t) {
    // t is not clamped, so a value outside 0..1 runs past the two colours. Alpha is mixed along
    // with the rest.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color scaled(Color c, float k) {
    // The result may leave 0..1, as 0.9 * 1.16 = 1.044 does; blend clamps it when it is painted.
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float smoothstep(float e0, float e1, float x) {
    // e0 and e1 must differ, as their gap is the divisor. With edges 0 and 1, x = 0.25 gives
    // 0.0625 * 2.5, about 0.156.
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Canvas::Canvas(int width, int height) : width_(width), height_(height), px_(size_t(width) * height * 4, 0.0f) {}

void Canvas::blend(int x, int y, Color c, float coverage) {
    // x and y are not checked, so callers must stay inside the canvas. White with alpha 0.8 on a
    // half covered pixel gives a = 0.4, and over an empty pixel all four channels become 0.4.
    float a = clamp01(c.a) * clamp01(coverage);
    if (a <= 0) {
        return;
    }
    float* p = &px_[(size_t(y) * width_ + x) * 4];
    float k = 1 - a;
    p[0] = clamp01(c.r) * a + p[0] * k;
    p[1] = clamp01(c.g) * a + p[1] * k;
    p[2] = clamp01(c.b) * a + p[2] * k;
    p[3] = a + p[3] * k;
}

void Canvas::fill(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            float d = shape(p);
            float cov = clamp01(0.5f - d);
            // The paint runs just for covered pixels. On the outer rim it can get a d slightly
            // above zero, up to 0.5.
            if (cov > 0) {
                blend(x, y, paint(p, d), cov);
            }
        }
    }
}

void Canvas::fill(const Sdf& shape, Color color) {
    fill(shape, [color](Vec2, float) { return color; });
}

void Canvas::fillSoft(const Sdf& shape, Color color, float softness) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float d = shape({x + 0.5f, y + 0.5f});
            // The fade is centred on the edge: with softness 4, coverage is 1 at d = -2, 0.5 at d
            // = 0 and 0 at d = 2. Softness must not be zero.
            float cov = 1 - smoothstep(-softness * 0.5f, softness * 0.5f, d);
            blend(x, y, color, cov);
        }
    }
}

void Canvas::wash(const std::function<Color(Vec2)>& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            blend(x, y, paint({x + 0.5f, y + 0.5f}), 1);
        }
    }
}

Color Canvas::sample(float x, float y) const {
    // Moves pixel centres onto whole numbers: x = 2.5 becomes 2, so column 2 gets the full weight.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = int(std::floor(x));
    int y0 = int(std::floor(y));
    float fx = x - x0;
    float fy = y - y0;
    Color out{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            int sx = x0 + i;
            int sy = y0 + j;
            // A neighbour outside adds nothing and the weights are not rescaled, so the picture
            // fades out at its border instead of ending in a hard step.
            if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) {
                continue;
            }
            float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const float* p = &px_[(size_t(sy) * width_ + sx) * 4];
            out.r += p[0] * w;
            out.g += p[1] * w;
            out.b += p[2] * w;
            out.a += p[3] * w;
        }
    }
    return out;
}

void Canvas::draw(const Canvas& src, float ox, float oy, float scale, float opacity) {
    // Only the rectangle the source covers.
    int xa = std::max(0, int(std::floor(ox)) - 1);
    int ya = std::max(0, int(std::floor(oy)) - 1);
    int xb = std::min(width_, int(std::ceil(ox + src.width_ * scale)) + 1);
    int yb = std::min(height_, int(std::ceil(oy + src.height_ * scale)) + 1);
    for (int y = ya; y < yb; ++y) {
        for (int x = xa; x < xb; ++x) {
            // Maps the centre of a target pixel back into the source: with ox = 10 and scale 2,
            // pixel 13 reads 3.5 / 2 = 1.75. Scale must not be zero.
            float sx = (x + 0.5f - ox) / scale;
            float sy = (y + 0.5f - oy) / scale;
            if (sx < -1 || sy < -1 || sx > src.width_ + 1 || sy > src.height_ + 1) {
                continue;
            }
            Color s = src.sample(sx, sy);
            float a = s.a * opacity;
            if (a <= 0) {
                continue;
            }
            float* p = &px_[(size_t(y) * width_ + x) * 4];
            float k = 1 - a;
            // The sample already carries its alpha, so it is multiplied by the opacity alone;
            // multiplying by a would darken soft edges.
            p[0] = s.r * opacity + p[0] * k;
            p[1] = s.g * opacity + p[1] * k;
            p[2] = s.b * opacity + p[2] * k;
            p[3] = a + p[3] * k;
        }
    }
}

void Canvas::mask(const Sdf& shape) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float cov = clamp01(0.5f - shape({x + 0.5f, y + 0.5f}));
            float* p = &px_[(size_t(y) * width_ + x) * 4];
            for (int c = 0; c < 4; ++c) {
                // Colour is scaled with alpha because it is stored multiplied; scaling alpha alone
                // would make the edge too bright.
                p[c] *= cov;
            }
        }
    }
}

Color Canvas::pixel(int x, int y) const {
    const float* p = &px_[(size_t(y) * width_ + x) * 4];
    if (p[3] <= 0) {
        return {0, 0, 0, 0};
    }
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

bool Canvas::savePng(const std::string& path) const {
    std::vector<unsigned char> rgba(size_t(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Color c = pixel(x, y);
            unsigned char* o = &rgba[(size_t(y) * width_ + x) * 4];
            o[0] = (unsigned char)std::lround(clamp01(c.r) * 255);
            o[1] = (unsigned char)std::lround(clamp01(c.g) * 255);
            o[2] = (unsigned char)std::lround(clamp01(c.b) * 255);
            o[3] = (unsigned char)std::lround(clamp01(c.a) * 255);
            // An alpha under about 0.002 rounds to byte 0, and its colour is cleared so that
            // invisible pixels all hold the same bytes.
            if (o[3] == 0) {
                o[0] = o[1] = o[2] = 0;
            }
        }
    }
    return writePng(path, width_, height_, rgba);
}

Canvas Canvas::fromPng(const std::string& path) {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!loadPng(path, w, h, rgba)) {
        std::fprintf(stderr, "tivra-content: cannot read %s\n", path.c_str());
        return Canvas(1, 1);
    }
    Canvas c(w, h);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        float a = rgba[i * 4 + 3] / 255.0f;
        for (int k = 0; k < 3; ++k) {
            c.px_[i * 4 + k] = rgba[i * 4 + k] / 255.0f * a;
        }
        c.px_[i * 4 + 3] = a;
    }
    return c;
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    std::error_code ec;
    // Passing ec keeps a failure from throwing; if the folder is missing afterwards, the open
    // below fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written beside the old file and renamed over it, so a reader never sees half a picture.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tivra-content: cannot write %s\n", tmp.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this test, so this one branch cleans up after
    // failed set-up and failed writing alike. Do not declare objects with destructors between here
    // and the last png call, as the jump would skip them.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        std::fprintf(stderr, "tivra-content: PNG encoding failed for %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<unsigned char*>(&rgba[size_t(y) * width * 4]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so both results count. fclose stands first in
    // its expression so that the file is closed even when the flush failed.
    bool ok = std::fflush(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(tmp.c_str());
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

bool loadPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on the format, so the format has to be set first.
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    return true;
}

}  // namespace content
