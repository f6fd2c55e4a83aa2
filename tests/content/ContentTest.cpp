// The shipped content: every file the manifest names exists where the game looks for it,
// pictures decode at their stated size, bitmap fonts are complete, and the levels are sound.
#include <gtest/gtest.h>
#include <json/json.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where the build puts its output. Files kept by hand are under kAssets, and the tests look in one
// or the other depending on who makes the file.
const fs::path kContent = fs::path(TIVRA_BINARY_DIR) / "content";
const fs::path kAssets = fs::path(TIVRA_SOURCE_DIR) / "assets";

// One manifest line. Which fields are filled depends on kind; the others keep their empty or zero
// defaults.
struct Entry {
    std::string kind, path, style, glyphs, folder;
    int width = 0, height = 0, size = 0;
};

std::vector<Entry> manifest() {
    std::vector<Entry> out;
    // If the manifest cannot be opened the result is an empty list, not an error. Tests that loop
    // over it therefore count what they saw, so that they cannot pass on nothing.
    std::ifstream in(kAssets / "content-manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Cuts off a comment. Without a '#' find gives npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream w(line);
        Entry e;
        // Blank lines and lines with fewer than two words are skipped. A line such as "picture
        // a.png 64 32" gives kind, path, width 64 and height 32.
        if (!(w >> e.kind >> e.path)) {
            continue;
        }
        if (e.kind == "picture" || e.kind == "text" || e.kind == "sheet") {
            w >> e.width >> e.height;
        } else if (e.kind == "font") {
            w >> e.size >> e.style >> e.glyphs;
        } else if (e.kind == "list") {
            w >> e.folder;
        }
        out.push_back(e);
    }
    return out;
}

// A file that cannot be read gives an empty string, which callers have to check for.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Reads a PNG of whatever colour type into tightly packed RGBA, four bytes a pixel, top row first.
// On failure it returns false and leaves width and height as they were.
bool decode(const fs::path& p, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p.c_str())) {
        return false;
    }
    // Has to be set between the two read calls: libpng converts to this format, and PNG_IMAGE_SIZE
    // computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    return true;
}

// On a parse failure the result is a null value and error holds the reason, so callers test
// isObject or isArray before they use it.
Json::Value parseJson(const fs::path& p, std::string& error) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::istringstream in(readText(p));
    if (!Json::parseFromStream(b, in, &v, &error)) {
        return Json::Value();
    }
    return v;
}

// Value of "key=" in a BMFont line, -1 when absent.
int field(const std::string& line, const std::string& key) {
    // The leading space and the equals sign make the key match whole: x finds " x=" but not "
    // xoffset=". In "char id=65 x=2 y=0" the offset of key size plus 2 lands on the 2, and stoi
    // stops at the space after it.
    auto at = line.find(" " + key + "=");
    if (at == std::string::npos) {
        return -1;
    }
    return std::stoi(line.substr(at + key.size() + 2));
}

}  // namespace

TEST(Content, EveryPictureExistsAndDecodesAtItsSize) {
    int pictures = 0;
    for (const Entry& e : manifest()) {
        if (e.kind != "picture" && e.kind != "text") {
            continue;
        }
        ++pictures;
        Picture pic;
        ASSERT_TRUE(decode(kContent / e.path, pic)) << e.path;
        EXPECT_EQ(pic.width, e.width) << e.path;
        EXPECT_EQ(pic.height, e.height) << e.path;
        bool visible = false;
        // Starts at 3 and goes in steps of 4 to read just the alpha bytes, and stops at the first
        // pixel that is not fully transparent.
        for (size_t i = 3; i < pic.rgba.size() && !visible; i += 4) {
            visible = pic.rgba[i] > 0;
        }
        EXPECT_TRUE(visible) << e.path << " is fully transparent";
    }
    // Fails if the manifest was missing or held no pictures, when the loop above would have
    // checked nothing.
    EXPECT_GT(pictures, 0);
}

