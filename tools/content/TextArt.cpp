/*
 * Draws lines of text onto a canvas with an outline, a shadow and a vertical gradient. drawText
 * picks one font for the whole text, renders the lines to coverage maps at falling sizes until
 * they fit, then builds a stamp per line and draws it centred. Two function-level statics are
 * shared: the font paths, which setTextFonts replaces, and the cache of opened fonts. The cache is
 * keyed by script and size, not by path, so setTextFonts has to run before the first drawText; a
 * font opened earlier would stay in use.
 */
#include "tools/content/TextArt.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace content {

namespace {

FontSources& fonts() {
    static FontSources sources{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                               "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};
    return sources;
}

bool hasNonAscii(const std::string& s) {
    // Each byte of a multi-byte UTF-8 character is 0x80 or more. Reading them as unsigned char
    // matters, since a signed char could not reach that value.
    for (unsigned char ch : s) {
        if (ch >= 0x80) return true;
    }
    return false;
}

// Fonts by (file, size), opened once for the run and closed at its end (nothing calls TTF_Quit).
struct OpenFonts : std::map<std::pair<bool, int>, TTF_Font*> {
    ~OpenFonts() {
        for (auto& entry : *this) TTF_CloseFont(entry.second);
    }
};

TTF_Font* openFont(bool cjk, int size) {
    static OpenFonts open;
    auto key = std::make_pair(cjk, size);
    auto it = open.find(key);
    if (it != open.end()) return it->second;
    // SDL_ttf starts on the first font needed. A failure is not cached, so a later call tries
    // again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "tivra-content: TTF_Init failed: %s\n", TTF_GetError());
        return nullptr;
    }
    const std::string& file = cjk ? fonts().cjk : fonts().latin;
    // The CJK file is opened by face index because a .ttc holds several faces; 0 is the first.
    TTF_Font* font = cjk ? TTF_OpenFontIndex(file.c_str(), size, 0) : TTF_OpenFont(file.c_str(), size);
    if (!font) {
        std::fprintf(stderr, "tivra-content: cannot open %s: %s\n", file.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open[key] = font;
    return font;
}

// Coverage of one line: width, height and alpha per pixel.
struct Coverage {
    int w = 0, h = 0;
    std::vector<float> a;
    // Reads outside the map give 0, so the outline search and the padded stamp can run past the
    // letters without checks of their own.
    float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : a[size_t(y) * w + x]; }
};

bool renderLine(TTF_Font* font, const std::string& line, Coverage& out) {
    // SDL_ttf does not render text of zero width, so an empty line becomes one transparent column
    // of the font's height and keeps its place in the block.
    if (line.empty()) {
        out.w = 1;
        out.h = TTF_FontHeight(font);
        out.a.assign(size_t(out.w) * out.h, 0.0f);
        return true;
    }
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return false;
    // The fixed format puts alpha in the top byte, which is the part read below.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.w = s->w;
    out.h = s->h;
    out.a.resize(size_t(out.w) * out.h);
    for (int y = 0; y < s->h; ++y) {
        // pitch counts bytes and may include padding, so the row is found on a byte pointer before
        // the cast.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) out.a[size_t(y) * out.w + x] = float((row[x] >> 24) & 0xff) / 255.0f;
    }
    SDL_FreeSurface(s);
    return true;
}

std::vector<std::string> splitLines(const std::string& text) {
    // Starts with one line, so empty text yields one empty line, and "a\n" yields two lines.
    std::vector<std::string> lines(1);
    for (char ch : text) {
        if (ch == '\n') lines.emplace_back();
        else lines.back() += ch;
    }
    return lines;
}

}  // namespace

void setTextFonts(const FontSources& f) { fonts() = f; }

bool drawText(Canvas& c, const std::string& utf8, float cx, float cy, const TextStyle& style, float maxWidth) {
    const bool cjk = hasNonAscii(utf8);
    float size = style.size;
    std::vector<Coverage> lines;
    // Shrinks until the widest line fits.
    for (int attempt = 0; attempt < 12; ++attempt) {
        TTF_Font* font = openFont(cjk, int(std::lround(size)));
        if (!font) return false;
        lines.clear();
        int widest = 0;
        for (const std::string& line : splitLines(utf8)) {
            Coverage cov;
            if (!renderLine(font, line, cov)) return false;
            widest = std::max(widest, cov.w);
            lines.push_back(std::move(cov));
        }
        if (maxWidth <= 0 || widest + 2 * style.outlineWidth <= maxWidth) break;
        size *= 0.9f;
    }
    const float lineHeight = size * style.lineGap;
    const float total = lineHeight * float(lines.size());
    const float pad = style.outlineWidth + 3;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Coverage& cov = lines[i];
        const float left = cx - float(cov.w) / 2;
        // Centres the line in its slot of the block. With two lines, size 40 and gap 1.15, a slot
        // is 46 high; for cy = 100 the slots start at 54 and 100, and a map 48 high begins at 53.
        const float top = cy - total / 2 + lineHeight * float(i) + (lineHeight - float(cov.h)) / 2;
        // The line as a stamp: shadow, outline (the coverage grown), then the gradient fill.
        Canvas stamp(cov.w + int(2 * pad), cov.h + int(2 * pad) + 3);
        // Wide enough to include each offset that can count: for width 3 the weight below is 1 up
        // to distance 2.5, 0.5 at 3 and 0 from 3.5, while reach is 4.
        const int reach = int(std::ceil(style.outlineWidth)) + 1;
        auto grown = [&](int x, int y) {
            float m = cov.at(x, y);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    float k = clamp01(style.outlineWidth + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
                    if (k > 0) m = std::max(m, cov.at(x + dx, y + dy) * k);
                }
            return m;
        };
        // Worked out once per stamp pixel because both the shadow and the edge read it, and a
        // single value at width 3 takes 81 samples.
        std::vector<float> outline(size_t(stamp.width()) * stamp.height(), 0.0f);
        for (int y = 0; y < stamp.height(); ++y)
            for (int x = 0; x < stamp.width(); ++x)
                outline[size_t(y) * stamp.width() + x] = style.outlineWidth > 0 ? grown(x - int(pad), y - int(pad)) : 0.0f;
        const float h = float(cov.h);
        stamp.wash([&](Vec2 p) {
            const int x = int(p.x), y = int(p.y);
            // The shadow is the outline read three rows higher, so it falls three pixels lower;
            // the stamp's three extra rows make room for it. The max keeps the top rows in range.
            const float shadow = style.shadow > 0 ? outline[size_t(std::max(0, y - 3)) * stamp.width() + x] : 0.0f;
            const float edge = outline[size_t(y) * stamp.width() + x];
            const float fill = cov.at(x - int(pad), y - int(pad));
            const float t = clamp01((float(y) - pad) / std::max(1.0f, h));
            Color out{0, 0, 0, 0};
            // Lays paint over what is there, with out holding colour already multiplied by alpha.
            // The calls below must therefore run from back to front.
            auto over = [&out](Color paint, float a) {
                a = clamp01(a) * paint.a;
                out.r = paint.r * a + out.r * (1 - a);
                out.g = paint.g * a + out.g * (1 - a);
                out.b = paint.b * a + out.b * (1 - a);
                out.a = a + out.a * (1 - a);
            };
            over(Color{0, 0, 0, 1}, shadow * style.shadow);
            over(style.outline, edge);
            over(mix(style.top, style.bottom, t), fill);
            // Nothing was painted here, and the division that turns the colour back to plain alpha
            // would be by 0.
            if (out.a <= 0) return Color{0, 0, 0, 0};
            return Color{out.r / out.a, out.g / out.a, out.b / out.a, out.a};
        });
        c.draw(stamp, left - pad, top - pad);
    }
    return true;
}

}  // namespace content
