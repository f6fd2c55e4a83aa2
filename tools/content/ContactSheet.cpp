// A board mock-up built from the generated pictures, for looking at them together.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/content/FontBaker.h"
#include "tools/content/PaintKit.h"
#include "tools/content/Painters.h"

namespace content {

namespace {

// Loads finished picture and font files from one folder and composes them into a single canvas: a
// mocked-up 9 by 9 level at the top, then three rows of loose pictures and a few lines of sample
// text. contactSheet drives everything, and its small lambdas share the sheet, a cache of loaded
// pictures and, for the rows, a running x position. The board is built in passes, cell
// backgrounds, borders, pieces and then ropes, because later drawings cover earlier ones. The
// folder must already hold the pictures, since only the sky is painted from scratch.
constexpr int kCell = 70;
constexpr int kMargin = 40;

// One sample level: '.' hole, digits candies, letters other pieces.
//   1-6 candy, a-f paper candy, A-F frozen candy, S stone, s cracked stone, G ghost (eats
//   red), K cannon, * gem, P plus cell, R rainbow cell, X cross cell.
const char* kBoard[9] = {
    "..12341..",
    ".2345612.",
    "3456PS634",
    "45A1s2G23",
    "5612345*6",
    "6X3Bc1R12",
    "1234e6123",
    ".561234K.",
    "..45612..",
};

// The glyph's rectangle on the font page, then its offset from the pen and the distance the pen
// moves on afterwards.
struct FntChar {
    int x, y, w, h, xo, yo, adv;
};

// Draws UTF-8 `text` with a baked bitmap font, pen starting at (x, top).
void drawText(Canvas& sheet, const std::string& dir, const std::string& fnt, const std::string& text, float x, float top,
              float scale = 1.0f) {
    // If the file cannot be opened, the loop below reads nothing, the table stays empty and no
    // glyph is drawn.
    std::ifstream in(dir + "/" + fnt);
    std::map<char32_t, FntChar> chars;
    std::string line;
    while (std::getline(in, line)) {
        // The space in the prefix matters: it accepts the glyph lines but passes over a line that
        // begins with "chars".
        if (line.rfind("char ", 0) != 0) {
            continue;
        }
        unsigned id = 0;
        FntChar c{};
        std::sscanf(line.c_str(), "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d", &id, &c.x,
                    &c.y, &c.w, &c.h, &c.xo, &c.yo, &c.adv);
        chars[id] = c;
    }
    // The page picture must share the font file's base name, so tangshu.fnt leads to tangshu.png.
    // Cutting four characters relies on a three-letter extension, and every glyph is looked up on
    // this one page.
    std::string pagePath = fnt.substr(0, fnt.size() - 4) + ".png";
    Canvas page = Canvas::fromPng(dir + "/" + pagePath);
    std::vector<char32_t> cps;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            cps.push_back(b);
            ++i;
        } else {
            // Four bytes are enough for the longest UTF-8 sequence but may run into the next
            // character, so only the first code point is kept.
            auto rest = nonAsciiCodePoints(text.substr(i, 4));
            cps.push_back(rest.empty() ? U'?' : rest[0]);
            // The lead byte gives the length: 0xe5 lies between 0xe0 and 0xf0, so the index moves
            // on by three bytes.
            i += b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
        }
    }
    for (char32_t cp : cps) {
        auto it = chars.find(cp);
        // A character the font lacks leaves no gap, because the pen does not move for it.
        if (it == chars.end()) {
            continue;
        }
        const FntChar& c = it->second;
        if (c.w > 0) {
            // A canvas of exactly the glyph's size acts as a cutter: shifting the page by minus
            // the glyph's corner leaves only that glyph on it, ready to be scaled onto the sheet.
            Canvas glyph(c.w, c.h);
            glyph.draw(page, float(-c.x), float(-c.y));
            sheet.draw(glyph, x + c.xo * scale, top + c.yo * scale, scale);
        }
        x += c.adv * scale;
    }
}

}  // namespace

