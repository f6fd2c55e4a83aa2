#include "tools/content/FontBaker.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/content/Canvas.h"
#include "tools/content/Manifest.h"
#include "tools/content/PaintKit.h"

namespace content {

namespace {

struct Style {
    Color top, bottom, outline;
};

const std::map<std::string, Style>& styles() {
    static const std::map<std::string, Style> table = [] {
        std::map<std::string, Style> t;
        t["gold"] = {rgb(255, 252, 210), rgb(255, 168, 18), rgb(110, 44, 0)};
        t["blue"] = {rgb(255, 255, 255), rgb(160, 214, 255), rgb(18, 46, 118)};
        t["white"] = {rgb(255, 255, 255), rgb(236, 226, 240), rgb(122, 36, 84)};
        t["purple"] = {rgb(255, 255, 255), rgb(226, 196, 255), rgb(86, 26, 140)};
        t["red"] = {rgb(255, 250, 170), rgb(255, 196, 40), rgb(170, 20, 30)};
        t["green"] = {rgb(240, 255, 220), rgb(120, 230, 70), rgb(20, 80, 16)};
        for (int c = 1; c <= 6; ++c) {
            t["score" + std::to_string(c)] = {candyLight(c), candyColor(c), candyDark(c)};
        }
        return t;
    }();
    return table;
}

struct Glyph {
    char32_t id = 0;
    int w = 0, h = 0;              // picture size, padding included
    int xoffset = 0, yoffset = 0;  // from the pen position and the line top
    int xadvance = 0;
    int x = 0, y = 0;              // place on the page
    std::vector<float> alpha;      // coverage of the plain glyph, w by h
};

// The glyph's coverage as rendered by SDL_ttf, cropped; false for an empty glyph.
bool renderGlyph(TTF_Font* font, char32_t ch, int pad, int lineShift, Glyph& g) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, Uint32(ch), &minx, &maxx, &miny, &maxy, &advance) != 0) {
        return false;
    }
    g.xadvance = advance;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, Uint32(ch), SDL_Color{255, 255, 255, 255});
    if (!raw) {
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        return false;
    }
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    auto alphaAt = [s](int x, int y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        return int((row[x] >> 24) & 0xff);
    };
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            if (alphaAt(x, y) > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        SDL_FreeSurface(s);
        return false;
    }
    int cw = x1 - x0 + 1, ch2 = y1 - y0 + 1;
    g.w = cw + 2 * pad;
    g.h = ch2 + 2 * pad;
    g.alpha.assign(size_t(g.w) * g.h, 0.0f);
    for (int y = 0; y < ch2; ++y) {
        for (int x = 0; x < cw; ++x) {
            g.alpha[size_t(y + pad) * g.w + x + pad] = alphaAt(x0 + x, y0 + y) / 255.0f;
        }
    }
    g.xoffset = x0 + std::min(0, minx) - pad;
    g.yoffset = y0 + lineShift - pad;
    SDL_FreeSurface(s);
    return true;
}

