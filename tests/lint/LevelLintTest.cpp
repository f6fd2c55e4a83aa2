// The level lint on small levels that each break one rule, and on a sound one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/lint/LevelLint.h"

namespace fs = std::filesystem;

namespace {

// A content folder with one level written from text rows (top row first): '.' a candy of the
// colours 1 2 3 4 in a pattern that makes no run, 'r' a red candy, '#' a hole, 's' a stone, 'n'
// a cannon firing up, '_' after a word a rope on the cell's bottom edge.
class LevelLintTest : public ::testing::Test {
protected:
    // Writes the smallest content that gives no finding of its own: a package header and a spawn
    // sheet of "null" words. configBoss stays empty, which is why the boss case below reports 0
    // boss files.
    void SetUp() override {
        root = fs::temp_directory_path() / ("tivra-lint-" + std::to_string(::getpid()));
        fs::create_directories(root / "configMaps");
        fs::create_directories(root / "configBoss");
        fs::create_directories(root / "config");
        write("configMaps/PackageHeader.json", R"({"_DataRoot":{"checksum":1,"versionCode":1}})");
        write("config/config_Sheet1.json", R"([["null","null"],["null","null"]])");
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // lint reads it. An existing file is replaced.
    void write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    // Writes level 1; `extra` goes into _DataRoot after the cells.
    void level(const std::vector<std::string>& rowsTopFirst, const std::string& extra) {
        std::ostringstream maps;
        bool first = true;
        const int rows = static_cast<int>(rowsTopFirst.size());
        for (int r = 0; r < rows; ++r) {
            std::istringstream words(rowsTopFirst[static_cast<size_t>(r)]);
            std::string w;
            for (int ix = 0; words >> w; ++ix) {
                // Rows are given from the top but iy counts from the bottom: with six rows, r = 0
                // becomes iy 5 and r = 5 becomes iy 0.
                const int iy = rows - 1 - r;
                const bool rope = w.size() > 1 && w.back() == '_';
                const char c = w[0];
                // A hole is a cell with no entry. ix still moves on, so the cells to its right
                // keep their columns.
                if (c == '#') continue;
                // Even rows read 1 2 3 4 1 2 and odd rows 3 4 1 2 3 4. Neighbours differ both
                // along a row and up a column, so the filler never makes a run by itself.
                const int colour = c == 'r' ? 2 : 1 + (ix + 2 * (iy % 2)) % 4;
                // Only candies carry a colour; stones and cannons are written with colour 0.
                const int fill = c == 's' ? 2 : c == 'n' ? 6 : 1;
                maps << (first ? "" : ",") << R"({"ix":)" << ix << R"(,"iy":)" << iy << R"(,"color":)" << (fill == 1 ? colour : 0)
                     << R"(,"fill_type":)" << fill << R"(,"shape_type":)" << (fill == 6 ? 2 : 0) << R"(,"rope_vert":0,"rope_hori":)"
                     << (rope ? 1 : 0) << "}";
                // Cleared only after a cell is written, so holes at the start leave no stray comma
                // in the JSON.
                first = false;
            }
        }
        // `extra` is pasted between a comma and the closing braces, so it must be one or more JSON
        // members with no comma at either end.
        write("configMaps/Map_1.json", R"({"_DataRoot":{"level":1,"moves":20,"maps":[)" + maps.str() + "]," + extra + "}}");
    }
    // Lints level 1 with a new LevelLint, so the files are read as they stand now. Each line
    // starts with the file name and two more characters, which are cut off to leave the message.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const lint::LintFinding& f : lint::LevelLint(root.string()).lintLevel(1)) out.push_back(f.line().substr(f.file.size() + 2));
        return out;
    }
    fs::path root;
};

// One seed for each of the colours 1 to 4, the same four that the filler pattern uses.
const std::string kFalls = R"("extra_falls":[{"color":1,"objType":1,"num":10},{"color":2,"objType":1,"num":10},{"color":3,"objType":1,"num":10},{"color":4,"objType":1,"num":10}])";
// Asks for 20 red candies, one for each of the 20 moves; the zero entries ask for no stones.
const std::string kGoals = R"("dest_candys":[{"color":2,"num":20}],"dest_blanks":[{"color":0,"num":0},{"color":0,"num":0}])";
// Six full rows with one swap that makes a run: the red candy at (3,0) moves left.
const std::vector<std::string> kRows = {". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", "r r . r . ."};

TEST_F(LevelLintTest, ASoundLevelHasNoFinding) {
    // The other tests start from this level and change one thing, so it has to be free of findings
    // for theirs to mean anything.
    level(kRows, kGoals + "," + kFalls);
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

TEST_F(LevelLintTest, EachRuleGivesOneLineWithItsCell) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::string extra;
        std::string line;  // the one finding expected
    };
    // Holds seeds for colours 1 and 2 only. The rope case cuts off the closing bracket and adds
    // colours 3 and 4, which gives the same four seeds as kFalls.
    const std::string noFive = R"("extra_falls":[{"color":1,"objType":1,"num":10},{"color":2,"objType":1,"num":10}])";
    // The numbers are picked to cross one limit each: 900 candies in 20 moves is 45 a move, above
    // 20. Under the three holes only the middle cell 2,3 is cut off, because its neighbours at the
    // sides still have an open cell diagonally above them. The rope row is third from the top, iy
    // 3, so the cells of rows 0 to 2 lie behind it.
    const Case cases[] = {
        {"a goal colour that never falls", kRows, R"("dest_candys":[{"color":5,"num":20}],)" + kFalls,
         "the yellow goal can never be filled: no spawn seed brings yellow candies"},
        {"more stones asked for than there are", kRows, R"("dest_blanks":[{"color":0,"num":3},{"color":0,"num":0}],)" + kFalls,
         "the stone goal asks for 3 stones and the board has 0"},
        {"more than the moves allow", kRows, R"("dest_candys":[{"color":2,"num":900}],)" + kFalls,
         "900 goal candies in 20 moves: more than 20 a move"},
        {"a cell under holes", {". . . . . .", ". # # # . .", ". . . . . .", ". . . . . .", ". . . . . .", "r r . r . ."},
         kGoals + "," + kFalls, "cell 2,3: no piece can reach this cell"},
        {"ropes across the board", {". . . . . .", ". . . . . .", "._ ._ ._ ._ ._ ._", ". . . . . .", ". . . . . .", "r r . r . ."},
         kGoals + "," + noFive.substr(0, noFive.size() - 1) + R"(,{"color":3,"objType":1,"num":10},{"color":4,"objType":1,"num":10}])",
         "cell 0,0: the ropes wall this cell off from the pieces that fall in"},
        {"a boss without a file", kRows, R"("boss":1,)" + kGoals + "," + kFalls, "fights boss 1 and only 0 boss files are read"},
        {"a seed of an unknown kind", kRows, kGoals + R"(,"extra_falls":[{"color":2,"objType":1,"num":10},{"color":1,"objType":1,"num":10},{"color":3,"objType":1,"num":10},{"color":4,"objType":4,"num":10}])",
         "spawn seed 4 has the unknown kind 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites Map_1.json, so each case replaces the level of the one before.
        level(c.rows, c.extra);
        const std::vector<std::string> found = lines();
        // Stops here when nothing was found, because front() on an empty vector is undefined.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front(), c.line);
        // The ropes shut off many cells at once, so that case checks only its first finding; the
        // others must give exactly one.
        if (std::string(c.name) != "ropes across the board") {
            EXPECT_EQ(found.size(), 1u) << found.back();
        }
    }
}

TEST_F(LevelLintTest, SpawnWordsAndLessonsAreChecked) {
    level(kRows, kGoals + "," + kFalls);
    // Rows and columns in the message count from 0: row 1, column 1 is the second word of the
    // second list. The other three words are accepted.
    write("config/config_Sheet1.json", R"([["null","candy_red"],["gem","ghost_pink"]])");
    // The board is six columns wide, 0 to 5. The box at column 7 is outside it, and the selector
    // stands on column 5, so a slide to the right leaves the board.
    write("config/teach_1.xml",
          "<teach><step><elem><classname>clipping</classname><option><clipboxs><box><ix>7</ix><iy>1</iy></box></clipboxs></option></elem>"
          "<elem><classname>selector</classname><x>353.5</x><y>140</y><width>70</width><height>70</height>"
          "<option><touchtype>slide</touchtype><touchaction>right</touchaction></option></elem></step></teach>");
    const std::vector<std::string> found = lines();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_NE(found[0].find("row 1, column 1: unknown spawn word \"ghost_pink\""), std::string::npos) << found[0];
    // The comparison starts at the word "cell", leaving out what comes before it. If the word were
    // missing, substr would throw and the test would fail.
    EXPECT_EQ(found[1].substr(found[1].find("cell")), "cell 7,1: the lesson opens a hole in the veil over a hole of the board");
    EXPECT_EQ(found[2].substr(found[2].find("cell")), "cell 5,0: the lesson slides this candy into a hole or off the board");
}

}  // namespace
