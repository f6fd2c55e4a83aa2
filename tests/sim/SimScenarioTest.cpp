// Scenarios run through the tivra-sim executable: a level, an optional spawn sheet, commands,
// and the JSON lines expected in its output.
//
// A scenario file (scenarios/*.scn) has the lines
//   level: FILE          (relative to tests/sim)
//   sheet: FILE          (optional)
//   seed: N              (optional, 0 by default)
//   commands:            then one command per line
//   expect:              then JSON objects that must match output lines in this order (each
//                        expected key must be present with an equal value; a dotted key such
//                        as "cells.0.2.effect" walks into arrays and objects)
//   expect-not:          then JSON objects that must match no output line
// Lines starting with # are comments.
#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the simulator as a separate process and judges it by its standard output. Each scenario
// file becomes one parameterized test: scenarioNames lists the files, readScenario parses one,
// runSim feeds its commands through a temporary file and parses the output line by line, and
// matches compares those lines with the expected objects. The SimCli tests use runSimRaw or their
// own pipe instead, because they look at raw bytes, the help text or the exit status. The paths of
// the source tree and of the executable come in as the macros TIVRA_SOURCE_DIR and TIVRA_SIM_EXE.
const fs::path kDir = fs::path(TIVRA_SOURCE_DIR) / "tests" / "sim";

// An empty sheet means that no --sheet argument is passed. The order of expect matters to the
// test, the order of expectNot does not.
struct Scenario {
    std::string name, level, sheet;
    long seed = 0;
    std::vector<std::string> commands;
    std::vector<Json::Value> expect, expectNot;
};

// Text that does not parse gives a null value instead of an error. Callers tell it apart with
// isObject(), and matches() refuses it, so a broken output line can never satisfy an expectation.
Json::Value parseJson(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(b, in, &v, &errors)) return Json::Value();
    return v;
}

// A small state machine: while section is empty, lines are settings; after the first heading, each
// line belongs to the latest heading. Settings must therefore stand above every heading, while the
// headings themselves may come in any order or repeat.
Scenario readScenario(const fs::path& file) {
    Scenario s;
    s.name = file.stem().string();
    std::ifstream in(file);
    std::string line, section;
    while (std::getline(in, line)) {
        // This applies inside the sections too, so neither a blank line nor a command starting
        // with # can be sent to the simulator.
        if (line.empty() || line[0] == '#') continue;
        if (line == "commands:" || line == "expect:" || line == "expect-not:") {
            section = line;
            continue;
        }
        if (section.empty()) {
            const auto colon = line.find(':');
            // The value starts two characters after the colon, so exactly one space is expected
            // between them: in "seed: 7" the colon is at 4 and the value is read from 6.
            const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
            if (key == "level") s.level = value;
            else if (key == "sheet") s.sheet = value;
            else if (key == "seed") s.seed = std::stol(value);
        } else if (section == "commands:") {
            s.commands.push_back(line);
        } else {
            Json::Value v = parseJson(line);
            // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
            // The test is marked as failed and reading goes on.
            EXPECT_TRUE(v.isObject()) << file << ": cannot read " << line;
            (section == "expect:" ? s.expect : s.expectNot).push_back(v);
        }
    }
    return s;
}

// The value at a dotted path ("cells.0.2.effect"); null member when absent.
const Json::Value* walk(const Json::Value& root, const std::string& path) {
    // Nothing is copied: the result points into root and is valid only as long as root lives and
    // stays unchanged.
    const Json::Value* v = &root;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '.')) {
        if (v->isArray()) {
            // Below an array the path part has to be a decimal index; std::stoul throws on
            // anything that does not start as a number.
            const Json::ArrayIndex k = static_cast<Json::ArrayIndex>(std::stoul(part));
            if (k >= v->size()) return nullptr;
            v = &(*v)[k];
        } else if (v->isObject() && v->isMember(part)) {
            v = &(*v)[part];
        } else {
            // An absent member ends here because the const operator[] would answer with a null
            // value, which could not be told from a member that is present and null.
            return nullptr;
        }
    }
    return v;
}