// Draws one styled glyph onto the page at its place.
void styleGlyph(const Glyph& g, const Style& st, float outline, float shadow, int lineHeight, Canvas& page) {
    auto a = [&g](int x, int y) {
        if (x < 0 || y < 0 || x >= g.w || y >= g.h) {
            return 0.0f;
        }
        return g.alpha[size_t(y) * g.w + x];
    };
    // The outline is the glyph grown by `outline` pixels, with a soft edge.
    std::vector<float> grownMask(size_t(g.w) * g.h, 0.0f);
    int reach = int(std::ceil(outline)) + 1;
    struct Tap {
        int dx, dy;
        float k;
    };
    std::vector<Tap> taps;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            float k = clamp01(outline + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
            if (k > 0) {
                taps.push_back({dx, dy, k});
            }
        }
    }
    // Each covered pixel spreads its coverage over the disc around it.
    for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
            float v = g.alpha[size_t(y) * g.w + x];
            if (v <= 0) {
                continue;
            }
            for (const Tap& t : taps) {
                int qx = x + t.dx, qy = y + t.dy;
                if (qx < 0 || qy < 0 || qx >= g.w || qy >= g.h) {
                    continue;
                }
                float& m = grownMask[size_t(qy) * g.w + qx];
                m = std::max(m, v * t.k);
            }
        }
    }
    Canvas cell(g.w, g.h);
    int sh = int(std::lround(shadow));
    cell.wash([&](Vec2 p) {
        int x = int(p.x), y = int(p.y);
        float v = (x >= 0 && y - sh >= 0 && y - sh < g.h) ? grownMask[size_t(y - sh) * g.w + x] : 0.0f;
        return Color{0.05f, 0.02f, 0.1f, 0.45f * v};
    });
    cell.wash([&](Vec2 p) {
        int x = int(p.x), y = int(p.y);
        return withAlpha(st.outline, grownMask[size_t(y) * g.w + x]);
    });
    cell.wash([&](Vec2 p) {
        int x = int(p.x), y = int(p.y);
        float t = clamp01((g.yoffset + p.y) / float(lineHeight));
        Color col = mix(st.top, st.bottom, smoothstep(0.3f, 0.85f, t));
        // A thin gloss line across the upper half.
        col = mix(col, Color{1, 1, 1, 1}, 0.35f * std::exp(-std::pow((t - 0.32f) / 0.06f, 2.0f)));
        return withAlpha(col, a(x, y));
    });
    page.draw(cell, float(g.x), float(g.y));
}

}  // namespace

bool isFontStyle(const std::string& style) {
    return styles().count(style) > 0;
}

std::vector<char32_t> nonAsciiCodePoints(const std::string& s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c >= 0xf0 && c < 0xf8 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        if (c < 0x80 || extra == 0 || c >= 0xf8) {
            ++i;  // ASCII, or a stray byte
            continue;
        }
        char32_t cp = c & (0x3f >> extra);
        bool ok = i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cont = static_cast<unsigned char>(s[i + k]);
            ok = (cont >> 6) == 2;
            cp = (cp << 6) | (cont & 0x3f);
        }
        if (ok) {
            out.push_back(cp);
        }
        i += ok ? extra + 1 : 1;
    }
    return out;
}

