/*
 * Fills a canvas with a piece of text in one of four fixed looks. paintText tries font sizes
 * downwards, letting breakLines wrap the text with widthOf as its measure, and stops at the first
 * size whose lines fit. The letters then go into one coverage map as large as the picture. From
 * there the font is no longer needed: the button or pill body is painted first, then a rim grown
 * from the map, then the letters. No fonts are cached, so every size tried opens and closes its
 * own.
 */
#include "tools/content/TextPictures.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/content/LineBreak.h"
#include "tools/content/PaintKit.h"
#include "tools/content/Shapes.h"

namespace content {

namespace {

int widthOf(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return w;
}

bool hasNonAscii(const std::string& s) {
    // The cast is needed because plain char may be signed: the byte 0xE4 would otherwise be
    // negative and count as ASCII.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

// The gate for paintText, which has flags for three of these names and treats what is left as
// "words". A name added here without a branch there would be painted as "words".
bool isTextStyle(const std::string& style) {
    return style == "words" || style == "button" || style == "badge" || style == "title";
}

bool paintText(const FontSources& fonts, const std::string& style, const std::string& text, Canvas& out) {
    if (!isTextStyle(style)) {
        std::fprintf(stderr, "tivra-content: unknown text style %s\n", style.c_str());
        return false;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "tivra-content: SDL_ttf does not start: %s\n", TTF_GetError());
        return false;
    }
    const bool cjk = hasNonAscii(text);
    const std::string& fontFile = cjk ? fonts.cjk : fonts.latin;
    const bool button = style == "button";
    const bool badge = style == "badge";
    const bool title = style == "title";
    // Buttons and badges keep a fifth of the height free, at least 8 pixels: a height of 100 gives
    // 20, a height of 30 gives 8.
    const int pad = button || badge ? std::max(8, out.height() / 5) : title ? 8 : 4;
    const int largest = title ? 72 : 34;
    const int maxWidth = out.width() - 2 * pad, maxHeight = out.height() - 2 * pad;
    // Going down one pixel at a time makes the first size that fits the largest one.
    for (int size = largest; size >= 12; --size) {
        TTF_Font* font = TTF_OpenFont(fontFile.c_str(), size);
        if (!font) {
            std::fprintf(stderr, "tivra-content: cannot open font %s: %s\n", fontFile.c_str(), TTF_GetError());
            return false;
        }
        std::vector<std::string> lines;
        const int lineHeight = TTF_FontLineSkip(font);
        // A size fails when the text cannot be broken to the width or the stacked lines are too
        // tall: three lines of 40 need 120. The font is closed before the next size is tried.
        if (!breakLines(text, cjk, maxWidth, [font](const std::string& t) { return widthOf(font, t); }, lines) || lineHeight * static_cast<int>(lines.size()) > maxHeight) {
            TTF_CloseFont(font);
            continue;
        }
        // The letters' coverage, line by line, centred.
        std::vector<float> alpha(static_cast<size_t>(out.width()) * out.height(), 0.0f);
        // Centres the whole block by line skip, the same measure the fit was tested with.
        const int top = (out.height() - lineHeight * static_cast<int>(lines.size())) / 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            // An empty line has nothing to render but keeps its height, because positions come
            // from i.
            if (lines[i].empty()) continue;
            SDL_Surface* raw = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
            SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            if (raw) SDL_FreeSurface(raw);
            if (!s) continue;
            const int left = (out.width() - s->w) / 2, y0 = top + static_cast<int>(i) * lineHeight;
            for (int y = 0; y < s->h; ++y) {
                const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x) {
                    const int px = left + x, py = y0 + y;
                    // The fit uses the padded area and the line skip, while a rendered surface can
                    // be taller than that, so pixels outside the picture are dropped before the
                    // write.
                    if (px < 0 || py < 0 || px >= out.width() || py >= out.height()) continue;
                    alpha[static_cast<size_t>(py) * out.width() + px] = ((row[x] >> 24) & 0xff) / 255.0f;
                }
            }
            SDL_FreeSurface(s);
        }
        // All letters are in alpha now, so the font can go before the painting starts.
        TTF_CloseFont(font);
        const int w = out.width(), h = out.height();
        // Gives 0 outside the picture, which the rim search relies on near the borders.
        auto at = [&alpha, w, h](int x, int y) {
            return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : alpha[static_cast<size_t>(y) * w + x];
        };
        if (button) {
            const float bw = static_cast<float>(w), bh = static_cast<float>(h);
            // The body stops 3 pixels short of the sides and 4 short of top and bottom. A button
            // of 200 by 60 gets half sizes 97 and 26 and a corner radius of 19.2.
            Sdf body = [bw, bh](Vec2 p) { return sdBox({p.x - bw / 2, p.y - bh / 2}, bw / 2 - 3, bh / 2 - 4, bh * 0.32f); };
            GlossStyle st;
            st.size = bh * 0.5f;
            st.outline = 2.5f;
            st.shadow = 0.3f;
            st.gloss = 0.55f;
            glossyBody(out, body, rgb(96, 200, 70), rgb(26, 90, 20), st);
        } else if (badge) {
            // A violet pill, for notices over the board and stamps.
            const float bw = static_cast<float>(w), bh = static_cast<float>(h);
            // The corner radius grows with the height up to 40 pixels, reached at a height of
            // about 95.
            Sdf body = [bw, bh](Vec2 p) { return sdBox({p.x - bw / 2, p.y - bh / 2}, bw / 2 - 4, bh / 2 - 5, std::min(bh * 0.42f, 40.0f)); };
            GlossStyle st;
            st.size = bh * 0.5f;
            st.outline = 3.0f;
            st.shadow = 0.35f;
            st.gloss = 0.45f;
            glossyBody(out, body, rgb(186, 84, 214), rgb(70, 18, 96), st);
        }
        // The three styles with a dark rim; "words" instead gets dark ink and a pale rim at 0.7
        // strength.
        const bool light = button || badge || title;
        const Color ink = title ? rgb(255, 236, 120) : light ? rgb(255, 255, 255) : rgb(98, 46, 20);
        const Color edge = button ? rgb(30, 90, 20) : light ? rgb(80, 20, 96) : rgb(255, 250, 235);
        const int reach = title ? 4 : 2;
        // A soft rim around the letters, then the letters.
        out.wash([&](Vec2 p) {
            const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            float rim = 0;
            // Takes the strongest coverage within a near-round disc. For reach 2 the limit is 5,
            // which admits the offset (1, 2) and leaves out the corners (2, 2).
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (dx * dx + dy * dy <= reach * reach + 1) rim = std::max(rim, at(x + dx, y + dy));
            return withAlpha(edge, rim * (light ? 1.0f : 0.7f));
        });
        // A second pass, so that letters cover the rim of their neighbours as well as their own.
        out.wash([&](Vec2 p) { return withAlpha(ink, at(static_cast<int>(p.x), static_cast<int>(p.y))); });
        return true;
    }
    // Reached when even 12 pixels was too large; the canvas has not been touched by then.
    std::fprintf(stderr, "tivra-content: \"%s\" does not fit %d by %d\n", text.c_str(), out.width(), out.height());
    return false;
}

}  // namespace content
