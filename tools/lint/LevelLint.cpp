/*
 * Checks level files and the boss, spawn sheet and lesson files that go with them, and returns
 * what it finds as a list. lintAll takes the level count from the package header and passes each
 * level through lintLevel to lintFile, which does most of the work. There the JSON becomes a plain
 * Level, and modelOf turns that into a BoardModel so that the game's own match, move and refill
 * rules can judge it. A file that is no level, or a board without cells, ends the check early;
 * other findings add up, so one run shows several.
 */
#include "tools/lint/LevelLint.h"

#include <json/json.h>
#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "board/BoardModel.h"
#include "board/FallRules.h"
#include "board/MatchRules.h"
#include "board/MoveSearch.h"

namespace fs = std::filesystem;

namespace lint {
namespace {

// Goal units (or blood) and stone hits a move can bring on average. Goal candies count their
// number (up to 9), so a good run of cascades brings many; the most demanding shipped level
// asks for about 10 units and 1.2 stone hits a move, and the bot wins it half the time.
constexpr int kUnitsPerMove = 20;
constexpr int kStoneHitsPerMove = 3;

// Gives a null value on failure, with the reason in error, so callers test for the object or array
// they expect before using the result.
Json::Value readJson(const fs::path& p, std::string& error) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return Json::Value();
    }
    Json::Value v;
    Json::CharReaderBuilder b;
    if (!Json::parseFromStream(b, in, &v, &error)) return Json::Value();
    return v;
}

struct Level {
    struct Cell {
        int fill = 0, color = 0, shape = 0, ropeVert = 0, ropeHori = 0;
    };
    Cell cells[9][9];  // [iy][ix]
    int number = 0, moves = 0, boss = 0;
    std::vector<std::pair<int, int>> goals;  // colour, count
    int stoneGoal = 0;
    struct Seed {
        int color = 0, kind = 0, weight = 0;
    };
    std::vector<Seed> seeds;
    // Takes coordinates off the board too, so callers can ask about a neighbour or a computed cell
    // without checking the range first.
    bool exists(int ix, int iy) const { return ix >= 0 && ix < 9 && iy >= 0 && iy < 9 && cells[iy][ix].fill != 0; }
};

// Fails only when the _DataRoot object is not there. Absent fields read as 0 and absent lists as
// empty, and lintFile then reports what that leaves out, such as a level without moves or cells.
bool readLevel(const Json::Value& doc, Level& l) {
    if (!doc.isObject() || !doc["_DataRoot"].isObject()) return false;
    const Json::Value& r = doc["_DataRoot"];
    l.number = r["level"].asInt();
    l.moves = r["moves"].asInt();
    l.boss = r["boss"].asInt();
    for (const Json::Value& m : r["maps"]) {
        const int ix = m["ix"].asInt(), iy = m["iy"].asInt();
        // An entry off the 9 by 9 board is dropped, since it would write outside the array.
        if (ix < 0 || ix > 8 || iy < 0 || iy > 8) continue;
        l.cells[iy][ix] = {m["fill_type"].asInt(), m["color"].asInt(), m["shape_type"].asInt(), m["rope_vert"].asInt(),
                           m["rope_hori"].asInt()};
    }
    int slot = 0;
    for (const Json::Value& d : r["dest_candys"]) {
        // The slot counts before the entry is judged, so an unused row takes up one of the six
        // places: a goal in the seventh row is ignored even if the rows before it are empty.
        if (slot++ >= 6) break;
        // Keeping only colours 1 to 6 here is what lets lintFile use a goal's colour as an index
        // into its colour names.
        if (d["num"].asInt() > 0 && d["color"].asInt() >= 1 && d["color"].asInt() <= 6) l.goals.emplace_back(d["color"].asInt(), d["num"].asInt());
    }
    if (r["dest_blanks"].isArray() && !r["dest_blanks"].empty()) l.stoneGoal = std::max(0, r["dest_blanks"][0]["num"].asInt());
    slot = 0;
    for (const Json::Value& f : r["extra_falls"]) {
        if (slot++ >= 19) break;
        l.seeds.push_back({f["color"].asInt(), f["objType"].asInt(), f["num"].asInt()});
    }
    return true;
}

