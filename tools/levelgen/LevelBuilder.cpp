/*
 * Turns one level entry of a plan into a 9 by 9 board with goals and spawn seeds, and writes
 * levels and bosses as JSON text. buildLevel settles cells, goals and palette first, because the
 * obstacle layers and the candy filling draw on them. Stones are counted once the layers are down,
 * and open candies are then coloured in repeated tries, each checked by the match rules on a model
 * of the board. One random generator serves the patterns, ghost colours and filling in turn, so
 * changing the order of these steps can change the level a seed gives.
 */
#include "tools/levelgen/LevelBuilder.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "board/BoardModel.h"
#include "board/MatchRules.h"
#include "board/MoveSearch.h"

namespace levelgen {
namespace {

// The index is the colour number used in the cells; 0 means no colour, so the names begin at 1.
const char* kColourNames[] = {"", "green", "red", "blue", "purple", "yellow", "orange"};

// Empty parts are dropped: "a,,b" gives two parts and an empty text gives none, so callers check
// the size before they index.
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by))
        if (!part.empty()) out.push_back(part);
    return out;
}


// These two fills, plain candy and paper, are the ones the random filling may colour and makesRun
// is asked about.
bool isPieceCandy(const GenCell& c) { return c.fill == 1 || c.fill == 4; }

// Reads one grid word into a cell.
bool parseWord(std::string w, GenCell& c) {
    // The rope marks are stripped from both ends first, so the switch sees the bare word. "|c2_"
    // becomes "c2" with a left and a bottom rope: a candy of colour 2.
    c = GenCell{};
    if (!w.empty() && w.front() == '|') {
        c.ropeLeft = true;
        w.erase(0, 1);
    }
    if (!w.empty() && w.back() == '_') {
        c.ropeBottom = true;
        w.pop_back();
    }
    // A word of rope marks alone names no cell, and w[0] below needs at least one character.
    if (w.empty()) return false;
    // The colour must be the last character of the word. A dot leaves the choice to the filling in
    // buildLevel; otherwise it has to be a digit from 1 to 6.
    auto colourOf = [&](size_t at) -> bool {
        if (w.size() != at + 1) return false;
        if (w[at] == '.') {
            c.randomColor = true;
            return true;
        }
        c.color = w[at] - '0';
        return c.color >= 1 && c.color <= 6;
    };
    switch (w[0]) {
        case '#': c.fill = 0; return w.size() == 1 && !c.ropeLeft && !c.ropeBottom;
        case '.': c.fill = 1; c.randomColor = true; return w.size() == 1;
        case 'e': c.fill = 3; return w.size() == 1;
        case 'c': c.fill = 1; return colourOf(1);
        case 'C': c.fill = 1; c.shape = 1; return colourOf(1);
        case 'p': c.fill = 4; return colourOf(1);
        case 'P': c.fill = 4; c.shape = 1; return colourOf(1);
        case 'm': c.fill = 7; return w.size() == 1;
        // A ghost needs a written colour, because the filling skips this fill and "g." would stay
        // without one.
        case 'g': c.fill = 5; return colourOf(1) && !c.randomColor;
        case 's': {
            c.fill = 2;
            if (w.size() != 2 || w[1] < '1' || w[1] > '3') return false;
            // The digit is the number of hits, stored as a shape: 1 gives 6, 2 gives 7 and 3 gives
            // 0. The stones layer in buildLevel uses the same mapping, so change both together.
            c.shape = w[1] == '1' ? 6 : w[1] == '2' ? 7 : 0;
            return true;
        }
        case 'n': {
            c.fill = 6;
            if (w.size() != 2) return false;
            const std::string dirs = "^<v>";
            const size_t d = dirs.find(w[1]);
            if (d == std::string::npos) return false;
            // The position in dirs plus 2 is the stored direction: up 2, left 3, down 4, right 5.
            // The cannons layer has the same numbers.
            c.shape = 2 + static_cast<int>(d);
            return true;
        }
        default: return false;
    }
}

