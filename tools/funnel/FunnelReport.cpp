/*
 * Folds a stream of analytics events into counters per level, following one play at a time. A
 * start opens a play, later events of the same level only set flags or add to its figures, and the
 * next start or finish() turns the flags into one outcome. finish() has to follow the last line,
 * or the last play shows as a start without an outcome.
 */
#include "tools/funnel/FunnelReport.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace funnel {
namespace {

// The level of an id such as "12" (0 for pages and challenge levels).
int levelOf(const Json::Value& id) {
    if (!id.isString() || id.asString().empty()) return 0;
    const std::string s = id.asString();
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12a" stops at the a and gives 0.
    return *end == 0 && n > 0 ? static_cast<int>(n) : 0;
}

}  // namespace

bool FunnelReport::addLine(const std::string& line) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::istringstream in(line);
    std::string errors;
    // isObject() comes before the lookups by key because JsonCpp does not allow those on an array
    // or a plain value.
    if (!Json::parseFromStream(b, in, &v, &errors) || !v.isObject() || !v["call"].isString() || !v["args"].isArray()) return false;
    const std::string call = v["call"].asString();
    const Json::Value& args = v["args"];
    const Json::Value first = args.empty() ? Json::Value() : args[0];
    if (call == "startLevel") {
        const int level = levelOf(first);
        // This returns before endPlay(), so opening a page leaves the play under way open.
        if (level == 0) return true;
        endPlay();
        level_ = level;
        ++levels_[level].starts;
    } else if (call == "finishLevel" && level_ && levelOf(first) == level_) {
        won_ = true;
    } else if (call == "failLevel" && level_ && levelOf(first) == level_) {
        failed_ = true;
    } else if (call == "event" && level_ && first.isString()) {
        const std::string id = first.asString();
        const Json::Value value = args.size() > 1 ? args[1] : Json::Value();
        if (id == "use_tool") {
            // "012_3": the level padded to three digits, then the booster.
            const std::string text = value.asString();
            // atoi stops at the underscore, so "012_3" gives 12.
            if (std::atoi(text.c_str()) == level_) ++levels_[level_].boosters;
        } else if (id == "level_" + std::to_string(level_) && value.isObject()) {
            const std::string key = value["key"].asString();
            if (key == "prop_used_failed" || key == "target_left_failed") failFigures_ = true;
            if (key == "level_left_step" && args.size() > 2) {
                levels_[level_].movesLeftSum += args[2].asInt();
                ++levels_[level_].movesLeftWins;
            }
        }
    }
    return true;
}

void FunnelReport::endPlay() {
    if (level_) {
        LevelFunnel& f = levels_[level_];
        // A win outranks a failure, and a failure without its figures counts as a quit. With
        // level_ at 0 nothing is counted, so a second call does no harm.
        if (won_) ++f.wins;
        else if (failed_ && failFigures_) ++f.fails;
        else ++f.quits;
    }
    level_ = 0;
    won_ = failed_ = failFigures_ = false;
}

void FunnelReport::finish() { endPlay(); }

std::string FunnelReport::table() const {
    std::ostringstream out;
    out << "level  starts  wins  fails  quits  won  boosters  moves left\n";
    for (const auto& [level, f] : levels_) {
        char line[128];
        char left[16] = "-";
        if (f.movesLeftWins) std::snprintf(left, sizeof left, "%.1f", static_cast<double>(f.movesLeftSum) / f.movesLeftWins);
        // Adding half the starts rounds the share to the nearest percent: 2 wins in 3 starts give
        // (200 + 1) / 3 = 67.
        std::snprintf(line, sizeof line, "%5d  %6d  %4d  %5d  %5d  %3d%%  %8d  %10s\n", level, f.starts, f.wins, f.fails, f.quits,
                      f.starts ? (100 * f.wins + f.starts / 2) / f.starts : 0, f.boosters, left);
        out << line;
    }
    return out.str();
}

}  // namespace funnel