// The board of a level as it starts, or (with `bare`) with only its cells, ropes and cannons.
BoardModel modelOf(const Level& l, bool bare, bool ropes) {
    BoardModel m;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            const Level::Cell& c = l.cells[iy][ix];
            ModelCell& cell = m.at(ix, iy);
            cell.levelCell = c.fill != 0;
            // Holes are neither level cells nor enabled, which keeps them out of the list of cells
            // that stay empty.
            cell.enabled = cell.levelCell;
            if (!cell.levelCell) continue;
            // A rope on the bottom edge of row 0, or on the left edge of column 0 below, lies on
            // the board's border with no cell beyond it, so it is left out.
            if (ropes && c.ropeHori > 0 && iy > 0) cell.ropeBottom = 2;
            if (ropes && c.ropeVert > 0 && ix > 0) cell.ropeLeft = 2;
            ModelPiece p;
            if (!ModelPiece::forLevelCell(c.fill, c.shape, c.color, p)) continue;
            // Cannons stay on the bare board. Everything else is taken off, so that the refill
            // shows which cells falling pieces can get to at all.
            if (bare && c.fill != 6) continue;
            m.place({ix, iy}, p);
        }
    return m;
}

// The cells an empty board's refill leaves empty.
std::set<int> unreachable(const Level& l, bool ropes) {
    BoardModel m = modelOf(l, true, ropes);
    int colour = 0;
    // Only whether a cell fills matters here, not with what, so the candies just go through
    // colours 1 to 5 in turn.
    rules::refill(m, [&](int) { return ModelPiece::candy(1 + (colour++ % 5)); });
    std::set<int> out;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix)
            if (m.at(ix, iy).enabled && !m.piece({ix, iy}).exists()) out.insert(ix + 9 * iy);
    return out;
}

const std::set<std::string> kKindWords = {"candy", "paper", "ghost", "gem"};
const std::set<std::string> kColourWords = {"green", "red", "blue", "purple", "yellow", "orange"};

// The selectors and holes of a lesson script: (classname, name, touchtype, touchaction, x, y, w, h)
// and boxes.
struct LessonElem {
    std::string classname, name, touchtype, touchaction;
    double x = 0, y = 0, w = 0, h = 0;
    std::vector<std::pair<int, int>> boxes;
};

bool readLesson(const fs::path& p, std::vector<LessonElem>& out, bool& toolLesson) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(p.c_str()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) return false;
    // Gives an empty text for a null parent, an absent child or a child without text. An elem
    // without an option therefore reads as having no touch type, and a missing number becomes 0
    // through atof.
    auto text = [](const tinyxml2::XMLElement* e, const char* name) -> std::string {
        const tinyxml2::XMLElement* c = e ? e->FirstChildElement(name) : nullptr;
        return c && c->GetText() ? c->GetText() : "";
    };
    const tinyxml2::XMLElement* root = doc.RootElement();
    toolLesson = text(root, "type") == "tool";
    for (auto* step = root->FirstChildElement("step"); step; step = step->NextSiblingElement("step"))
        for (auto* elem = step->FirstChildElement("elem"); elem; elem = elem->NextSiblingElement("elem")) {
            LessonElem e;
            e.classname = text(elem, "classname");
            e.name = text(elem, "name");
            e.x = std::atof(text(elem, "x").c_str());
            e.y = std::atof(text(elem, "y").c_str());
            e.w = std::atof(text(elem, "width").c_str());
            e.h = std::atof(text(elem, "height").c_str());
            const tinyxml2::XMLElement* option = elem->FirstChildElement("option");
            e.touchtype = text(option, "touchtype");
            e.touchaction = text(option, "touchaction");
            // An elem without an option or a clipboxs list simply keeps no boxes.
            if (const tinyxml2::XMLElement* boxes = option ? option->FirstChildElement("clipboxs") : nullptr)
                for (auto* box = boxes->FirstChildElement("box"); box; box = box->NextSiblingElement("box"))
                    e.boxes.emplace_back(std::atoi(text(box, "ix").c_str()), std::atoi(text(box, "iy").c_str()));
            out.push_back(e);
        }
    return true;
}

}  // namespace

std::string LintFinding::line() const {
    // Findings about a whole file carry -1,-1, and the cell is then left out of the line.
    if (ix < 0) return file + ": " + text;
    return file + ": cell " + std::to_string(ix) + "," + std::to_string(iy) + ": " + text;
}

