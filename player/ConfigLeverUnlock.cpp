/*
 * Reads the level gates of one language into a map keyed by level and answers questions about
 * them. loadData replaces the whole map, and the search by type rests on the map's ascending
 * order. Pointers handed out by getInfoByLever do not outlive the next loadData.
 */
#include "player/ConfigLeverUnlock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"
#include "kerapo/utils.h"
#include "player/CSVParser.h"
#include "player/GC_Tool.h"

namespace {

// A cell that holds a whole number and nothing else (spaces around it allowed).
bool wholeNumber(const std::string& cell, int& out) {
    const char* begin = cell.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // long may be wider than int, so the range is checked before the narrowing cast; end == begin
    // means that no number was found.
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    // out is written even when trailing text makes the result false: "12x" stores 12 and is
    // refused.
    out = static_cast<int>(value);
    return *end == '\0';
}

}  // namespace

void ConfigLeverUnlock::loadData(int languageIndex) {
    gates_.clear();
    char path[64];
    std::snprintf(path, sizeof path, "config/LeverUnlock_%d.csv", languageIndex);
    CSVParser table(path);
    if (table.getRowCount() == 0) {
        engine::logWarn("player", "%s is missing or empty: no level gates", path);
    }
    // Rows are read from 1; row 0 never becomes a gate.
    for (size_t r = 1; r < table.getRowCount(); ++r) {
        _UnlockInfo info;
        info.kind = table.getCell(r, 1);
        // A gate needs its level, kind, type and amount; a row without them is no gate.
        if (table.getRow(r).size() < 4 || !wholeNumber(table.getCell(r, 0), info.lever) || info.lever < 1 ||
            info.kind.empty() || !wholeNumber(table.getCell(r, 2), info.type) ||
            !wholeNumber(table.getCell(r, 3), info.count)) {
            engine::logWarn("player", "%s: row %zu is not a gate (level,kind,type,count,text,tip,target); skipped",
                            path, r);
            continue;
        }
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
    // The map is sorted by level, so the first match is the lowest gate; only type is compared,
    // not info.kind.
    for (const auto& [lever, info] : gates_) {
        if (info.type == kind) {
            return lever;
        }
    }
    return -1;
}

bool ConfigLeverUnlock::isUnlockByType(int kind, int lever) const {
    const int gate = getUnlockLevel(kind);
    // Without the -1 test, a type that has no gate would count as unlocked at every level from -1
    // up.
    return gate != -1 && lever >= gate;
}