TEST(Content, BoardPicturesTheGameNamesAreListed) {
    std::set<std::string> listed;
    for (const Entry& e : manifest()) {
        listed.insert(e.path);
    }
    std::vector<std::string> named = {"images/candy/background1.png", "images/candy/background2.png",
                                      "images/candy/bian1.png", "images/candy/bian2.png", "images/candy/ice.png",
                                      "images/candy/candygem.png", "images/candy/rope1.png", "images/candy/rope2.png",
                                      "images/candy/eft_add_num.png", "images/candy/rainbow.png",
                                      "images/guangban.png", "images/chessStencial.png", "images/changzi.png",
                                      "images/candy/list.txt", "GUI/fonts/tangshu.fnt", "GUI/fonts/fontScore.fnt",
                                      "configMaps/PackageHeader.json"};
    // The names are built from the colour numbers 1 to 6, the same range the level test demands
    // for candies.
    for (int c = 1; c <= 6; ++c) {
        std::string n = std::to_string(c);
        named.push_back("images/candy/guo(" + n + ").png");
        named.push_back("images/candy/guo_hili(" + n + ").png");
        named.push_back("images/candy/guo(" + n + ")_cup.png");
        named.push_back("images/candy/tang(" + n + ").png");
        named.push_back("images/candy/tang_hili(" + n + ").png");
        named.push_back("GUI/fonts/fontScore" + n + ".fnt");
    }
    for (const auto& n : named) {
        EXPECT_TRUE(listed.count(n)) << n;
    }
}

TEST(Content, CandyColoursHaveDifferentShapes) {
    // Compare the opaque areas of the six candies: each pair must differ in a good part of
    // its outline, so a player who cannot tell the colours apart still can by shape.
    std::array<Picture, 6> candies;
    for (int c = 0; c < 6; ++c) {
        ASSERT_TRUE(decode(kContent / ("images/candy/guo(" + std::to_string(c + 1) + ").png"), candies[c]));
    }
    for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
            // Fatal, because the loop below uses one index for both pictures.
            ASSERT_EQ(candies[a].rgba.size(), candies[b].rgba.size());
            int both = 0, either = 0;
            for (size_t i = 3; i < candies[a].rgba.size(); i += 4) {
                // Alpha above 200 counts as opaque, which leaves soft edges and faint shadows out
                // of the shape.
                bool inA = candies[a].rgba[i] > 200, inB = candies[b].rgba[i] > 200;
                both += inA && inB;
                either += inA || inB;
            }
            // The shared area divided by the area covered by either candy: 1 for equal outlines,
            // smaller the more they differ. With 900 shared pixels out of 1000 covered the pair
            // fails, with 800 it passes.
            EXPECT_LT(double(both) / either, 0.88) << "colours " << a + 1 << " and " << b + 1 << " look alike";
        }
    }
}

