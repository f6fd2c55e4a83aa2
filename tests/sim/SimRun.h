// Running tivra-sim black-box: a command line and commands on its standard input, its JSON
// lines read back, and checks that lines with given members come in a given order.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct SimRun {
    std::vector<Json::Value> lines;
    std::string raw;
    int status = -1;
};

inline Json::Value parseLine(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(b, in, &v, &errors)) return Json::Value();
    return v;
}

// Runs `tivra-sim ARGS` with `commands`, one a line.
inline SimRun runSim(const std::string& args, const std::vector<std::string>& commands) {
    namespace fs = std::filesystem;
    static int runs = 0;
    const fs::path input = fs::temp_directory_path() /
                           ("tivra_sim_" + std::to_string(getpid()) + "_" + std::to_string(++runs) + ".txt");
    {
        std::ofstream out(input);
        for (const std::string& c : commands) out << c << "\n";
    }
    const std::string cmd = std::string("'") + TIVRA_SIM_EXE + "' " + args + " < '" + input.string() + "' 2>/dev/null";
    SimRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 1 << 16> buf{};
    std::string pending;
    while (fgets(buf.data(), static_cast<int>(buf.size()), pipe)) {
        pending += buf.data();
        if (pending.back() != '\n') continue;
        run.raw += pending;
        run.lines.push_back(parseLine(pending));
        pending.clear();
    }
    run.status = pclose(pipe);
    fs::remove(input);
    return run;
}

// Every member of `expected` is in `line` with an equal value.
inline bool lineMatches(const Json::Value& line, const Json::Value& expected) {
    if (!line.isObject()) return false;
    for (const std::string& key : expected.getMemberNames())
        if (!line.isMember(key) || !(line[key] == expected[key])) return false;
    return true;
}

// The expected objects appear in this order (other lines in between).
inline void expectLinesInOrder(const SimRun& run, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& text : expected) {
        const Json::Value e = parseLine(text);
        while (at < run.lines.size() && !lineMatches(run.lines[at], e)) ++at;
        ASSERT_LT(at, run.lines.size()) << "missing, in order: " << text << "\noutput:\n" << run.raw.substr(0, 8000);
        ++at;
    }
}

inline bool anyLine(const SimRun& run, const std::string& text) {
    const Json::Value e = parseLine(text);
    for (const Json::Value& line : run.lines)
        if (lineMatches(line, e)) return true;
    return false;
}

// The last line of `run` that has every member of `expected`, or null.
inline Json::Value lastLine(const SimRun& run, const std::string& expected) {
    const Json::Value e = parseLine(expected);
    Json::Value found;
    for (const Json::Value& line : run.lines)
        if (lineMatches(line, e)) found = line;
    return found;
}
