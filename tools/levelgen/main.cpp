// tivra-levelgen: writes the game's levels from the designer's plan (assets/levels/plan.txt):
// the level files, their spawn sheets, the challenge levels, the boss files and the package
// header. With --tune it sets the move limit of every planned level that names a target win
// rate, from the moves the difficulty bot's wins used in a run with a generous limit.
//
//   tivra-levelgen [--plan FILE] [--out DIR] [--only N]        writes into DIR (assets/)
//   tivra-levelgen --tune REPORT.json [--plan FILE]            rewrites the plan's moves=
//
// The usual round: edit the plan, `tivra-levelgen`, `tivra-autoplay --moves 200 --json
// tune.json`, `tivra-levelgen --tune tune.json`, `tivra-levelgen` again, then `make difficulty`.
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tools/levelgen/LevelBuilder.h"
#include "tools/levelgen/LevelPlan.h"

namespace fs = std::filesystem;
using namespace levelgen;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeIfChanged(const fs::path& p, const std::string& text, int& written) {
    if (fs::exists(p) && readFile(p) == text) return true;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "tivra-levelgen: cannot write %s\n", p.c_str());
        return false;
    }
    ++written;
    return true;
}

constexpr const char* kUsage =
    "usage: tivra-levelgen [--plan FILE] [--out DIR] [--only N]\n"
    "       tivra-levelgen --tune REPORT.json [--plan FILE]\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "tivra-levelgen: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// A level number: digits only, 1 or more.
bool parseLevel(const std::string& text, int& out) {
    int n = 0;
    if (!levelgen::readWholeNumber(text, n) || n < 1 || n > 1000000) return false;
    out = n;
    return true;
}

// The smallest limit at which `share` of the plays were won, from the moves each win used.
int limitFor(const Json::Value& level, double share) {
    const int plays = level["plays"].asInt();
    const int needed = static_cast<int>(std::ceil(share * plays - 1e-9));
    const Json::Value& used = level["movesUsedOnWins"];
    if (needed < 1 || needed > static_cast<int>(used.size())) return -1;
    return used[needed - 1].asInt();
}

int tune(const LevelPlan& plan, const std::string& planPath, const std::string& reportPath) {
    Json::Value report;
    {
        std::ifstream in(reportPath, std::ios::binary);
        Json::CharReaderBuilder b;
        std::string errors;
        if (!in || !Json::parseFromStream(b, in, &report, &errors)) return usage("the report does not read");
    }
    std::map<int, int> moves;
    for (const Json::Value& level : report["levels"]) {
        const PlanLevel* entry = plan.level(level["level"].asInt());
        if (!entry || !entry->has("target")) continue;
        const double target = entry->getInt("target", 0) / 100.0;
        const int limit = limitFor(level, target);
        if (limit < 0) {
            std::printf("level %d: no limit reaches %d %% (won %d of %d)\n", entry->number, entry->getInt("target", 0),
                        level["wins"].asInt(), level["plays"].asInt());
            continue;
        }
        const int was = entry->getInt("moves", 0);
        moves[entry->number] = std::max(5, limit);
        if (was != moves[entry->number])
            std::printf("level %d: moves %d -> %d for %d %%\n", entry->number, was, moves[entry->number], entry->getInt("target", 0));
    }
    const std::string text = readFile(planPath);
    std::ofstream out(planPath, std::ios::binary | std::ios::trunc);
    out << withMoves(text, moves);
    return out ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string planPath = "assets/levels/plan.txt", out = "assets", tunePath;
    int only = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a != "--plan" && a != "--out" && a != "--tune" && a != "--only") return usage("unknown argument " + a);
        if (i + 1 >= argc) return usage("incomplete argument " + a);
        const std::string v = argv[++i];
        if (a == "--plan") planPath = v;
        else if (a == "--out") out = v;
        else if (a == "--tune") tunePath = v;
        else if (!parseLevel(v, only)) return usage("--only needs a level number above 0, not '" + v + "'");
    }
    LevelPlan plan;
    std::string error;
    if (!LevelPlan::parse(readFile(planPath), planPath, plan, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!tunePath.empty()) return tune(plan, planPath, tunePath);

    int written = 0, failed = 0;
    const fs::path root(out);
    for (const auto& [n, boss] : plan.bosses)
        if (!writeIfChanged(root / ("configBoss/Boss_" + std::to_string(n) + ".json"), bossJson(boss), written)) return 2;
    for (const PlanLevel& entry : plan.levels) {
        if (only && entry.number != only) continue;
        const bool challenge = entry.kind == PlanLevel::Kind::Challenge;
        const fs::path map = root / (challenge ? "configMapsCopy" : "configMaps") / ("Map_" + std::to_string(entry.number) + ".json");
        if (entry.kind == PlanLevel::Kind::Keep) {
            // A level made by hand: only its move limit.
            const std::string text = readFile(map);
            if (text.empty()) {
                std::fprintf(stderr, "%s:%d: level %d is kept but has no file\n", planPath.c_str(), entry.line, entry.number);
                ++failed;
                continue;
            }
            if (entry.has("moves")) {
                const std::regex moves(R"("moves":\s*\d+)");
                if (!writeIfChanged(map, std::regex_replace(text, moves, "\"moves\": " + entry.get("moves"), std::regex_constants::format_first_only), written))
                    return 2;
            }
            continue;
        }
        BuiltLevel level;
        if (!buildLevel(entry, plan, level, error)) {
            std::fprintf(stderr, "%s:%d: level %d: %s\n", planPath.c_str(), entry.line, entry.number, error.c_str());
            ++failed;
            continue;
        }
        // A challenge level's number names the spawn sheet of the map's level of that number.
        if (!writeIfChanged(map, level.toJson(), written)) return 2;
        if (!challenge && !writeIfChanged(root / ("config/config_Sheet" + std::to_string(level.number) + ".json"), emptySheet(), written))
            return 2;
    }
    const std::string header = "{\n  \"_DataRoot\": {\n    \"checksum\": " + std::to_string(plan.count) + ",\n    \"versionCode\": 1\n  }\n}\n";
    if (!only && !writeIfChanged(root / "configMaps/PackageHeader.json", header, written)) return 2;
    std::printf("tivra-levelgen: %d files written, %d levels failed\n", written, failed);
    return failed ? 1 : 0;
}