// Cells whose (ix, iy) make up one pattern word (no + or &), among the cells of the level;
// `taken` are cells a random pick leaves alone.
bool atomCells(const std::string& part, const GenGrid& g, std::mt19937& rng, const std::set<int>& taken, std::set<int>& picked,
               std::string& error) {
    // The bounds are tested before g is indexed, so callers may ask about positions off the board.
    auto exists = [&](int ix, int iy) { return ix >= 0 && ix < 9 && iy >= 0 && iy < 9 && g[iy][ix].fill != 0; };
    // A cell is on the edge when one of its four neighbours is not in the level, so cells around a
    // hole in the shape belong to "ring" as well as those on the outside.
    auto edge = [&](int ix, int iy) {
        for (int dir = 0; dir < 4; ++dir) {
            const InPos q = neighbourOf({ix, iy}, dir);
            if (!exists(q.ix, q.iy)) return true;
        }
        return false;
    };
    const size_t colon = part.find(':');
    const std::string name = part.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : part.substr(colon + 1);
    std::function<bool(int, int)> take;
    // The row and column tests below capture these by reference. That works because range() fills
    // them before take is called, and take does not outlive this function.
    int from = 0, to = 0;
    auto range = [&](const std::string& digits) {
        const size_t dash = digits.find('-');
        // A single number is a range of one: "3" sets both ends to 3, while "2-4" sets 2 and 4.
        if (dash == std::string::npos) return readWholeNumber(digits, from) && (to = from, true);
        return readWholeNumber(digits.substr(0, dash), from) && readWholeNumber(digits.substr(dash + 1), to);
    };
    // When range() cannot read the digits, take stays empty and the word ends up as an unknown
    // pattern. A reversed range such as rows4-2 is accepted but matches no cell.
    if (name.rfind("rows", 0) == 0 && range(name.substr(4))) take = [&](int, int iy) { return iy >= from && iy <= to; };
    else if (name.rfind("row", 0) == 0 && range(name.substr(3))) take = [&](int, int iy) { return iy >= from && iy <= to; };
    else if (name.rfind("cols", 0) == 0 && range(name.substr(4))) take = [&](int ix, int) { return ix >= from && ix <= to; };
    else if (name.rfind("col", 0) == 0 && range(name.substr(3))) take = [&](int ix, int) { return ix >= from && ix <= to; };
    else if (name == "ring") take = [&](int ix, int iy) { return edge(ix, iy); };
    else if (name == "inner") take = [&](int ix, int iy) { return !edge(ix, iy); };
    else if (name == "centre") take = [](int ix, int iy) { return ix >= 3 && ix <= 5 && iy >= 3 && iy <= 5; };
    else if (name == "corners") take = [](int ix, int iy) { return (ix <= 1 || ix >= 7) && (iy <= 1 || iy >= 7); };
    else if (name == "diag") take = [](int ix, int iy) { return ix == iy || ix == 8 - iy; };
    else if (name == "cross") take = [](int ix, int iy) { return ix == 4 || iy == 4; };
    else if (name == "checker") take = [](int ix, int iy) { return (ix + iy) % 2 == 0; };
    else if (name == "odd") take = [](int ix, int iy) { return (ix + iy) % 2 == 1; };
    else if (name == "sides") take = [](int ix, int) { return ix == 0 || ix == 8; };
    if (take) {
        // A cell is kept as ix + 9 * iy, so (4, 2) is 22, and 22 % 9 and 22 / 9 give it back.
        // Matching positions that are not in the level are passed over without an error.
        for (int iy = 0; iy < 9; ++iy)
            for (int ix = 0; ix < 9; ++ix)
                if (exists(ix, iy) && take(ix, iy)) picked.insert(ix + 9 * iy);
        return true;
    }
    if (name == "at") {
        // Unlike the named patterns, a listed cell must exist. "at:3,4/5,4" picks (3, 4) and (5,
        // 4), and one bad pair fails the whole pattern.
        for (const std::string& xy : split(arg, '/')) {
            const auto v = split(xy, ',');
            int ix = 0, iy = 0;
            if (v.size() != 2 || !readWholeNumber(v[0], ix) || !readWholeNumber(v[1], iy) || !exists(ix, iy)) {
                error = "pattern at: " + xy + " is not a cell of the level";
                return false;
            }
            picked.insert(ix + 9 * iy);
        }
        return true;
    }
    if (name == "random") {
        int n = 0;
        if (!readWholeNumber(arg, n) || n < 1) {
            error = "pattern random needs a count: random:6";
            return false;
        }
        // Candidates come from columns 0 to 4 and must still be plain candy, so cells that an
        // earlier layer turned into stones or ghosts are not drawn here.
        std::vector<int> free;
        for (int iy = 0; iy < 9; ++iy)
            for (int ix = 0; ix <= 4; ++ix)
                if (exists(ix, iy) && g[iy][ix].fill == 1 && !taken.count(ix + 9 * iy)) free.push_back(ix + 9 * iy);
        std::shuffle(free.begin(), free.end(), rng);
        int added = 0;
        for (int index : free) {
            if (added >= n) break;
            const int ix = index % 9, iy = index / 9;
            picked.insert(index);
            ++added;
            // Each pick brings its mirror image across column 4 while the count allows. For
            // random:3, a first pick at (1, 5) adds (7, 5), and the third cell then stays without
            // a mirror. Mirrors lie in columns 5 to 8, so they never repeat a candidate. With too
            // few candidates the pattern is simply smaller than asked.
            if (ix != 4 && added < n && exists(8 - ix, iy)) {
                picked.insert(8 - ix + 9 * iy);
                ++added;
            }
        }
        return true;
    }
    error = "unknown pattern " + part;
    return false;
}