Canvas contactSheet(const std::string& dir) {
    const int boardW = 9 * kCell;
    // Three picture rows of 90 plus 150 for the text. With a board of 630 and two margins of 40,
    // the sheet comes to 710 by 1130.
    const int stripH = 3 * 90 + 150;
    Canvas sheet(boardW + 2 * kMargin, boardW + 2 * kMargin + stripH);
    // A soft evening sky behind the board.
    sheet.wash([&](Vec2 p) {
        float t = p.y / sheet.height();
        Color col = mix(rgb(255, 170, 200), rgb(120, 90, 200), t);
        float n = fbm(p.x * 0.01f, p.y * 0.01f, 3, 3);
        return scaled(col, 0.9f + 0.15f * n);
    });
    // Each picture is loaded once. A std::map does not move its entries when it grows, so the
    // references that pic returns stay valid while further pictures are loaded.
    std::map<std::string, Canvas> cache;
    auto pic = [&](const std::string& name) -> const Canvas& {
        auto it = cache.find(name);
        if (it == cache.end()) {
            it = cache.emplace(name, Canvas::fromPng(dir + "/" + name)).first;
        }
        return it->second;
    };
    // The strings run from the top row down while iy counts from the bottom, so iy 8 reads
    // kBoard[0].
    auto cellAt = [](int ix, int iy) { return kBoard[8 - iy][ix]; };
    auto enabled = [&](int ix, int iy) {
        // The range tests must come before cellAt, which would otherwise index outside the board.
        // Cells beyond the rim count as holes, which gives the outer cells their borders.
        return ix >= 0 && iy >= 0 && ix < 9 && iy < 9 && cellAt(ix, iy) != '.';
    };
    // Screen position of a cell's top-left corner (rows counted from the bottom).
    auto corner = [&](int ix, int iy) { return Vec2{float(kMargin + ix * kCell), float(kMargin + (8 - iy) * kCell)}; };
    auto centred = [&](const Canvas& c, Vec2 centre, float scale = 1.0f) {
        sheet.draw(c, centre.x - c.width() * scale * 0.5f, centre.y - c.height() * scale * 0.5f, scale);
    };
    for (int iy = 0; iy < 9; ++iy) {
        for (int ix = 0; ix < 9; ++ix) {
            if (!enabled(ix, iy)) {
                continue;
            }
            Vec2 c = corner(ix, iy);
            sheet.draw(pic((ix + iy) % 2 == 0 ? "images/candy/background1.png" : "images/candy/background2.png"), c.x, c.y);
        }
    }
    // Borders wait until all backgrounds are down, because each is centred on a cell edge and a
    // neighbouring background could cover half of it.
    for (int iy = 0; iy < 9; ++iy) {
        for (int ix = 0; ix < 9; ++ix) {
            if (!enabled(ix, iy)) {
                continue;
            }
            Vec2 c = corner(ix, iy);
            Vec2 mid{c.x + kCell * 0.5f, c.y + kCell * 0.5f};
            const Canvas& h = pic("images/candy/bian1.png");
            const Canvas& v = pic("images/candy/bian2.png");
            if (!enabled(ix, iy + 1)) centred(h, {mid.x, c.y});
            if (!enabled(ix, iy - 1)) centred(h, {mid.x, c.y + kCell});
            if (!enabled(ix - 1, iy)) centred(v, {c.x, mid.y});
            if (!enabled(ix + 1, iy)) centred(v, {c.x + kCell, mid.y});
        }
    }
    char name[96];
    for (int iy = 0; iy < 9; ++iy) {
        for (int ix = 0; ix < 9; ++ix) {
            char k = cellAt(ix, iy);
            if (k == '.') {
                continue;
            }
            Vec2 c = corner(ix, iy);
            Vec2 mid{c.x + kCell * 0.5f, c.y + kCell * 0.5f};
            if (k >= '1' && k <= '6') {
                std::snprintf(name, sizeof name, "images/candy/guo(%c).png", k);
                centred(pic(name), mid);
            } else if (k >= 'a' && k <= 'f') {
                // Letters map to picture numbers from 1, so 'c' gives tang(3).png.
                std::snprintf(name, sizeof name, "images/candy/tang(%d).png", k - 'a' + 1);
                centred(pic(name), mid);
            } else if (k >= 'A' && k <= 'F') {
                std::snprintf(name, sizeof name, "images/candy/guo(%d).png", k - 'A' + 1);
                centred(pic(name), mid);
                centred(pic("images/candy/ice.png"), mid);
            } else if (k == 'S') {
                centred(pic("armature/danke/danke_ok.png"), mid);
            } else if (k == 's') {
                centred(pic("armature/danke/danke_broken.png"), mid);
            } else if (k == 'G') {
                centred(pic("armature/bug/bug_2/bug_2.png"), {mid.x + 6, mid.y - 8});
            } else if (k == 'K') {
                centred(pic("armature/yuansu/tiaoliaoguan.png"), mid);
            } else if (k == '*') {
                centred(pic("images/candy/candygem.png"), mid);
            } else if (k == 'P') {
                centred(pic("images/candy/eft_add_num.png"), mid);
                centred(pic("images/candy/guo(3).png"), mid);
                centred(pic("armature/Jiahao_1/jiahao.png"), {mid.x + 20, mid.y - 20}, 0.6f);
            } else if (k == 'R') {
                // The small canvas crops the rainbow to one cell, showing the 70 by 70 part that
                // starts at (15, 15) of the picture.
                Canvas window(kCell, kCell);
                window.draw(pic("images/candy/rainbow.png"), -15, -15);
                centred(window, mid);
                centred(pic("images/candy/guo_hili(5).png"), mid);
            } else if (k == 'X') {
                centred(pic("images/candy/guo(4).png"), mid);
                centred(pic("armature/shizi_1/shizi.png"), mid, 0.9f);
            }
        }
    }
    // Ropes: a vertical one on the left edge of (3, 2) and a horizontal one under (5, 6).
    centred(pic("images/candy/rope1.png"), {corner(3, 2).x, corner(3, 2).y + kCell * 0.5f});
    centred(pic("images/candy/rope2.png"), {corner(4, 2).x, corner(4, 2).y + kCell * 0.5f});
    {
        const Canvas& r = pic("images/candy/rope1.png");
        // Width and height swap for a quarter turn clockwise: the left column of the result reads
        // the bottom of the upright rope, and the top row reads its left side.
        Canvas turnedRope(r.height(), r.width());
        turnedRope.wash([&](Vec2 p) {
            Color s = r.sample(p.y, r.height() - p.x);
            // Dividing by alpha turns a premultiplied sample back into a plain colour, and the
            // test avoids dividing by zero where the rope is clear.
            return s.a > 0 ? Color{s.r / s.a, s.g / s.a, s.b / s.a, s.a} : s;
        });
        Vec2 c = corner(5, 6);
        centred(turnedRope, {c.x + kCell * 0.5f, c.y + kCell});
        Vec2 c2 = corner(6, 6);
        centred(turnedRope, {c2.x + kCell * 0.5f, c2.y + kCell});
    }
    // The strip below: every look side by side.
    float y0 = kMargin * 2 + boardW;
    float x = kMargin * 0.5f;
    // Draws one picture at the shared x and moves x past it, so calls must follow the wanted
    // left-to-right order and x must be reset before each new row.
    auto strip = [&](const std::string& n, float row) {
        const Canvas& c = pic(n);
        // Shrinks to fit 80 by 80 but never enlarges. A 160 by 100 picture gets scale 0.5, becomes
        // 80 by 50 and sits 15 below the row's top.
        float s = std::min(1.0f, 80.0f / std::max(c.width(), c.height()));
        sheet.draw(c, x, y0 + row * 90 + (80 - c.height() * s) * 0.5f, s);
        x += c.width() * s + 6;
    };
    for (int color = 1; color <= 6; ++color) {
        std::snprintf(name, sizeof name, "images/candy/guo_hili(%d).png", color);
        strip(name, 0);
        std::snprintf(name, sizeof name, "images/candy/tang_hili(%d).png", color);
        strip(name, 0);
    }
    x = kMargin * 0.5f;
    for (int color = 1; color <= 6; ++color) {
        std::snprintf(name, sizeof name, "images/candy/guo(%d)_cup.png", color);
        strip(name, 1);
        std::snprintf(name, sizeof name, "armature/bug/bug_%d/bug_%d.png", color, color);
        strip(name, 1);
    }
    strip("armature/bug/bug_3/bug_3_yun.png", 1);
    x = kMargin * 0.5f;
    for (const char* n : {"armature/danke/danke_stand.png", "images/candy/game_cup.png", "images/candy/star_bonus.png",
                          "images/changzi.png", "images/guangban.png", "images/candy/rainbow.png",
                          "armature/tongse_1/tongse.png", "armature/jineng4/zengjia.png", "flash/spark.png"}) {
        strip(n, 2);
    }
    // The text starts below the three rows, at 710 + 270 = 980, which leaves 150 to the bottom of
    // the sheet.
    float ty = y0 + 3 * 90;
    drawText(sheet, dir, "GUI/fonts/tangshu.fnt", "x3 25/30 \xe5\x85\xb3\xe5\x8d\xa1 \xe5\xbc\x80\xe5\xa7\x8b\xe6\xb8\xb8\xe6\x88\x8f Level 12", 20, ty);
    drawText(sheet, dir, "GUI/fonts/tangshu2.fnt", "12/40 \xe7\x9b\xae\xe6\xa0\x87", 420, ty);
    drawText(sheet, dir, "GUI/fonts/fontScore.fnt", "Score 12345", 20, ty + 45);
    float sx = 330;
    // Each colour has its own score font, shown with the values 100 to 600 at steps of 62 across
    // the line.
    for (int color = 1; color <= 6; ++color) {
        std::snprintf(name, sizeof name, "GUI/fonts/fontScore%d.fnt", color);
        drawText(sheet, dir, name, std::to_string(color * 100), sx, ty + 45);
        sx += 62;
    }
    drawText(sheet, dir, "GUI/fonts/fontToolNum.fnt", "5", 20, ty + 100);
    drawText(sheet, dir, "GUI/fonts/fontLevelNum.fnt", "128", 60, ty + 100);
    drawText(sheet, dir, "GUI/fonts/fontStartGame.fnt", "x20", 140, ty + 100);
    drawText(sheet, dir, "GUI/fonts/fontLotteryResult.fnt", "*100", 240, ty + 100);
    drawText(sheet, dir, "GUI/fonts/fontShopCurrentGem.fnt", "*350", 380, ty + 100);
    return sheet;
}

}  // namespace content
