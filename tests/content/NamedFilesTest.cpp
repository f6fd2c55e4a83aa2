// Every file the game's code names is shipped: each name the code writes out (in both languages
// where the name carries the language index, for every level, boss and colour where it carries
// one of those), found in the built content or in assets/ as the game's lookup finds it; and the
// level lint finds nothing in any shipped level or challenge level.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/lint/LevelLint.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(TIVRA_BINARY_DIR) / "content";
const fs::path kSource = fs::path(TIVRA_SOURCE_DIR);
const fs::path kAssets = kSource / "assets";

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int levelCount() {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::istringstream in(readText(kAssets / "configMaps/PackageHeader.json"));
    std::string errors;
    return Json::parseFromStream(b, in, &v, &errors) ? v["_DataRoot"]["checksum"].asInt() : 0;
}

std::vector<int> upTo(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// The numbers a name with one number in it takes; the language index (0, 1) unless listed.
std::vector<int> numbersOf(const std::string& pattern) {
    static const std::vector<int> kRewardPictures = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 108};
    const int levels = levelCount();
    int bosses = 0;  // the highest boss number a level fights: boss files 0 to bosses - 1 are read
    for (int n = 1; n <= levels; ++n) {
        const std::string text = readText(kAssets / ("configMaps/Map_" + std::to_string(n) + ".json"));
        std::smatch m;
        if (std::regex_search(text, m, std::regex(R"("boss":\s*(\d+))"))) bosses = std::max(bosses, std::stoi(m[1]));
    }
    const std::map<std::string, std::vector<int>> table = {
        {"configMaps/Map_%d.json", upTo(1, levels)},
        {"config/config_Sheet%d.json", upTo(1, levels)},
        {"configMapsCopy/Map_%d.json", upTo(1, 7)},
        {"configBoss/Boss_%d.json", upTo(0, bosses - 1)},
        {"config/teach_%u.xml", {}},       // a level has a lesson when its script exists
        {"config/teach_%u_free.xml", {}},  // the lint checks that a booster lesson has one
        {"GUI/fonts/fontScore%d.fnt", upTo(1, 6)},
        {"armature/bug/bug_%d/bug_%d.png", upTo(1, 6)},
        {"GUI/gameover/gameover_xing%d.png", upTo(1, 3)},
        {"GUI/lever/choose_bg%d.png", upTo(1, 12)},
        {"GUI/leverCopy/num/MWZL_sz_%d.png", upTo(1, 7)},
        {"armature/map_yuansu_%d/map_yuansu_%d.ExportJson", upTo(1, 9)},
        {"GUI/rotary/rotary_reward_%d.png", kRewardPictures},
        {"GUI/rotary/rotary_reward_label_%d.png", kRewardPictures},
        {"level_star_%d.png", upTo(1, 3)},
        {"images/candy/guo(%d).png", upTo(1, 6)},
        {"images/candy/guo(%d)_cup.png", upTo(1, 6)},
        {"images/candy/guo_hili(%d).png", upTo(1, 6)},
        {"images/candy/tang(%d).png", upTo(1, 6)},
        {"images/candy/tang_hili(%d).png", upTo(1, 6)},
    };
    auto it = table.find(pattern);
    return it == table.end() ? std::vector<int>{0, 1} : it->second;
}

// Every name a pattern stands for.
std::vector<std::string> expand(const std::string& pattern) {
    if (pattern == "strings/tip_%d_%d.png") {
        std::vector<std::string> out;
        for (int tip = 0; tip <= 4; ++tip)
            for (int language : {0, 1}) out.push_back("strings/tip_" + std::to_string(tip) + "_" + std::to_string(language) + ".png");
        return out;
    }
    if (pattern.find('%') == std::string::npos) return {pattern};
    std::vector<std::string> out;
    for (int n : numbersOf(pattern)) out.push_back(std::regex_replace(pattern, std::regex("%0?[0-9]*[du]"), std::to_string(n)));
    return out;
}

// Every content name in the game's code (comments left out), with where it stands.
std::map<std::string, std::string> namesInSources() {
    std::map<std::string, std::string> out;
    const std::regex literal("\"([A-Za-z0-9_][A-Za-z0-9_./%()-]*\\.(png|jpg|json|ExportJson|plist|fnt|ttf|mp3|csv|xml|txt|zpk))\"");
    for (const char* folder : {"app", "meta", "session", "board", "common", "player", "kerapo", "platform", "zp", "desktop"}) {
        const fs::path dir = kSource / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& f : fs::recursive_directory_iterator(dir)) {
            const std::string ext = f.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(f.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string code = line.substr(0, line.find("//"));
                for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it)
                    out.emplace((*it)[1].str(), fs::relative(f.path(), kSource).string() + ":" + std::to_string(number));
            }
        }
    }
    return out;
}

// Files of the player's own, which the game writes beside its store or exports, not content; and
// the ad plug-in archive with its list, which the services mount only when a build ships plug-ins.
const std::set<std::string> kNotContent = {"UserDefault.xml", "KerapoPrefs.xml", "device.json", "analytics.jsonl",
                                           "tivra-progress.json", "res/plugins.zpk", "plugins/list.txt"};

// Frame names of every picture sheet (a name without a folder may be one of these).
std::set<std::string> sheetFrames() {
    std::set<std::string> out;
    for (const fs::path& root : {kContent, kAssets}) {
        if (!fs::is_directory(root)) continue;
        for (const auto& f : fs::recursive_directory_iterator(root)) {
            if (f.path().extension() != ".plist") continue;
            const std::string text = readText(f.path());
            const std::regex key("<key>([^<]+\\.png)</key>");
            for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) out.insert((*it)[1].str());
        }
    }
    return out;
}

bool shipped(const std::string& name) {
    return fs::is_regular_file(kContent / name) || fs::is_regular_file(kAssets / name);
}

}  // namespace

TEST(Content, EveryFileTheGameNamesIsShippedInBothLanguages) {
    const std::map<std::string, std::string> names = namesInSources();
    ASSERT_GT(names.size(), 200u) << "the code's names were not found";
    const std::set<std::string> frames = sheetFrames();
    int checked = 0;
    for (const auto& [pattern, where] : names) {
        if (kNotContent.count(pattern)) continue;
        for (const std::string& name : expand(pattern)) {
            ++checked;
            if (name.find('/') == std::string::npos && frames.count(name)) continue;
            EXPECT_TRUE(shipped(name)) << name << " (named at " << where << ") is not shipped";
        }
    }
    EXPECT_GT(checked, 400);
}

TEST(Content, TheLintFindsNothingInAnyShippedLevel) {
    const lint::LevelLint lint(kAssets.string());
    ASSERT_GE(lint.levelCount(), 150);
    for (const lint::LintFinding& f : lint.lintAll()) ADD_FAILURE() << f.line();
}
