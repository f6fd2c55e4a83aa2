/*
 * Reads the header, the boss files and the map files once, in the constructor, and afterwards
 * answers level lookups from memory. The boss files come before the maps because a boss level's
 * least score is worked out from its boss's blood. A map that cannot be read is left out, so
 * find() may return null for a number within count().
 */
#include "tools/autoplay/LevelCatalog.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace autoplay {
namespace {

// Null stands for both a missing file and bad JSON; an empty path from locate() ends here too.
Json::Value readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    if (!in || !Json::parseFromStream(b, in, &v, &errors)) return Json::Value();
    return v;
}

}  // namespace

LevelCatalog::LevelCatalog(std::vector<std::string> folders) : folders_(std::move(folders)) {
    const Json::Value header = readJson(locate("configMaps/PackageHeader.json"));
    if (!header.isObject()) return;
    count_ = header["_DataRoot"]["checksum"].asInt();
    std::map<int, int> bossBlood;  // boss number (1-based, in file order) -> blood
    // `k` moves on only for files that were read: with Boss_0 and Boss_2 alone, the bosses are
    // numbered 1 and 2.
    for (int j = 0, k = 0; j < count_; ++j) {
        const std::string path = locate("configBoss/Boss_" + std::to_string(j) + ".json");
        if (path.empty()) continue;
        const Json::Value boss = readJson(path);
        if (!boss.isObject()) continue;
        bossBlood[++k] = boss["_DataRoot"]["blood"].asInt();
    }
    for (int n = 1; n <= count_; ++n) {
        const Json::Value doc = readJson(locate("configMaps/Map_" + std::to_string(n) + ".json"));
        if (!doc.isObject()) continue;
        const Json::Value& root = doc["_DataRoot"];
        LevelInfo info;
        info.level = n;
        info.moves = root["moves"].asInt();
        info.boss = root["boss"].asInt();
        info.lesson = !locate("config/teach_" + std::to_string(n) + ".xml").empty();
        if (info.boss > 0) {
            info.leastWinScore = 100 * bossBlood[info.boss];
        } else {
            // A goal of 20 candies of colour 1 and a first blanks entry of 3 give 2000 + 900 =
            // 2900.
            for (const Json::Value& d : root["dest_candys"])
                if (d["num"].asInt() > 0 && d["color"].asInt() >= 1 && d["color"].asInt() <= 6) info.leastWinScore += 100 * d["num"].asInt();
            if (root["dest_blanks"].isArray() && !root["dest_blanks"].empty())
                info.leastWinScore += 300 * std::max(0, root["dest_blanks"][0]["num"].asInt());
        }
        levels_[n] = info;
    }
}

// The pointer stays good as long as the catalog does, since the map is filled only in the
// constructor.
const LevelInfo* LevelCatalog::find(int level) const {
    auto it = levels_.find(level);
    return it == levels_.end() ? nullptr : &it->second;
}

std::string LevelCatalog::locate(const std::string& name) const {
    for (const std::string& folder : folders_) {
        const std::filesystem::path p = std::filesystem::path(folder) / name;
        if (std::filesystem::is_regular_file(p)) return p.string();
    }
    return "";
}

}  // namespace autoplay
