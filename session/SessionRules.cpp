/*
 * Turns pieces into points and a score into stars. For stars, LevelScoreTable reads the CSV at the
 * first request and keeps the raw cells, parseStarThresholds turns one cell into three numbers,
 * and starsFor compares the score with them. An unreadable cell travels on as an empty optional,
 * which makes starsFor use the goal total instead.
 */
#include "session/SessionRules.h"

#include <cctype>
#include <cstdlib>

#include "board/BoardTypes.h"
#include "engine/Log.h"
#include "player/CSVParser.h"

// ---- Points ---------------------------------------------------------------------------------

int breakPoints(int kind) {
    switch (kind) {
        case KIND_CANDY:
        case KIND_PAPER_CANDY:
        case KIND_STONE: return 100;
        case KIND_GHOST: return 150;
        default: return 0;
    }
}

// A goal candy numbered 5 gives 500. Kinds other than candy and stone give 100 whether or not they
// count for the goal.
int collectedValue(int kind, int increasement, bool countsForGoal) {
    if (kind == KIND_CANDY) return countsForGoal ? 100 * increasement : 50;
    if (kind == KIND_STONE) return countsForGoal ? 300 : 100;
    return 100;
}

// ---- Stars ----------------------------------------------------------------------------------

namespace {

// A whole number filling `text` (spaces around it allowed).
bool readNumber(const std::string& text, int& out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    // Blank text is refused here because strtol would turn it into 0.
    if (b == e) return false;
    char* end = nullptr;
    const std::string digits = text.substr(b, e - b);
    const long value = std::strtol(digits.c_str(), &end, 10);
    // The parse must stop at the terminator, so "12a" and "1 2" fail. The upper bound keeps the
    // cast to int in range and also catches the value strtol returns on overflow.
    if (!end || *end != 0 || value < 0 || value > 100000000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

std::optional<StarThresholds> parseStarThresholds(const std::string& cell) {
    // Each search starts where the last one matched, and npos is handed down the chain. Text
    // outside the braces is ignored; in "{1,2,3,4}" the third part is "3,4", which readNumber
    // refuses.
    const size_t open = cell.find('{');
    const size_t first = cell.find(',', open == std::string::npos ? 0 : open);
    const size_t second = first == std::string::npos ? first : cell.find(',', first + 1);
    const size_t close = second == std::string::npos ? second : cell.find('}', second + 1);
    if (open == std::string::npos || first == std::string::npos || second == std::string::npos ||
        close == std::string::npos) {
        return std::nullopt;
    }
    StarThresholds t{};
    if (!readNumber(cell.substr(open + 1, first - open - 1), t[0]) ||
        !readNumber(cell.substr(first + 1, second - first - 1), t[1]) ||
        !readNumber(cell.substr(second + 1, close - second - 1), t[2])) {
        return std::nullopt;
    }
    return t;
}

// Reaching a threshold exactly earns its star: with {1000,2000,3000}, 2000 gives 2 stars and 1999
// gives 1. Without thresholds and with a total of 1000, 1150 gives 1 star and 1250 gives 2.
int starsFor(unsigned score, const std::optional<StarThresholds>& thresholds, int goalTotal) {
    if (thresholds) {
        const auto& t = *thresholds;
        if (score < static_cast<unsigned>(t[0])) return 0;
        if (score < static_cast<unsigned>(t[1])) return 1;
        if (score < static_cast<unsigned>(t[2])) return 2;
        return 3;
    }
    const double s = score, total = goalTotal;
    if (s < total) return 0;
    if (s < 1.2 * total) return 1;
    if (s < 1.3 * total) return 2;
    return 3;
}

LevelScoreTable& LevelScoreTable::shared() {
    static LevelScoreTable table;
    return table;
}

void LevelScoreTable::resetForTests() { shared() = LevelScoreTable(); }

void LevelScoreTable::load() {
    // Set before reading, so a missing file is tried and logged once rather than at each request.
    loaded_ = true;
    CSVParser csv(kFile);
    if (csv.getRowCount() == 0) {
        engine::logWarn("session", "%s is missing or empty: stars follow the goal totals", kFile);
        return;
    }
    // The row's place in the file is its level; row 0 is the header.
    for (size_t r = 1; r < csv.getRowCount() && r <= static_cast<size_t>(kLastLevel); ++r) {
        cells_[static_cast<int>(r)] = csv.getCell(r, 1);
    }
}

std::optional<StarThresholds> LevelScoreTable::thresholdsOf(int level) {
    if (level < 1 || level > kLastLevel) return std::nullopt;
    if (!loaded_) load();
    auto it = cells_.find(level);
    std::optional<StarThresholds> t;
    if (it != cells_.end()) t = parseStarThresholds(it->second);
    // The insert succeeds once per level, which limits the warning to one. An empty table stays
    // quiet here because load() has already logged it.
    if (!t && reported_.insert(level).second && !cells_.empty()) {
        engine::logWarn("session", "%s has no readable row for level %d: its stars follow the goal total", kFile, level);
    }
    return t;
}