int LevelLint::levelCount() const {
    std::string error;
    const Json::Value header = readJson(fs::path(root_) / "configMaps/PackageHeader.json", error);
    // 0 stands for a header that does not read, which lintAll reports as a missing level count.
    return header.isObject() ? header["_DataRoot"]["checksum"].asInt() : 0;
}

std::vector<LintFinding> LevelLint::lintLevel(int n, bool challenge) const {
    const fs::path p = fs::path(root_) / (challenge ? "configMapsCopy" : "configMaps") / ("Map_" + std::to_string(n) + ".json");
    std::vector<LintFinding> out = lintFile(p.string(), challenge);
    std::string error;
    const Json::Value doc = readJson(p, error);
    // A challenge file may carry another number than its name, because that number picks the spawn
    // sheet it shares with an ordinary level.
    if (doc.isObject() && doc["_DataRoot"]["level"].asInt() != n && !challenge)
        out.push_back({p.string(), -1, -1, "its level number is " + std::to_string(doc["_DataRoot"]["level"].asInt()) + ", its name says " + std::to_string(n)});
    return out;
}

std::vector<LintFinding> LevelLint::lintFile(const std::string& path, bool challenge) const {
    std::vector<LintFinding> out;
    auto find = [&](int ix, int iy, const std::string& text) { out.push_back({path, ix, iy, text}); };
    std::string error;
    const Json::Value doc = readJson(path, error);
    Level l;
    if (!readLevel(doc, l)) {
        find(-1, -1, "is not a level file" + (error.empty() ? "" : ": " + error));
        return out;
    }
    const fs::path root(root_);
    const char* colourNames[] = {"", "green", "red", "blue", "purple", "yellow", "orange"};

    // The board itself.
    int cells = 0, stones = 0, stoneHits = 0;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            const Level::Cell& c = l.cells[iy][ix];
            if (c.fill == 0) continue;
            ++cells;
            if (c.fill == 2) {
                ++stones;
                // Stones with shape 6 take one hit and those with shape 7 two; other shapes count
                // as three. One of each makes 6 hits.
                stoneHits += c.shape == 6 ? 1 : c.shape == 7 ? 2 : 3;
            }
            // Checked only for the fills that need a colour; stones, cannons, gems and empty cells
            // may have any number there.
            if ((c.fill == 1 || c.fill == 4 || c.fill == 5) && (c.color < 1 || c.color > 6))
                find(ix, iy, "a piece without a colour (1 to 6)");
        }
    if (cells == 0) {
        find(-1, -1, "has no cell");
        // Without cells the later checks would only repeat this in other words.
        return out;
    }
    if (l.moves < 1) find(-1, -1, "has no move limit");
    // The full starting board with its ropes, on which both the standing runs and the possible
    // swaps are judged.
    const BoardModel start = modelOf(l, false, true);
    for (InPos p : rules::findCrashGroup(start)) find(p.ix, p.iy, "stands in a run at the start");
    if (rules::runMakingSwaps(start).empty()) find(-1, -1, "no swap makes a run at the start");

    // Spawn seeds and goals.
    std::set<int> falling;  // colours that candies (or paper candies, which merge into candies) bring
    int seedCount = 0;
    for (size_t k = 0; k < l.seeds.size(); ++k) {
        const Level::Seed& s = l.seeds[k];
        // Seeds without weight never count, so a list holding nothing else is treated like an
        // empty one below.
        if (s.weight <= 0) continue;
        ++seedCount;
        if (s.kind != 1 && s.kind != 2 && s.kind != 5 && s.kind != 7)
            find(-1, -1, "spawn seed " + std::to_string(k + 1) + " has the unknown kind " + std::to_string(s.kind));
        else if (s.kind != 7 && (s.color < 1 || s.color > 6))
            find(-1, -1, "spawn seed " + std::to_string(k + 1) + " has no colour (1 to 6)");
        else if (s.kind == 1 || s.kind == 2)
            falling.insert(s.color);
    }
    // With no weighted seed, the colours of the candies and paper candies on the board stand in
    // for the falling ones.
    if (seedCount == 0)
        for (int iy = 0; iy < 9; ++iy)
            for (int ix = 0; ix < 9; ++ix)
                if (l.cells[iy][ix].fill == 1 || l.cells[iy][ix].fill == 4) falling.insert(l.cells[iy][ix].color);
    if (falling.empty()) find(-1, -1, "no spawn seed brings a candy");
    int units = 0;
    for (auto [colour, count] : l.goals) {
        units += count;
        if (!falling.count(colour))
            find(-1, -1, std::string("the ") + colourNames[colour] + " goal can never be filled: no spawn seed brings " + colourNames[colour] + " candies");
    }
    if (l.boss > 0 && l.goals.empty() && l.stoneGoal == 0) find(-1, -1, "a boss level whose goals name nothing that can hit the boss");
    if (l.boss == 0 && l.goals.empty() && l.stoneGoal == 0) find(-1, -1, "has no goal");
    // A boss level is let off this limit and the two effort limits after it; its blood is held
    // against the moves further down instead.
    if (l.boss == 0 && l.stoneGoal > stones)
        find(-1, -1, "the stone goal asks for " + std::to_string(l.stoneGoal) + " stones and the board has " + std::to_string(stones));
    // With 30 moves, 600 goal candies still pass and 601 are reported. The sum runs over all the
    // colours together.
    if (l.moves > 0 && l.boss == 0 && units > kUnitsPerMove * l.moves)
        find(-1, -1, std::to_string(units) + " goal candies in " + std::to_string(l.moves) + " moves: more than " +
                         std::to_string(kUnitsPerMove) + " a move");
    if (l.moves > 0 && l.boss == 0 && l.stoneGoal > 0 && stoneHits > kStoneHitsPerMove * l.moves)
        find(-1, -1, std::to_string(stoneHits) + " stone hits in " + std::to_string(l.moves) + " moves: more than " +
                         std::to_string(kStoneHitsPerMove) + " a move");

    // Reach.
    const std::set<int> bare = unreachable(l, false);
    for (int index : bare) find(index % 9, index / 9, "no piece can reach this cell");
    for (int index : unreachable(l, true))
        if (!bare.count(index)) find(index % 9, index / 9, "the ropes wall this cell off from the pieces that fall in");

    // The boss.
    if (l.boss > 0) {
        // At least 1, so that Boss_0 is still looked for when the header gives no count.
        const int levels = std::max(levelCount(), 1);
        std::vector<int> files;
        for (int j = 0; j < levels; ++j)
            if (fs::is_regular_file(root / ("configBoss/Boss_" + std::to_string(j) + ".json"))) files.push_back(j);
        if (static_cast<int>(files.size()) < l.boss) {
            find(-1, -1, "fights boss " + std::to_string(l.boss) + " and only " + std::to_string(files.size()) + " boss files are read");
        } else {
            // The boss number is a place in the list of files that exist, counted from 1, not a
            // file number. With Boss_0, Boss_2 and Boss_5 there, boss 2 means Boss_2 and boss 3
            // means Boss_5. Adding or removing a file with a lower number therefore changes which
            // boss a level fights.
            const fs::path bossFile = root / ("configBoss/Boss_" + std::to_string(files[static_cast<size_t>(l.boss - 1)]) + ".json");
            const Json::Value boss = readJson(bossFile, error);
            if (!boss.isObject() || boss["_DataRoot"]["blood"].asInt() < 1)
                find(-1, -1, bossFile.string() + " does not read or has no blood");
            else if (l.moves > 0 && boss["_DataRoot"]["blood"].asInt() > kUnitsPerMove * l.moves)
                find(-1, -1, "the boss's blood " + std::to_string(boss["_DataRoot"]["blood"].asInt()) + " in " + std::to_string(l.moves) +
                                 " moves: more than " + std::to_string(kUnitsPerMove) + " a move");
        }
    }

    // The spawn sheet.
    const fs::path sheet = root / ("config/config_Sheet" + std::to_string(l.number) + ".json");
    if (fs::exists(sheet)) {
        const Json::Value rows = readJson(sheet, error);
        if (!rows.isArray()) {
            find(-1, -1, sheet.string() + " is not a spawn sheet: " + error);
        } else {
            for (Json::ArrayIndex r = 0; r < rows.size(); ++r) {
                if (!rows[r].isArray()) {
                    find(-1, -1, sheet.string() + ": row " + std::to_string(r) + " is not a list");
                    continue;
                }
                for (Json::ArrayIndex c = 0; c < rows[r].size(); ++c) {
                    // An entry that is not a string becomes "?", which is no known kind and so
                    // ends up among the unknown words.
                    const std::string spec = rows[r][c].isString() ? rows[r][c].asString() : "?";
                    if (spec.empty() || spec == "null" || spec == "Null" || spec == "gem") continue;
                    // A word splits at its first underscore: "candy_red" is the kind candy and the
                    // colour red. "candy" alone fails for want of a colour, and "gem_red" because
                    // a gem takes none.
                    const size_t cut = spec.find('_');
                    const std::string kind = spec.substr(0, cut), colour = cut == std::string::npos ? "" : spec.substr(cut + 1);
                    if (!kKindWords.count(kind) || (kind != "gem" && !kColourWords.count(colour)) || (kind == "gem" && !colour.empty()))
                        find(-1, -1, sheet.string() + ": row " + std::to_string(r) + ", column " + std::to_string(c) + ": unknown spawn word \"" + spec + "\"");
                }
            }
        }
    } else {
        find(-1, -1, "its spawn sheet " + sheet.string() + " is missing");
    }

    // The lesson.
    if (!challenge) {
        fs::path lesson = root / ("config/teach_" + std::to_string(l.number) + ".xml");
        std::vector<LessonElem> elems;
        bool tool = false;
        // A booster lesson hands over to its _free script, so that one is checked in its place.
        // The elements already read have to be cleared, or the two scripts would be mixed.
        if (fs::exists(lesson) && readLesson(lesson, elems, tool) && tool) {
            lesson = root / ("config/teach_" + std::to_string(l.number) + "_free.xml");
            elems.clear();
            if (!readLesson(lesson, elems, tool)) find(-1, -1, "its booster lesson " + lesson.string() + " does not read");
        }
        for (const LessonElem& e : elems) {
            // These findings are pushed directly because find would put the level file's name on
            // them instead of the lesson's.
            for (auto [ix, iy] : e.boxes)
                if (!l.exists(ix, iy)) out.push_back({lesson.string(), ix, iy, "the lesson opens a hole in the veil over a hole of the board"});
            // Only selectors that point at a candy to slide or at a booster's target are tied to a
            // cell; other elements may stand anywhere on the screen.
            if (e.classname != "selector" || (e.touchtype != "slide" && e.name != "trigger_tool")) continue;
            const double cx = e.x + e.w / 2, cy = e.y + e.h / 2;
            // The middle of the selector decides the cell, on squares of 70 that start at 3.5
            // across and 140 up. At x 200, y 300 with size 70 by 70 the middle is 235, 335, which
            // gives 3.3 and 2.8, so cell 3,2. floor is needed because a plain cast rounds towards
            // zero and would move a point just left of the board into column 0.
            const int ix = static_cast<int>(std::floor((cx - 3.5) / 70)), iy = static_cast<int>(std::floor((cy - 140) / 70));
            if (!l.exists(ix, iy)) {
                out.push_back({lesson.string(), ix, iy, "the lesson's " + (e.name.empty() ? e.touchtype : e.name) + " points at a hole or off the board"});
                continue;
            }
            if (e.touchtype == "slide") {
                const int dx = e.touchaction == "left" ? -1 : e.touchaction == "right" ? 1 : 0;
                // Rows count from the bottom, so "top" adds one. "buttom" is the spelling compared
                // with here, and any other word leaves dx and dy at 0, which tests the candy's own
                // cell again and finds nothing.
                const int dy = e.touchaction == "top" ? 1 : e.touchaction == "buttom" ? -1 : 0;
                if (!l.exists(ix + dx, iy + dy)) out.push_back({lesson.string(), ix, iy, "the lesson slides this candy into a hole or off the board"});
            }
        }
    }
    return out;
}

std::vector<LintFinding> LevelLint::lintAll() const {
    std::vector<LintFinding> out;
    const int count = levelCount();
    if (count < 1) out.push_back({(fs::path(root_) / "configMaps/PackageHeader.json").string(), -1, -1, "no level count"});
    // A level in the count whose map is missing is a finding, since lintFile then cannot read it.
    for (int n = 1; n <= count; ++n)
        for (LintFinding& f : lintLevel(n)) out.push_back(std::move(f));
    for (int n = 1; n <= 7; ++n) {
        const fs::path p = fs::path(root_) / "configMapsCopy" / ("Map_" + std::to_string(n) + ".json");
        // Challenge maps are optional: a number from 1 to 7 without a file is passed over.
        if (!fs::exists(p)) continue;
        for (LintFinding& f : lintLevel(n, true)) out.push_back(std::move(f));
    }
    return out;
}

}  // namespace lint