// Cells of a pattern: words joined by + (either) and & (both).
bool patternCells(const std::string& text, const GenGrid& g, std::mt19937& rng, std::vector<InPos>& out, std::string& error) {
    // The set removes cells named by several terms and sorts them by index. That gives a fixed
    // order, which matters where the caller draws a random colour for each cell.
    std::set<int> all;
    // & binds tighter than +: "ring&rows0-2+centre" is the edge cells of rows 0 to 2, together
    // with the centre.
    for (const std::string& term : split(text, '+')) {
        std::set<int> cells;
        bool first = true;
        for (const std::string& atom : split(term, '&')) {
            std::set<int> some;
            if (!atomCells(atom, g, rng, {}, some, error)) return false;
            // The first word fills the set and later ones narrow it; intersecting from the empty
            // set would leave nothing.
            if (first) cells = some;
            else {
                std::set<int> both;
                for (int c : cells)
                    if (some.count(c)) both.insert(c);
                cells = both;
            }
            first = false;
        }
        all.insert(cells.begin(), cells.end());
    }
    for (int index : all) out.push_back({index % 9, index / 9});
    return true;
}

// Whether a candy of `color` and `fill` at (ix, iy) would stand in a run with the candies set so
// far (`set` marks them).
bool makesRun(const GenGrid& g, const std::array<std::array<bool, 9>, 9>& set, int ix, int iy, int fill, int color) {
    // Cells not yet marked in set are ignored, since their colour may be left from an earlier try.
    // A differing fill also ends a run, so paper does not join plain candy of its colour.
    auto same = [&](int x, int y) {
        return x >= 0 && x < 9 && y >= 0 && y < 9 && set[y][x] && g[y][x].fill == fill && g[y][x].color == color;
    };
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        int n = 1;
        // Both directions from the cell are counted, so a candy that closes a gap is caught: equal
        // neighbours at ix - 1 and ix + 1 make n = 3.
        for (int s : {1, -1})
            for (int k = 1; same(ix + s * k * dx, iy + s * k * dy); ++k) ++n;
        if (n >= 3) return true;
    }
    return false;
}

// Translates the grid for the match rules. It should see the grid after the filling, when the open
// candies have their colours.
BoardModel modelOf(const GenGrid& g) {
    BoardModel m;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            const GenCell& c = g[iy][ix];
            ModelCell& cell = m.at(ix, iy);
            cell.levelCell = c.fill != 0;
            cell.enabled = cell.levelCell;
            if (!cell.levelCell) continue;
            // A rope below the bottom row or left of the first column has no cell on its other
            // side and is left out, as in toJson.
            if (c.ropeBottom && iy > 0) cell.ropeBottom = 2;
            if (c.ropeLeft && ix > 0) cell.ropeLeft = 2;
            ModelPiece p;
            // A cell whose contents yield no piece stays in the level without one.
            if (!ModelPiece::forLevelCell(c.fill, c.shape, c.color, p)) continue;
            m.place({ix, iy}, p);
        }
    return m;
}

}  // namespace

