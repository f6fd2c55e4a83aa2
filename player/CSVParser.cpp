/*
 * Turns comma-separated text into rows of text cells in two passes, first cutting lines and then
 * fields. Because lines are cut first, a quoted cell may hold commas but no line break. The list
 * helpers at the end work on a single cell's text, splitting it at "|" into numbers or repeated
 * ids, and don't touch the parsed rows.
 */
#include "player/CSVParser.h"

#include <algorithm>

#include "engine/Log.h"
#include "kerapo/FileUtils.h"
#include "kerapo/utils.h"
#include "player/GC_Tool.h"

CSVParser::CSVParser(const std::string& path) {
    parseText(kerapo::FileUtils::getInstance()->getFileData(path));
}

// Past the end it returns a shared empty row, so the reference is valid for every index. A
// reference to a real row lasts until the next parseText.
const CSVParser::Row& CSVParser::getRow(size_t r) const {
    static const Row kEmpty;
    return r < rows_.size() ? rows_[r] : kEmpty;
}

// A row or column out of range reads as an empty text, just like an empty cell.
std::string CSVParser::getCell(size_t r, size_t c) const {
    const Row& row = getRow(r);
    return c < row.size() ? row[c] : std::string();
}

// Replaces the earlier rows. Blank lines are dropped, so a row index counts the kept rows, not the
// lines of the text.
void CSVParser::parseText(const std::string& text) {
    rows_.clear();
    std::vector<std::string> lines;
    rowSplit(lines, text, '\n');
    for (const std::string& line : lines) {
        Row cells;
        fieldSplit(cells, line);
        if (!cells.empty()) {  // a line holding only a carriage return is empty too
            rows_.push_back(std::move(cells));
        }
    }
}

// Skips empty pieces and needs no separator after the last one: "a\n\nb" gives "a" and "b".
void CSVParser::rowSplit(std::vector<std::string>& rows, const std::string& text, char separator) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            rows.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
}

// Takes the row by value because it cuts off the carriage return of a CRLF line. "a,,b," gives
// four cells: "a", an empty one, "b" and an empty one.
void CSVParser::fieldSplit(Row& cells, std::string row) {
    if (!row.empty() && row.back() == '\r') {
        row.pop_back();
    }
    if (row.empty()) {
        return;
    }
    // Reading goes on after the comma that ends each cell; a comma in the last position leaves
    // an empty last cell (pos == length).
    size_t pos = 0;
    while (pos <= row.size()) {
        std::string cell;
        if (pos < row.size() && row[pos] == '"') {
            const size_t closing = getFieldWithQuoted(row, cell, pos);
            // Steps over the closing quote and the comma expected right after it: in "a,b",c the
            // quote closes at 4 and reading goes on at 6, the c.
            pos = closing + 2;
        } else {
            const size_t comma = getFieldNoQuoted(row, cell, pos);
            pos = comma + 1;
        }
        cells.push_back(std::move(cell));
    }
}

// Returns the comma's index, or the row's length when there is none; the caller's + 1 then passes
// the end and stops its loop.
size_t CSVParser::getFieldNoQuoted(const std::string& row, std::string& cell, size_t pos) {
    size_t comma = row.find(',', pos);
    if (comma == std::string::npos) {
        comma = row.size();
    }
    cell = pos < comma ? row.substr(pos, comma - pos) : std::string();
    return comma;
}

// `pos` is the opening quote, and the next quote ends the cell. The result is never below `pos`,
// so the caller's loop always moves forward.
size_t CSVParser::getFieldWithQuoted(const std::string& row, std::string& cell, size_t pos) {
    const size_t start = pos + 1;
    size_t closing = start < row.size() ? row.find('"', start) : std::string::npos;
    if (closing == std::string::npos) {
        // An unclosed quote: the row's last character is taken as the closing one.
        closing = row.empty() ? 0 : row.size() - 1;
    }
    cell = closing > start ? row.substr(start, closing - start) : std::string();
    return std::max(closing, pos);
}

std::vector<int> CSVParser::getIntArrayByString(const std::string& text) {
    std::vector<int> values;
    for (const std::string& piece : kerapo::utils::splitString(text, "|")) {
        values.push_back(GC_Tool::stringToInt(piece));
    }
    return values;
}

std::vector<float> CSVParser::getFloatArrayByString(const std::string& text) {
    std::vector<float> values;
    for (const std::string& piece : kerapo::utils::splitString(text, "|")) {
        values.push_back(GC_Tool::stringTofloat(piece));
    }
    return values;
}

// Each piece is id_count and repeats the id: "7_3|9_1" gives 7, 7, 7, 9. A piece without a count,
// or with one of zero or less, adds nothing.
std::vector<int> CSVParser::getIdsByString(const std::string& text) {
    std::vector<int> ids;
    for (const std::string& piece : kerapo::utils::splitString(text, "|")) {
        const size_t underscore = piece.find('_');
        const int id = GC_Tool::stringToInt(piece.substr(0, underscore));
        const int count = underscore == std::string::npos ? 0 : GC_Tool::stringToInt(piece.substr(underscore + 1));
        if (count <= 0) {
            continue;
        }
        // The count is checked before the list grows: a cell can't make it take gigabytes.
        if (static_cast<size_t>(count) > kMaxIds - ids.size()) {
            engine::logWarn("player", "id list piece \"%s\" would make more than %zu ids; left out", piece.c_str(), kMaxIds);
            // Only this piece is dropped; a smaller one after it may still fit.
            continue;
        }
        // The check above keeps the list within kMaxIds, so its subtraction can't wrap around on
        // the next piece.
        ids.insert(ids.end(), static_cast<size_t>(count), id);
    }
    return ids;
}
