// CSVParser: reads one comma-separated table of the game ("config/LevelScore.csv", ...) into
// rows of text cells, in file order. The table's user interprets the columns; row 0 is the
// header of every table in use.
//
// Cells may be quoted with double quotes to hold commas ("b,c"); there is no escape for a quote
// inside a cell. Empty lines vanish; a carriage return before the newline is dropped. Example:
//   CSVParser csv("config/TasksNovice.csv");
//   for (size_t r = 1; r < csv.getRowCount(); ++r) use(csv.getCell(r, 0));
#pragma once

#include <string>
#include <vector>

class CSVParser {
public:
    using Row = std::vector<std::string>;

    // Reads `path` through kerapo::FileUtils (archives first); a missing or empty file gives an
    // empty table.
    explicit CSVParser(const std::string& path);
    CSVParser() = default;

    // ---- The table ----
    size_t getRowCount() const { return rows_.size(); }
    // Row `r`; an empty row when out of range.
    const Row& getRow(size_t r) const;
    // The cell at row `r`, column `c`; empty when out of range.
    std::string getCell(size_t r, size_t c) const;
    const std::vector<Row>& getRows() const { return rows_; }
    // Replaces the table with the rows of `text` (what the constructor does with a file).
    void parseText(const std::string& text);

    // ---- Splitting ----
    // Appends each maximal run of characters between separators; empty runs are skipped.
    static void rowSplit(std::vector<std::string>& rows, const std::string& text, char separator);
    // Appends the cells of one row.
    static void fieldSplit(Row& cells, std::string row);
    // The cell from `pos` to the next comma or the row's end; returns that comma's position or
    // the row's length.
    static size_t getFieldNoQuoted(const std::string& row, std::string& cell, size_t pos);
    // The cell inside the double quotes that open at `pos`; returns the closing quote's
    // position (the row's last position when no quote closes it).
    static size_t getFieldWithQuoted(const std::string& row, std::string& cell, size_t pos);

    // ---- List cells ----
    // Integers separated by '|' (a piece that is not a number gives 0); empty text, empty list.
    static std::vector<int> getIntArrayByString(const std::string& text);
    static std::vector<float> getFloatArrayByString(const std::string& text);
    // Pieces "id_count" separated by '|': each id repeated count times ("3_2|5_1" gives 3, 3, 5).
    // A list never grows past kMaxIds: a piece that would take it further is left out, logged.
    static constexpr size_t kMaxIds = 10000;
    static std::vector<int> getIdsByString(const std::string& text);

private:
    std::vector<Row> rows_;
};