// Returns 0 for an unknown name, which callers test as false.
int colourByName(const std::string& name) {
    for (int c = 1; c <= 6; ++c)
        if (name == kColourNames[c]) return c;
    return 0;
}

bool buildLevel(const PlanLevel& entry, const LevelPlan& plan, BuiltLevel& out, std::string& error) {
    // Clears what an earlier level left in out. After a failure out may be half filled, so use it
    // only when the result is true.
    out = BuiltLevel{};
    out.number = entry.number;
    // The seed defaults to the level number: level 3 gives 3 * 7919 + 17 = 23774. The standard
    // leaves the exact results of shuffle and the distributions to the library, so another
    // standard library may build another board from the same seed.
    std::mt19937 rng(static_cast<unsigned>(entry.getInt("seed", entry.number) * 7919 + 17));
    GenGrid& g = out.cells;

    // The cells: a grid, or a shape.
    if (!entry.grid.empty()) {
        // Text rows run from the top while iy counts up from the bottom, so row 0 of the text
        // fills iy 8. The grid must hold nine rows, as the index is not checked; a row with fewer
        // words leaves its remaining cells as they were.
        for (int r = 0; r < 9; ++r) {
            std::istringstream in(entry.grid[static_cast<size_t>(r)]);
            std::string w;
            for (int ix = 0; ix < 9 && in >> w; ++ix)
                if (!parseWord(w, g[8 - r][ix])) {
                    error = "grid word " + w + " is not a cell";
                    return false;
                }
        }
    } else {
        const std::string shape = entry.get("shape", "full");
        auto it = plan.shapes.find(shape);
        if (shape != "full" && it == plan.shapes.end()) {
            error = "no shape " + shape;
            return false;
        }
        for (int r = 0; r < 9; ++r)
            for (int ix = 0; ix < 9; ++ix)
                if (shape == "full" || it->second[static_cast<size_t>(r)][static_cast<size_t>(ix)] == 'x') {
                    GenCell& c = g[8 - r][ix];
                    c.fill = 1;
                    c.randomColor = true;
                }
    }

    // Goals, then the colours (goal colours first).
    for (const std::string& goal : split(entry.get("goals"), ',')) {
        const auto v = split(goal, ':');
        int n = 0;
        // "red:20" and "stones:4" need a count of at least 1; "stones:all" is the one form without
        // a number.
        if (v.size() != 2 || ((!readWholeNumber(v[1], n) || n < 1) && !(v[0] == "stones" && v[1] == "all"))) {
            error = "a goal is colour:count, stones:count or stones:all, not " + goal;
            return false;
        }
        if (v[0] == "stones" && v[1] == "all") {
            out.stoneGoal = -1;  // every stone of the board, counted below
        } else if (v[0] == "stones") {
            out.stoneGoal = n;
        } else if (const int c = colourByName(v[0])) {
            out.goals.emplace_back(c, n);
        } else {
            error = "unknown goal colour " + v[0];
            return false;
        }
    }
    std::vector<int> palette;
    const std::string colours = entry.get("colours", "5");
    int count = 0;
    // The value is either a number of colours or a list of names.
    if (readWholeNumber(colours, count)) {
        if (count < 3 || count > 6) {
            error = "colours is 3 to 6";
            return false;
        }
        // Goal colours go in first and are not cut, so four of them with colours=3 give a palette
        // of four.
        for (auto [c, n] : out.goals)
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
        const int order[] = {2, 3, 1, 5, 4, 6};
        for (int k = 0; static_cast<int>(palette.size()) < count && k < 6; ++k) {
            // The level number rotates the order, so neighbouring levels get different colours.
            // Level 3 starts at yellow: with a red goal and four colours the palette is red,
            // yellow, purple, orange.
            const int c = order[(k + entry.number) % 6];
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
        }
    } else {
        for (const std::string& name : split(colours, ',')) {
            const int c = colourByName(name);
            if (!c) {
                error = "unknown colour " + name;
                return false;
            }
            palette.push_back(c);
        }
    }
    // This can fail only for a written list, since a counted palette already contains the goal
    // colours.
    for (auto [c, n] : out.goals)
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) {
            error = std::string("goal colour ") + kColourNames[c] + " is not one of the level's colours";
            return false;
        }

    // Obstacle layers, in the order they are written (ice after the candies it freezes).
    const std::set<std::string> layers = {"empty", "stones", "cannons", "ghosts", "gems", "paper", "ice", "ropes"};
    for (const auto& [layer, value] : entry.keys) {
        // Keys such as moves or goals are not layers and are read elsewhere.
        if (!layers.count(layer)) continue;
        // "centre@2" splits into the pattern "centre" and the argument "2"; without an @ the
        // argument is empty.
        const size_t at = value.find('@');
        const std::string pattern = value.substr(0, at);
        const std::string arg = at == std::string::npos ? "" : value.substr(at + 1);
        std::vector<InPos> cells;
        if (!patternCells(pattern, g, rng, cells, error)) {
            error = layer + ": " + error;
            return false;
        }
        const std::string name = layer;
        for (InPos p : cells) {
            GenCell& c = g[p.iy][p.ix];
            if (name == "empty") {
                // Replacing the contents keeps the cell's ropes and clears randomColor, so the
                // filling leaves the cell alone. The other layers do the same, except that
                // uncoloured paper stays open. Where layers overlap, the later one wins.
                c = {3, 0, 0, c.ropeLeft, c.ropeBottom, false};
            } else if (name == "stones") {
                int hits = 3;
                if (!arg.empty() && (!readWholeNumber(arg, hits) || hits < 1 || hits > 3)) {
                    error = "stones@HITS takes 1 to 3";
                    return false;
                }
                c = {2, 0, hits == 1 ? 6 : hits == 2 ? 7 : 0, c.ropeLeft, c.ropeBottom, false};
            } else if (name == "cannons") {
                const std::map<std::string, int> dirs = {{"", 2}, {"up", 2}, {"left", 3}, {"down", 4}, {"right", 5}};
                if (!dirs.count(arg)) {
                    error = "cannons@up|left|down|right";
                    return false;
                }
                c = {6, 0, dirs.at(arg), c.ropeLeft, c.ropeBottom, false};
            } else if (name == "ghosts") {
                // Without an argument each ghost draws its own colour from the palette, which is
                // why the palette must be settled before the layers. A named colour draws nothing
                // from the generator.
                int colour = arg.empty() ? palette[std::uniform_int_distribution<size_t>(0, palette.size() - 1)(rng)] : colourByName(arg);
                if (!colour) {
                    error = "ghosts@COLOUR";
                    return false;
                }
                c = {5, colour, 0, c.ropeLeft, c.ropeBottom, false};
            } else if (name == "gems") {
                c = {7, 0, 0, c.ropeLeft, c.ropeBottom, false};
            } else if (name == "paper") {
                const int colour = arg.empty() ? 0 : colourByName(arg);
                if (!arg.empty() && !colour) {
                    error = "paper@COLOUR";
                    return false;
                }
                // Paper without a colour is marked random, so the filling colours it as it does
                // the candies.
                c = {4, colour, 0, c.ropeLeft, c.ropeBottom, colour == 0};
            } else if (name == "ice") {
                // Cells without a candy are skipped. A later paper layer on the same cell resets
                // the shape and so removes the ice.
                if (isPieceCandy(c)) c.shape = 1;
            } else if (name == "ropes") {
                if (arg != "" && arg != "h" && arg != "v" && arg != "hv") {
                    error = "ropes@h|v|hv";
                    return false;
                }
                // No argument means the same as h: a bottom rope. v gives a left rope and hv gives
                // both.
                if (arg != "v" && p.iy > 0) c.ropeBottom = true;
                if (arg.find('v') != std::string::npos && p.ix > 0) c.ropeLeft = true;
            }
        }
    }
    // Counting waits until the layers are done because a later one may replace a stone, and stones
    // written in the grid count too.
    int stones = 0;
    for (const auto& row : g)
        for (const GenCell& c : row) stones += c.fill == 2;
    if (out.stoneGoal < 0) out.stoneGoal = stones;
    if (out.stoneGoal > stones) {
        error = "the stone goal asks for " + std::to_string(out.stoneGoal) + " stones, the board has " + std::to_string(stones);
        return false;
    }

    // Candies: no run at the start, at least one swap that makes one.
    bool sound = false;
    // Each try recolours the open cells from scratch, as randomColor stays set on them. After 4000
    // failed tries the level is refused.
    for (int attempt = 0; attempt < 4000 && !sound; ++attempt) {
        std::array<std::array<bool, 9>, 9> set{};
        for (int iy = 0; iy < 9; ++iy)
            for (int ix = 0; ix < 9; ++ix) set[iy][ix] = isPieceCandy(g[iy][ix]) && !g[iy][ix].randomColor;
        for (int iy = 0; iy < 9; ++iy)
            for (int ix = 0; ix < 9; ++ix) {
                GenCell& c = g[iy][ix];
                if (!isPieceCandy(c) || !c.randomColor) continue;
                std::vector<int> options;
                for (int colour : palette)
                    if (!makesRun(g, set, ix, iy, c.fill, colour)) options.push_back(colour);
                // When each colour would make a run, any is taken so the cell is not left open,
                // and the check of the whole board judges the try.
                if (options.empty()) options = palette;
                c.color = options[std::uniform_int_distribution<size_t>(0, options.size() - 1)(rng)];
                set[iy][ix] = true;
            }
        const BoardModel m = modelOf(g);
        // makesRun looks at one open cell at a time. The finished board is checked for runs as a
        // whole, and a possible move can only be judged once the candies are all coloured.
        sound = rules::findCrashGroup(m).empty() && !rules::runMakingSwaps(m).empty();
    }
    if (!sound) {
        error = "no filling of the board without a run at the start and with a move";
        return false;
    }

    // Spawn seeds: the colours, then the extra falls.
    std::map<int, int> candyWeights;
    // Palette colours start with equal weights, which the falls entries may override.
    for (int c : palette) candyWeights[c] = 10;
    std::vector<GenSeed> extra;
    for (const std::string& f : split(entry.get("falls"), ',')) {
        const auto v = split(f, ':');
        const std::map<std::string, int> kinds = {{"candy", 1}, {"paper", 2}, {"ghost", 5}, {"gem", 7}};
        int weight = 0;
        // The weight is the last word in both forms, gem:weight and kind:colour:weight, so
        // v.back() serves for either. v.empty() comes first because v[0] needs a part.
        if (v.empty() || !kinds.count(v[0]) || !readWholeNumber(v.back(), weight) || weight < 1 ||
            v.size() != (v[0] == "gem" ? 2u : 3u)) {
            error = "a fall is kind:colour:weight (gem:weight), not " + f;
            return false;
        }
        // A gem entry names no colour; it is given 1, which passes the check below and is written
        // out with the seed.
        const int colour = v[0] == "gem" ? 1 : colourByName(v[1]);
        if (!colour) {
            error = "unknown colour in " + f;
            return false;
        }
        // A candy entry changes the weight of its colour, the last one winning, while other kinds
        // each add a seed. "candy:red:5" leaves red at 5 beside the usual 10 of the others.
        if (v[0] == "candy") candyWeights[colour] = weight;
        else extra.push_back({colour, kinds.at(v[0]), weight});
    }
    for (int c : palette) out.falls.push_back({c, 1, candyWeights[c]});
    // Colours named in falls but not in the palette follow here, so a candy absent from the
    // starting palette can still have a seed.
    for (const auto& [c, w] : candyWeights)
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) out.falls.push_back({c, 1, w});
    for (const GenSeed& s : extra) out.falls.push_back(s);
    if (out.falls.size() > 19) {
        error = "at most 19 spawn seeds";
        return false;
    }

    out.moves = entry.getInt("moves", 0);
    if (out.moves < 1) {
        error = "the level needs moves=N";
        return false;
    }
    out.boss = entry.getInt("boss", 0);
    out.bonus = entry.getInt("bonus", 1);
    out.effect = entry.getInt("effect", 1);
    // The target score is 100 a candy and 300 a stone: red:20, blue:15 and 4 stones give 2000 +
    // 1500 + 1200 = 4700.
    for (auto [c, n] : out.goals) out.destScore += 100 * n;
    out.destScore += 300 * out.stoneGoal;
    if (out.destScore == 0) out.destScore = 1000;
    if (out.goals.empty() && out.stoneGoal == 0) {
        error = "the level has no goal";
        return false;
    }
    return true;
}