TEST(Content, BitmapFontsAreCompleteAndFitTheirPage) {
    std::u32string chinese = U"关卡开始步数目标";
    int fonts = 0;
    for (const Entry& e : manifest()) {
        if (e.kind != "font") {
            continue;
        }
        ++fonts;
        std::ifstream in(kContent / e.path);
        ASSERT_TRUE(in) << e.path;
        std::string line, page;
        int scaleW = -1, scaleH = -1, count = -1, lineHeight = -1;
        // Glyph rectangles by character id as x, y, width, height. A repeated id overwrites the
        // earlier one, so the map ends up smaller than the stated count and the comparison below
        // fails.
        std::map<int, std::array<int, 4>> chars;
        while (std::getline(in, line)) {
            // The space after each word matters: it keeps "char " from matching the "chars " line
            // that carries the count.
            if (line.rfind("common ", 0) == 0) {
                scaleW = field(line, "scaleW");
                scaleH = field(line, "scaleH");
                lineHeight = field(line, "lineHeight");
            } else if (line.rfind("page ", 0) == 0) {
                // Takes the text between the quotes; 6 is the length of file=" with its opening
                // quote.
                auto q = line.find("file=\"");
                page = line.substr(q + 6, line.find('"', q + 6) - q - 6);
            } else if (line.rfind("chars ", 0) == 0) {
                count = field(line, "count");
            } else if (line.rfind("char ", 0) == 0) {
                chars[field(line, "id")] = {field(line, "x"), field(line, "y"), field(line, "width"), field(line, "height")};
            }
        }
        EXPECT_GT(lineHeight, 0) << e.path;
        EXPECT_EQ(count, int(chars.size())) << e.path;
        Picture pic;
        // The page name is relative to the folder of the font file, not to the content root.
        ASSERT_TRUE(decode(kContent / fs::path(e.path).parent_path() / page, pic)) << e.path << " page " << page;
        EXPECT_EQ(pic.width, scaleW) << e.path;
        EXPECT_EQ(pic.height, scaleH) << e.path;
        for (const auto& [id, r] : chars) {
            // The right and bottom edges may touch the border: a glyph at x = 500 with width 12
            // fits a page 512 wide.
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= scaleW && r[1] + r[3] <= scaleH) << e.path << " char " << id;
        }
        // The printable ASCII characters, 32 to 126.
        for (char32_t c = 32; c < 127; ++c) {
            EXPECT_TRUE(chars.count(int(c))) << e.path << " lacks ASCII " << int(c);
        }
        if (e.glyphs == "zh") {
            // A few characters are looked up by name; the size check after the loop guards against
            // a font that holds little more than these.
            for (char32_t c : chinese) {
                EXPECT_TRUE(chars.count(int(c))) << e.path << " lacks U+" << std::hex << int(c);
            }
            EXPECT_GT(chars.size(), 400u) << e.path;
        }
    }
    EXPECT_GT(fonts, 0);
}

