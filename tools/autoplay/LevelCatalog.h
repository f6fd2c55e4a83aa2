// LevelCatalog: what the difficulty report needs to know of each shipped level, read straight
// from the content folders (the designer's --assets folder first, then assets/): its move
// limit, whether it fights a boss, whether it has a lesson, and the least score any win of it
// must reach (every goal unit scores at least 100, every stone of a stone goal 300, a boss's
// blood 100 a point), which is where a level's first star may start.
//
//   LevelCatalog catalog({"my-levels", "/src/assets"});
//   const LevelInfo* info = catalog.find(12);
#pragma once

#include <map>
#include <string>
#include <vector>

namespace autoplay {

struct LevelInfo {
    int level = 0;
    int moves = 0;
    int boss = 0;          // the level's boss number, 0 for none
    bool lesson = false;   // config/teach_N.xml exists
    int leastWinScore = 0;
};

class LevelCatalog {
public:
    // Reads the package header and every level it counts from the first folder that has each.
    explicit LevelCatalog(std::vector<std::string> folders);

    int count() const { return count_; }
    const LevelInfo* find(int level) const;
    // The path of a content file in the first folder that has it, empty when none does.
    std::string locate(const std::string& name) const;

private:
    std::vector<std::string> folders_;
    int count_ = 0;
    std::map<int, LevelInfo> levels_;
};

}  // namespace autoplay