bool bakeFont(const FontSources& fonts, const std::string& outDir, const std::string& fntPath, int pixelSize,
              const std::string& styleName, const std::vector<char32_t>& codePoints) {
    auto styleIt = styles().find(styleName);
    if (styleIt == styles().end()) {
        std::fprintf(stderr, "tivra-content: %s: unknown font style '%s'\n", fntPath.c_str(), styleName.c_str());
        return false;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "tivra-content: TTF_Init failed: %s\n", TTF_GetError());
        return false;
    }
    TTF_Font* latin = TTF_OpenFont(fonts.latin.c_str(), pixelSize);
    TTF_Font* cjk = TTF_OpenFontIndex(fonts.cjk.c_str(), pixelSize, 0);
    if (!latin || !cjk) {
        std::fprintf(stderr, "tivra-content: cannot open %s or %s: %s\n", fonts.latin.c_str(), fonts.cjk.c_str(), TTF_GetError());
        if (latin) TTF_CloseFont(latin);
        if (cjk) TTF_CloseFont(cjk);
        return false;
    }
    TTF_SetFontHinting(latin, TTF_HINTING_LIGHT);
    TTF_SetFontHinting(cjk, TTF_HINTING_LIGHT);
    const float outline = std::max(2.0f, pixelSize * 0.09f);
    const float shadow = std::max(1.0f, pixelSize * 0.06f);
    const int pad = int(std::ceil(outline + shadow)) + 1;
    const int base = std::max(TTF_FontAscent(latin), TTF_FontAscent(cjk));
    const int lineHeight = base + std::max(-TTF_FontDescent(latin), -TTF_FontDescent(cjk)) + int(outline);

    std::vector<Glyph> glyphs;
    for (char32_t cp : codePoints) {
        TTF_Font* f = (cp < 0x80 && TTF_GlyphIsProvided32(latin, Uint32(cp))) ? latin : cjk;
        if (!TTF_GlyphIsProvided32(f, Uint32(cp))) {
            continue;
        }
        Glyph g;
        g.id = cp;
        if (!renderGlyph(f, cp, pad, base - TTF_FontAscent(f), g)) {
            // Blank glyphs (the space) keep their advance and no picture.
            int minx, maxx, miny, maxy, adv = 0;
            TTF_GlyphMetrics32(f, Uint32(cp), &minx, &maxx, &miny, &maxy, &adv);
            g.w = g.h = 0;
            g.xadvance = adv;
        }
        g.xadvance += int(outline);
        glyphs.push_back(std::move(g));
    }
    TTF_CloseFont(latin);
    TTF_CloseFont(cjk);

    // Shelf packing, tallest first, so the page stays small and the layout is always the same.
    std::vector<Glyph*> order;
    for (auto& g : glyphs) {
        order.push_back(&g);
    }
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) {
        return a->h != b->h ? a->h > b->h : a->id < b->id;
    });
    long area = 0;
    for (auto* g : order) {
        area += long(g->w + 1) * (g->h + 1);
    }
    int pageW = 256;
    while (long(pageW) * pageW < area * 5 / 4 && pageW < 4096) {
        pageW *= 2;
    }
    int x = 0, y = 0, shelf = 0;
    for (auto* g : order) {
        if (g->w == 0) {
            continue;
        }
        if (x + g->w > pageW) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->w + 1;
        shelf = std::max(shelf, g->h);
    }
    // As tall as the shelves need (rounded to 16 rows): a page is drawn with clamped edges and no
    // mipmaps, so it needs no power-of-two height, and the large Chinese pages stay a third smaller.
    const int pageH = std::max(16, (y + shelf + 15) / 16 * 16);
    Canvas page(pageW, pageH);
    for (auto* g : order) {
        if (g->w > 0) {
            styleGlyph(*g, styleIt->second, outline, shadow, lineHeight, page);
        }
    }
    std::string pagePath = fontPagePath(fntPath);
    if (!page.savePng(outDir + "/" + pagePath)) {
        return false;
    }

    std::string face = std::filesystem::path(fntPath).stem().string();
    std::string pageFile = std::filesystem::path(pagePath).filename().string();
    std::string text;
    char line[512];
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=1,1 outline=%d\n",
                  face.c_str(), pixelSize, int(outline));
    text += line;
    std::snprintf(line, sizeof line,
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
                  "greenChnl=0 blueChnl=0\n",
                  lineHeight, base, pageW, pageH);
    text += line;
    std::snprintf(line, sizeof line, "page id=0 file=\"%s\"\n", pageFile.c_str());
    text += line;
    std::snprintf(line, sizeof line, "chars count=%zu\n", glyphs.size());
    text += line;
    for (const auto& g : glyphs) {
        std::snprintf(line, sizeof line,
                      "char id=%-6u x=%-5d y=%-5d width=%-4d height=%-4d xoffset=%-4d yoffset=%-4d xadvance=%-4d "
                      "page=0  chnl=15\n",
                      unsigned(g.id), g.x, g.y, g.w, g.h, g.w ? g.xoffset : 0, g.w ? g.yoffset : 0, g.xadvance);
        text += line;
    }
    text += "kernings count=0\n";
    std::string full = outDir + "/" + fntPath;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    std::string tmp = full + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "tivra-content: cannot write %s\n", full.c_str());
            return false;
        }
    }
    std::filesystem::rename(tmp, full, ec);
    return !ec;
}

}  // namespace content