TEST(Content, PictureSheetsFrameVisiblePartsOfTheirPicture) {
    int sheets = 0;
    for (const Entry& e : manifest()) {
        if (e.kind != "sheet") {
            continue;
        }
        ++sheets;
        const std::string plist = readText(kContent / e.path);
        ASSERT_FALSE(plist.empty()) << e.path;
        Picture pic;
        // A sheet has no picture entry of its own in the manifest. Its picture is expected beside
        // it under the same name, with .png in place of the extension.
        const fs::path picture = kContent / (e.path.substr(0, e.path.rfind('.')) + ".png");
        ASSERT_TRUE(decode(picture, pic)) << picture;
        EXPECT_EQ(pic.width, e.width);
        EXPECT_EQ(pic.height, e.height);
        std::set<std::string> names;
        size_t at = 0;
        // A plain text search over the keys instead of an XML parse. Each round moves on to the
        // closing tag, so the next search starts behind the key just read.
        while ((at = plist.find("<key>", at)) != std::string::npos) {
            const size_t end = plist.find("</key>", at);
            const std::string name = plist.substr(at + 5, end - at - 5);
            at = end;
            // Structural keys do not end in .png and are skipped; what remains are the frame
            // names.
            if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
            int x = 0, y = 0, w = 0, h = 0;
            // The first double brace after the name is taken as the rectangle of that frame:
            // "{{2,3},{40,50}}" gives x 2, y 3, width 40 and height 50.
            const size_t rect = plist.find("{{", at);
            ASSERT_EQ(std::sscanf(plist.c_str() + rect, "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4) << name;
            EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= pic.width && y + h <= pic.height) << name;
            int visible = 0;
            // The check above does not end the test, so the loops also stop at the picture's right
            // and bottom edges when a rectangle is too large.
            for (int py = y; py < y + h && py < pic.height; ++py)
                for (int px = x; px < x + w && px < pic.width; ++px) visible += pic.rgba[(size_t(py) * pic.width + px) * 4 + 3] > 0;
            // More than a tenth of the area has to show: a 40 by 50 frame needs over 200 visible
            // pixels.
            EXPECT_GT(visible, w * h / 10) << name << " is nearly empty";
            names.insert(name);
        }
        if (e.path == "GUI/lever/chooselayer_ele.plist") {
            for (const char* frame : {"choose_button.png", "choose_button_un.png", "choose_button_boss.png",
                                      "choose_button_un_boss.png", "level_star_1.png", "level_star_2.png", "level_star_3.png"}) {
                EXPECT_TRUE(names.count(frame)) << "the map names " << frame;
            }
        }
    }
    EXPECT_GT(sheets, 0);
}

// Every picture and font a layout or an animation names is made by the build or kept in assets.
TEST(Content, LayoutsAndAnimationsNameContentThatExists) {
    std::set<std::string> made;
    std::vector<std::string> layouts, animations;
    for (const Entry& e : manifest()) {
        made.insert(e.path);
        // Sheets and fonts bring a picture that has no manifest line, so its name is derived here.
        // Without this, layouts that use it would seem to name a missing file.
        if (e.kind == "sheet" || e.kind == "font") made.insert(e.path.substr(0, e.path.rfind('.')) + ".png");
        if (e.kind == "file" && e.path.rfind("GUI/", 0) == 0 && e.path.size() > 5 &&
            e.path.compare(e.path.size() - 5, 5, ".json") == 0) layouts.push_back(e.path);
        if (e.kind == "file" && e.path.find(".ExportJson") != std::string::npos) animations.push_back(e.path);
    }
    // A name counts as present if the manifest promises it or if the file is already there, in the
    // source assets or in the build output.
    auto exists = [&](const std::string& name) {
        return made.count(name) || fs::exists(kAssets / name) || fs::exists(kContent / name);
    };
    // A std::function and not a plain lambda, since it calls itself for the children of a widget.
    std::function<void(const Json::Value&, const std::string&)> walk = [&](const Json::Value& w, const std::string& file) {
        for (const char* key : {"image", "normal", "pressed", "disabled", "background", "cross", "backgroundSelected",
                                "backgroundImage", "fnt", "charMap"}) {
            // These keys are optional, so absent, empty and non-string values are passed over.
            if (w.isMember(key) && w[key].isString() && !w[key].asString().empty()) {
                EXPECT_TRUE(exists(w[key].asString())) << file << " names " << w[key].asString();
            }
        }
        // A widget without children yields a null value here, and looping over that does nothing,
        // which ends the recursion.
        for (const auto& child : w["children"]) walk(child, file);
    };
    ASSERT_FALSE(layouts.empty());
    for (const std::string& layout : layouts) {
        std::string error;
        const Json::Value doc = parseJson(kAssets / layout, error);
        ASSERT_TRUE(doc.isObject()) << layout << ": " << error;
        ASSERT_TRUE(doc["root"].isObject()) << layout;
        walk(doc["root"], layout);
    }
    for (const std::string& animation : animations) {
        std::string error;
        const Json::Value doc = parseJson(kAssets / animation, error);
        ASSERT_TRUE(doc.isObject()) << animation << ": " << error;
        const std::string folder = fs::path(animation).parent_path().string() + "/";
        for (const auto& armature : doc["armatures"])
            for (const auto& bone : armature["bones"])
                for (const auto& display : bone["displays"]) {
                    const std::string name = display.asString();
                    // A bare name is relative to the animation's folder, one with a slash to the
                    // content root: "x.png" in "GUI/a/b.ExportJson" becomes "GUI/a/x.png".
                    const std::string path = name.find('/') == std::string::npos ? folder + name : name;
                    EXPECT_TRUE(exists(path)) << animation << " shows " << path;
                }
    }
}

TEST(Content, PictureListsNameShortExistingFiles) {
    for (const Entry& e : manifest()) {
        if (e.kind != "list") {
            continue;
        }
        std::ifstream in(kContent / e.path);
        ASSERT_TRUE(in) << e.path;
        std::string line;
        int lines = 0;
        while (std::getline(in, line)) {
            ++lines;
            // The loader reads only the first 32 characters of a line.
            EXPECT_LE(line.size(), 32u) << line;
            // Folder and line are joined as they stand, so the folder in the manifest has to bring
            // its closing slash.
            EXPECT_TRUE(fs::exists(kContent / (e.folder + line))) << line;
        }
        EXPECT_GT(lines, 0) << e.path;
    }
}

// ---- Levels ---------------------------------------------------------------------------------

namespace {

// The raw codes of one board square. A fill of 0 is an empty square, 1 a candy and 2 is counted as
// a stone.
struct Cell {
    int fill = 0, shape = 0, color = 0;
};

using Grid = std::array<std::array<Cell, 9>, 9>;  // [iy][ix]

bool isCandy(const Cell& c) {
    return c.fill == 1;
}

// Whether a plain candy at (ix, iy) stands in a run of three or more of its colour.
bool inRun(const Grid& g, int ix, int iy) {
    // The centre counts as one, then the walk goes outwards both ways along the row and after that
    // along the column. With one colour at ix 3, 4 and 5, asking at 4 finds one neighbour on each
    // side and reaches 3. Row and column are counted apart, so two and two in a corner make no
    // run.
    const Cell& me = g[iy][ix];
    if (!isCandy(me)) {
        return false;
    }
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        int n = 1;
        for (int s : {1, -1}) {
            int x = ix + s * dx, y = iy + s * dy;
            // The bounds come first in the condition, because the grid must not be read outside
            // 0..8.
            while (x >= 0 && y >= 0 && x < 9 && y < 9 && isCandy(g[y][x]) && g[y][x].color == me.color) {
                ++n;
                x += s * dx;
                y += s * dy;
            }
        }
        if (n >= 3) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(Content, LevelsAreSoundAndPlayable) {
    std::string error;
    Json::Value header = parseJson(kAssets / "configMaps/PackageHeader.json", error);
    ASSERT_TRUE(header.isObject()) << error;
    // The number of map levels is read from the field named checksum; the files are then expected
    // to be numbered from 1 up to it without a gap.
    int count = header["_DataRoot"]["checksum"].asInt();
    ASSERT_GE(count, 10);
    // The map's levels, then the seven challenge levels.
    std::vector<std::pair<std::string, int>> files;
    for (int n = 1; n <= count; ++n) files.emplace_back("configMaps/Map_" + std::to_string(n) + ".json", n);
    // Numbering starts again at 1 in this folder, so the expected level number travels with each
    // path.
    for (int n = 1; n <= 7; ++n) files.emplace_back("configMapsCopy/Map_" + std::to_string(n) + ".json", n);
    for (const auto& [file, n] : files) {
        SCOPED_TRACE(file);
        Json::Value level = parseJson(kAssets / file, error);
        ASSERT_TRUE(level.isObject()) << error;
        const Json::Value& root = level["_DataRoot"];
        EXPECT_EQ(root["level"].asInt(), n);
        EXPECT_GT(root["moves"].asInt(), 0);
        EXPECT_GT(root["destScore"].asInt(), 0);
        // Zeroed first, so squares the file does not list count as empty.
        Grid g{};
        int cells = 0, stones = 0;
        for (const auto& m : root["maps"]) {
            int ix = m["ix"].asInt(), iy = m["iy"].asInt();
            // Fatal, because the two values index the grid in the next line.
            ASSERT_TRUE(ix >= 0 && ix < 9 && iy >= 0 && iy < 9);
            g[iy][ix] = {m["fill_type"].asInt(), m["shape_type"].asInt(), m["color"].asInt()};
            cells += g[iy][ix].fill != 0;
            stones += g[iy][ix].fill == 2;
            // Fills 1, 4 and 5 carry a colour and need one from 1 to 6; the colour of other fills
            // is not looked at.
            if (g[iy][ix].fill == 1 || g[iy][ix].fill == 4 || g[iy][ix].fill == 5) {
                EXPECT_TRUE(m["color"].asInt() >= 1 && m["color"].asInt() <= 6) << ix << "," << iy;
            }
        }
        EXPECT_GT(cells, 30);
        // Goals the player can reach: colours that fall, stones that exist.
        std::set<int> falling;
        for (const auto& f : root["extra_falls"]) {
            int kind = f["objType"].asInt();
            EXPECT_TRUE(kind == 1 || kind == 2 || kind == 5 || kind == 7);
            EXPECT_TRUE(f["color"].asInt() >= 1 && f["color"].asInt() <= 6);
            // A colour counts as falling only for kind 1 with a positive number. An entry with num
            // 0 is allowed but cannot serve a goal.
            if (kind == 1 && f["num"].asInt() > 0) {
                falling.insert(f["color"].asInt());
            }
        }
        EXPECT_FALSE(falling.empty());
        bool anyGoal = false;
        for (const auto& d : root["dest_candys"]) {
            if (d["num"].asInt() > 0) {
                anyGoal = true;
                // A goal colour has to be among those that fall, even if some candies of it lie on
                // the opening board.
                EXPECT_TRUE(falling.count(d["color"].asInt())) << "goal colour " << d["color"].asInt() << " never falls";
            }
        }
        ASSERT_EQ(root["dest_blanks"].size(), 2u);
        int stoneGoal = root["dest_blanks"][0]["num"].asInt();
        // The first entry of dest_blanks holds the stone goal. It may not ask for more stones than
        // the board has, and 0 means no such goal.
        EXPECT_LE(stoneGoal, stones);
        EXPECT_TRUE(anyGoal || stoneGoal > 0) << "no goal";
        // The board opens with no ready-made run and with at least one swap that makes one.
        bool move = false;
        for (int iy = 0; iy < 9; ++iy) {
            for (int ix = 0; ix < 9; ++ix) {
                EXPECT_FALSE(inRun(g, ix, iy)) << "run at the start through " << ix << "," << iy;
                // Looking at the neighbours with the higher index is enough: a swap works the same
                // both ways, so each pair of neighbours comes up once.
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    int x = ix + dx, y = iy + dy;
                    if (x > 8 || y > 8 || !isCandy(g[iy][ix]) || !isCandy(g[y][x]) || g[iy][ix].shape == 1 ||
                        g[y][x].shape == 1) {
                        continue;
                    }
                    // The swap is tried on a copy, so later pairs start from the opening board
                    // again.
                    Grid t = g;
                    std::swap(t[iy][ix], t[y][x]);
                    // Either of the two moved candies may complete a run, so both places are
                    // tested. One working swap anywhere is enough for the level.
                    move = move || inRun(t, ix, iy) || inRun(t, x, y);
                }
            }
        }
        EXPECT_TRUE(move) << "no opening move";
        // Its spawn sheet is an array of rows of known piece names.
        Json::Value sheet = parseJson(kAssets / ("config/config_Sheet" + std::to_string(n) + ".json"), error);
        // The sheet is found by number alone, so map level 3 and challenge level 3 are both
        // checked against config_Sheet3.json.
        ASSERT_TRUE(sheet.isArray()) << error;
        static const std::set<std::string> kinds = {"candy", "paper", "ghost", "gem"};
        static const std::set<std::string> colours = {"green", "red", "blue", "purple", "yellow", "orange"};
        for (const auto& row : sheet) {
            ASSERT_TRUE(row.isArray());
            for (const auto& spec : row) {
                std::string s = spec.asString();
                // These names stand alone without a colour. Other names are split at the first
                // underscore, so "candy_red" gives the kind candy and the colour red.
                if (s == "null" || s == "Null" || s.empty() || s == "gem") {
                    continue;
                }
                auto cut = s.find('_');
                ASSERT_NE(cut, std::string::npos) << s;
                EXPECT_TRUE(kinds.count(s.substr(0, cut))) << s;
                EXPECT_TRUE(colours.count(s.substr(cut + 1))) << s;
            }
        }
    }
}
