/*
 * Reads a level plan's text into a LevelPlan and writes new move limits back into such text. parse
 * splits the text into lines and lets the first word of each pick the entry; shapes and grids then
 * take the nine lines after them by moving the same line index on. The first error ends the
 * reading with its file and line. Callers look a level up in the filled plan and ask for its keys
 * by name. withMoves does not use the parsed plan: it edits the raw text line by line, so comments
 * and spacing survive.
 */
#include "tools/levelgen/LevelPlan.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

namespace levelgen {
namespace {

const std::set<std::string> kLevelKeys = {"shape", "colours", "goals",  "moves",   "target", "seed",  "boss",
                                          "bonus", "effect",  "falls",  "ice",     "stones", "ghosts", "cannons",
                                          "gems",  "paper",   "ropes",  "empty",   "note"};
// A kept level's map is not built from the plan, so keys that would lay out a board are refused on
// it.
const std::set<std::string> kKeepKeys = {"moves", "target", "note"};
const std::set<std::string> kBossKeys = {"name", "skills", "blood", "rating", "strength"};

// Cuts the comment and the blanks at the end, so a line with only a comment comes out empty. The
// carriage return goes too, which lets a plan with Windows line ends read the same. Blanks at the
// front stay.
std::string strip(const std::string& line) {
    const size_t hash = line.find('#');
    std::string s = hash == std::string::npos ? line : line.substr(0, hash);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

}  // namespace

bool readWholeNumber(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left from
    // before would make a good number fail.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // When there are no digits, strtol leaves end at the start of the text, so this test catches
    // "abc" as well as "12a", where it stops at the a. The int limits matter where long is wider
    // than int. On failure out keeps its old value.
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

std::string PlanLevel::get(const std::string& key, const std::string& fallback) const {
    // The first of several equal keys wins. The list keeps them all, because a layer key may be
    // written more than once and its order counts.
    for (const auto& [k, v] : keys)
        if (k == key) return v;
    return fallback;
}

int PlanLevel::getInt(const std::string& key, int fallback) const {
    int v = 0;
    // A missing key reads as an empty text, which readWholeNumber refuses, so a missing and a
    // malformed value both give the fallback.
    return readWholeNumber(get(key), v) ? v : fallback;
}

bool PlanLevel::has(const std::string& key) const {
    for (const auto& kv : keys)
        if (kv.first == key) return true;
    return false;
}

const PlanLevel* LevelPlan::level(int n) const {
    // Challenge levels count their numbers apart, so challenge 3 must not answer for level 3.
    for (const PlanLevel& l : levels)
        if (l.number == n && l.kind != PlanLevel::Kind::Challenge) return &l;
    return nullptr;
}

bool LevelPlan::parse(const std::string& text, const std::string& name, LevelPlan& out, std::string& error) {
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    auto fail = [&](size_t i, const std::string& why) {
        error = name + ":" + std::to_string(i + 1) + ": " + why;
        return false;
    };
    // The 9 lines after line i that are not empty or comments.
    auto block = [&](size_t& i, std::vector<std::string>& rows) {
        // Moves the caller's i along, so the main loop goes on after the block instead of reading
        // its rows as entries. It fails when the text ends before nine rows are found.
        while (rows.size() < 9 && i + 1 < lines.size()) {
            const std::string s = strip(lines[++i]);
            if (s.find_first_not_of(" \t") == std::string::npos) continue;
            rows.push_back(s.substr(s.find_first_not_of(" \t")));
        }
        return rows.size() == 9;
    };
    // The level a following grid belongs to. It points into out.levels, where push_back may move
    // the entries, so it has to be set again after each one.
    PlanLevel* last = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> w = words(strip(lines[i]));
        if (w.empty()) continue;
        const std::string& head = w[0];
        if (head == "count") {
            if (w.size() != 2 || !readWholeNumber(w[1], out.count) || out.count < 1) return fail(i, "count needs a number");
        } else if (head == "shape") {
            if (w.size() != 2) return fail(i, "shape needs a name");
            std::vector<std::string> rows;
            // block moves i, so the heading's line is kept for the error message.
            const size_t at = i;
            if (!block(i, rows)) return fail(at, "shape " + w[1] + " needs 9 rows");
            std::array<std::string, 9> shape;
            for (size_t r = 0; r < 9; ++r) {
                std::string row;
                // Spaces between the letters are allowed for easier drawing: "x x x . . . x x x"
                // reads as "xxx...xxx".
                for (char c : rows[r])
                    if (c != ' ') row += c;
                if (row.size() != 9 || row.find_first_not_of("x.") != std::string::npos)
                    return fail(at + r + 1, "a shape row is 9 of x (cell) and . (hole)");
                shape[r] = row;
            }
            out.shapes[w[1]] = shape;
        } else if (head == "boss") {
            PlanBoss b;
            b.line = static_cast<int>(i + 1);
            // Boss files count from 0, unlike levels, which start at 1.
            if (w.size() < 2 || !readWholeNumber(w[1], b.number) || b.number < 0) return fail(i, "boss needs its file number");
            for (size_t k = 2; k < w.size(); ++k) {
                const size_t eq = w[k].find('=');
                if (eq == std::string::npos || !kBossKeys.count(w[k].substr(0, eq)))
                    return fail(i, "unknown boss key " + w[k]);
                b.keys[w[k].substr(0, eq)] = w[k].substr(eq + 1);
            }
            if (out.bosses.count(b.number)) return fail(i, "boss " + w[1] + " twice");
            out.bosses[b.number] = b;
            // Without this a grid written after a boss would land on the level before it.
            last = nullptr;
        } else if (head == "level" || head == "challenge" || head == "keep") {
            PlanLevel l;
            l.kind = head == "level" ? PlanLevel::Kind::Level
                     : head == "challenge" ? PlanLevel::Kind::Challenge : PlanLevel::Kind::Keep;
            l.line = static_cast<int>(i + 1);
            if (w.size() < 2 || !readWholeNumber(w[1], l.number) || l.number < 1) return fail(i, head + " needs a number");
            const std::set<std::string>& allowed = l.kind == PlanLevel::Kind::Keep ? kKeepKeys : kLevelKeys;
            for (size_t k = 2; k < w.size(); ++k) {
                const size_t eq = w[k].find('=');
                if (eq == std::string::npos || eq == 0) return fail(i, "expected key=value, not " + w[k]);
                const std::string key = w[k].substr(0, eq);
                if (!allowed.count(key)) return fail(i, "unknown key " + key);
                l.keys.emplace_back(key, w[k].substr(eq + 1));
            }
            // Level and keep entries share one set of numbers, since both stand for the same map
            // file; challenges have their own. So "level 5" beside "keep 5" is an error, and
            // "level 5" beside "challenge 5" is not.
            for (const PlanLevel& other : out.levels)
                if (other.number == l.number && (other.kind == PlanLevel::Kind::Challenge) == (l.kind == PlanLevel::Kind::Challenge))
                    return fail(i, head + " " + w[1] + " is planned twice");
            out.levels.push_back(l);
            last = &out.levels.back();
        } else if (head == "grid") {
            if (!last || last->kind == PlanLevel::Kind::Keep) return fail(i, "a grid belongs after a level");
            const size_t at = i;
            if (!block(i, last->grid)) return fail(at, "a grid needs 9 rows");
            for (size_t r = 0; r < 9; ++r)
                if (words(last->grid[r]).size() != 9) return fail(at + r + 1, "a grid row needs 9 cell words");
        } else {
            return fail(i, "unknown entry " + head);
        }
    }
    // Checked after the loop because the count line may stand anywhere in the plan.
    if (out.count < 1) return fail(lines.size() - 1, "the plan has no count");
    // The package header says how many levels the game shows; a level beyond it would be
    // written and never reached.
    for (const PlanLevel& l : out.levels)
        if (l.kind != PlanLevel::Kind::Challenge && l.number > out.count)
            return fail(static_cast<size_t>(l.line - 1), "level " + std::to_string(l.number) + " is beyond count " +
                                                             std::to_string(out.count) + ": raise count to ship it");
    return true;
}

std::string withMoves(const std::string& text, const std::map<int, int>& movesByLevel) {
    std::istringstream in(text);
    std::ostringstream out;
    std::string line;
    // Challenge lines do not match, so their moves stay as written even when a level of the same
    // number gets a new limit.
    const std::regex entry(R"(^(\s*)(level|keep)\s+(\d+)\b)");
    const std::regex moves(R"(\bmoves=\d+)");
    bool first = true;
    while (std::getline(in, line)) {
        // The line break goes before each line but the first, so the last line gets one only if
        // the text ended with one (see the end).
        if (!first) out << '\n';
        first = false;
        std::smatch m;
        if (std::regex_search(line, m, entry)) {
            const auto it = movesByLevel.find(std::atoi(m[3].str().c_str()));
            if (it != movesByLevel.end()) {
                const std::string value = "moves=" + std::to_string(it->second);
                if (std::regex_search(line, moves)) {
                    line = std::regex_replace(line, moves, value);
                } else {
                    // The new key has to stand before the comment, or parse would cut it off with
                    // it. With a limit of 30, "keep 12 # by hand" becomes "keep 12 moves=30  # by
                    // hand".
                    const size_t hash = line.find('#');
                    std::string body = hash == std::string::npos ? line : line.substr(0, hash);
                    const std::string comment = hash == std::string::npos ? "" : line.substr(hash);
                    while (!body.empty() && body.back() == ' ') body.pop_back();
                    line = body + " " + value + (comment.empty() ? "" : "  " + comment);
                }
            }
        }
        out << line;
    }
    if (!text.empty() && text.back() == '\n') out << '\n';
    return out.str();
}

}  // namespace levelgen