std::string BuiltLevel::toJson() const {
    std::ostringstream s;
    s << "{\n  \"_DataRoot\": {\n"
      << "    \"level\": " << number << ",\n    \"destScore\": " << destScore << ",\n    \"moves\": " << moves
      << ",\n    \"bonus\": " << bonus << ",\n    \"effect\": " << effect << ",\n    \"boss\": " << boss << ",\n    \"maps\": [\n";
    bool first = true;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            const GenCell& c = cells[iy][ix];
            // Positions outside the level are not listed at all, whereas an empty cell of the
            // level is.
            if (c.fill == 0) continue;
            char line[200];
            // rope_vert carries the left rope and rope_hori the bottom one, as 0 or 1, and ropes
            // on the outer border are written as 0.
            std::snprintf(line, sizeof line,
                          "      {\"ix\": %d, \"iy\": %d, \"color\": %d, \"fill_type\": %d, \"shape_type\": %d, \"rope_vert\": %d, \"rope_hori\": %d}",
                          ix, iy, c.color, c.fill, c.shape, c.ropeLeft && ix > 0 ? 1 : 0, c.ropeBottom && iy > 0 ? 1 : 0);
            // The comma goes before each entry but the first, because skipped cells make it
            // unknown which entry will be the last.
            s << (first ? "" : ",\n") << line;
            first = false;
        }
    s << "\n    ],\n    \"dest_candys\": [\n";
    for (size_t i = 0; i < goals.size(); ++i)
        s << "      {\"color\": " << goals[i].first << ", \"num\": " << goals[i].second << "}" << (i + 1 < goals.size() ? ",\n" : "\n");
    // The first entry holds the stone goal, with any stones:all already replaced by the real
    // count; the second is a constant zero.
    s << "    ],\n    \"dest_blanks\": [\n      {\"color\": 0, \"num\": " << stoneGoal << "},\n      {\"color\": 0, \"num\": 0}\n    ],\n"
      << "    \"extra_falls\": [\n";
    for (size_t i = 0; i < falls.size(); ++i)
        s << "      {\"color\": " << falls[i].color << ", \"objType\": " << falls[i].kind << ", \"num\": " << falls[i].weight << "}"
          << (i + 1 < falls.size() ? ",\n" : "\n");
    s << "    ]\n  }\n}\n";
    return s.str();
}