// Keys of the line that are not in expected are ignored, so an expected {} matches every object.
// The value behind a key is compared whole, nested objects included, and by type as well: 5 and
// 5.0 are not equal in JsonCpp.
bool matches(const Json::Value& line, const Json::Value& expected) {
    if (!line.isObject()) return false;
    for (const std::string& key : expected.getMemberNames()) {
        const Json::Value* v = walk(line, key);
        if (!v || !(*v == expected[key])) return false;
    }
    return true;
}

// Returns one value per complete output line, in output order, and adds the same text to raw for
// failure messages. An empty result also stands for a process that could not be started.
std::vector<Json::Value> runSim(const Scenario& s, std::string& raw) {
    // The scenario's name is part of the file name, so different scenarios running at the same
    // time do not overwrite each other's commands.
    const fs::path commands = fs::temp_directory_path() / ("tivra_sim_" + s.name + ".txt");
    {
        // The stream lives in a block of its own so that it is flushed and closed before the shell
        // opens the file for the simulator.
        std::ofstream out(commands);
        for (const std::string& c : s.commands) out << c << "\n";
        // Ends the run even when the scenario has no quit of its own.
        out << "quit\n";
    }
    // The single quotes keep a path with spaces together as one shell argument.
    std::string cmd = std::string("'") + TIVRA_SIM_EXE + "' --seed " + std::to_string(s.seed) + " --level '" +
                      (kDir / s.level).string() + "'";
    if (!s.sheet.empty()) cmd += " --sheet '" + (kDir / s.sheet).string() + "'";
    cmd += " < '" + commands.string() + "' 2>/dev/null";
    std::vector<Json::Value> lines;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return lines;
    std::array<char, 1 << 16> buf{};
    std::string pending;
    // fgets hands over at most 65535 characters at a time, so a longer line comes in pieces, which
    // pending joins until the newline arrives. A line of 100000 bytes takes two rounds, 65535 and
    // then 34465.
    while (fgets(buf.data(), static_cast<int>(buf.size()), pipe)) {
        pending += buf.data();
        if (pending.empty() || pending.back() != '\n') continue;
        raw += pending;
        lines.push_back(parseJson(pending));
        pending.clear();
    }
    pclose(pipe);
    fs::remove(commands);
    return lines;
}

class SimScenario : public ::testing::TestWithParam<std::string> {};

// Looks for the expected objects as a subsequence of the output, with other lines allowed in
// between. For output A B A C and expectations A, C, the first match moves at from 0 to 1, and the
// second skips B and A and stops at 3.
TEST_P(SimScenario, OutputMatches) {
    const Scenario s = readScenario(kDir / "scenarios" / (GetParam() + ".scn"));
    std::string raw;
    const auto lines = runSim(s, raw);
    // Without this, a scenario that has only an expect-not section would pass when the simulator
    // does not run at all.
    ASSERT_FALSE(lines.empty()) << "no output from tivra-sim";
    size_t at = 0;
    for (const Json::Value& e : s.expect) {
        while (at < lines.size() && !matches(lines[at], e)) ++at;
        ASSERT_LT(at, lines.size()) << "expected, in order: " << e.toStyledString() << "\noutput:\n"
                                    << raw.substr(0, 6000);
        // A line is used up by its match, so two equal expectations need two matching lines.
        ++at;
    }
    // Searches the whole output again from the start, not just what follows the last match.
    for (const Json::Value& e : s.expectNot)
        for (const Json::Value& line : lines)
            EXPECT_FALSE(matches(line, e)) << "unexpected: " << e.toStyledString();
}

std::vector<std::string> scenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kDir / "scenarios"))
        if (entry.path().extension() == ".scn") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of the tests the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

