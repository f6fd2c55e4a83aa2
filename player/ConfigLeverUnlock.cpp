#include "player/ConfigLeverUnlock.h"

#include <cstdio>

#include "engine/Log.h"
#include "kerapo/utils.h"
#include "player/CSVParser.h"
#include "player/GC_Tool.h"

void ConfigLeverUnlock::loadData(int languageIndex) {
    gates_.clear();
    char path[64];
    std::snprintf(path, sizeof path, "config/LeverUnlock_%d.csv", languageIndex);
    CSVParser table(path);
    if (table.getRowCount() == 0) {
        engine::logWarn("player", "%s is missing or empty: no level gates", path);
    }
    for (size_t r = 1; r < table.getRowCount(); ++r) {
        _UnlockInfo info;
        info.lever = GC_Tool::stringToInt(table.getCell(r, 0));
        info.kind = table.getCell(r, 1);
        info.type = GC_Tool::stringToInt(table.getCell(r, 2));
        info.count = GC_Tool::stringToInt(table.getCell(r, 3));
        info.text = table.getCell(r, 4);
        info.tip = table.getCell(r, 5);
        const std::vector<std::string> point = kerapo::utils::splitString(table.getCell(r, 6), ";");
        if (point.size() >= 2) {
            info.x = GC_Tool::stringTofloat(point[0]);
            info.y = GC_Tool::stringTofloat(point[1]);
        }
        gates_.emplace(info.lever, info);  // the first row of a level counts
    }
}

const _UnlockInfo* ConfigLeverUnlock::getInfoByLever(int lever) const {
    const auto it = gates_.find(lever);
    return it == gates_.end() ? nullptr : &it->second;
}

int ConfigLeverUnlock::getUnlockLevel(int kind) const {
    for (const auto& [lever, info] : gates_) {
        if (info.type == kind) {
            return lever;
        }
    }
    return -1;
}

bool ConfigLeverUnlock::isUnlockByType(int kind, int lever) const {
    const int gate = getUnlockLevel(kind);
    return gate != -1 && lever >= gate;
}