std::string emptySheet() {
    // The entries are the quoted word "null", nine to a row, not the JSON value null.
    std::string row = "  [\"null\", \"null\", \"null\", \"null\", \"null\", \"null\", \"null\", \"null\", \"null\"]";
    return "[\n" + row + ",\n" + row + "\n]\n";
}

std::string bossJson(const PlanBoss& boss) {
    auto get = [&](const char* key, const std::string& fallback) {
        auto it = boss.keys.find(key);
        return it == boss.keys.end() ? fallback : it->second;
    };
    std::string name = get("name", "Red Pig");
    // A name written Red_Pig in the plan comes out as "Red Pig".
    std::replace(name.begin(), name.end(), '_', ' ');
    std::ostringstream s;
    // Numbers in the output are one above those of the plan, so boss 0 is written as 1. blood,
    // rating and strength go in without quotes, so their plan values must be numbers for the JSON
    // to be valid.
    s << "{\n  \"_DataRoot\": {\n    \"boss\": " << boss.number + 1 << ",\n    \"skills\": \"" << get("skills", "1")
      << "\",\n    \"name\": \"" << name << "\",\n    \"skins\": \"redpig\",\n    \"blood\": " << get("blood", "50")
      << ",\n    \"rating\": " << get("rating", "3") << ",\n    \"strength\": " << get("strength", "1")
      << ",\n    \"id\": " << boss.number + 1 << ",\n    \"var2\": 0,\n    \"var3\": 0,\n    \"var4\": 0\n  }\n}\n";
    return s.str();
}

}  // namespace levelgen