// The file's stem becomes the test's name, and GoogleTest accepts only letters, digits and
// underscores there, so scenario files have to be named accordingly. A new .scn file becomes a
// test without a change here.
INSTANTIATE_TEST_SUITE_P(Scenarios, SimScenario, ::testing::ValuesIn(scenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// The whole output of one run of the simulator with `args` and `input` on standard input.
std::string runSimRaw(const std::string& args, const std::string& input) {
    const fs::path commands = fs::temp_directory_path() / "tivra_sim_raw.txt";
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the command below reads it.
    std::ofstream(commands, std::ios::binary) << input;
    const std::string cmd = std::string("'") + TIVRA_SIM_EXE + "' " + args + " < '" + commands.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        // fread with explicit counts keeps the bytes as they are, zero bytes included, where fgets
        // into a C string would lose what follows a zero.
        size_t n = 0;
        while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
        pclose(pipe);
    }
    fs::remove(commands);
    return out;
}

// Steps from lead byte to lead byte and requires the right number of continuation bytes (10xxxxxx)
// after each. A lone 0xC3 at the end announces two bytes, runs past the text and is refused.
bool isUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A
        // continuation byte such as 0x80 fits no pattern and gives 0.
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

TEST(SimCli, EveryLineIsJsonInUtf8WhateverTheInput) {
    // Commands with bytes that are not UTF-8 come back in error lines.
    const std::string out = runSimRaw("--level '" + (kDir / "levels" / "basic.json").string() + "'",
                                      "jump\xff\xfe\nswap 1 1 \xc3\nboard \x80\nboard\nquit\n");
    std::istringstream lines(out);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        EXPECT_TRUE(isUtf8(line)) << line;
        EXPECT_TRUE(parseJson(line).isObject()) << line;
    }
    // Four commands come before quit, and four lines are the least accepted for the whole run.
    EXPECT_GE(n, 4);
    // The two bad bytes each come back as U+FFFD, which is EF BF BD in UTF-8, so the reply shows
    // where they stood.
    EXPECT_NE(out.find("\"error\":\"unknown command: jump\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << out;
}

TEST(SimCli, HelpPrintsTheUsage) {
    const std::string out = runSimRaw("--help", "");
    // rfind with position 0 can only match at the very start, so this is a "starts with" check.
    EXPECT_EQ(out.rfind("usage: tivra-sim", 0), 0u) << out;
    for (const char* command : {"swap IX IY DIR", "tap IX IY", "tool N", "run SECONDS", "settle", "board text", "quit"})
        EXPECT_NE(out.find(command), std::string::npos) << command;
}

TEST(SimCli, MissingBrokenOrEmptyLevelIsReportedAndExits) {
    const fs::path broken = fs::temp_directory_path() / "tivra_sim_broken.json";
    std::ofstream(broken) << "{\"_DataRoot\": {\"maps\": [";
    const fs::path empty = fs::temp_directory_path() / "tivra_sim_empty.json";
    // The braces matter: with parentheses this would declare a variable named empty instead of
    // creating a file of zero length.
    std::ofstream{empty};
    for (const std::string& level : {std::string("/nonexistent/Map_1.json"), broken.string(), empty.string()}) {
        const std::string cmd = std::string("echo quit | '") + TIVRA_SIM_EXE + "' --level '" + level + "' 2>/dev/null";
        FILE* pipe = popen(cmd.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::array<char, 4096> buf{};
        std::string out;
        while (fgets(buf.data(), static_cast<int>(buf.size()), pipe)) out += buf.data();
        // The status is that of the pipeline's last command, which is the simulator and not echo.
        const int status = pclose(pipe);
        EXPECT_NE(status, 0) << level;
        EXPECT_NE(out.find("\"error\""), std::string::npos) << out;
    }
    fs::remove(broken);
    fs::remove(empty);
}

}  // namespace
