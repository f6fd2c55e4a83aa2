/*
 * Turns the CSV table into one amount and one weight per cell, then picks a cell by adding up
 * weights until they pass a scaled number. loadText sets usable_ as its last step, and chanceOf,
 * getRandomIndexByRandomNum and draw answer 0 or -1 while it is false. draw supplies the random
 * number and leaves the choice to getRandomIndexByRandomNum.
 */
#include "player/LotteryConfig.h"

#include <cerrno>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Random.h"
#include "kerapo/FileUtils.h"
#include "player/CSVParser.h"
#include "player/GC_Tool.h"

namespace {

constexpr const char* kTag = "rotary";

// A cell holding a number and nothing else; false otherwise.
bool readNumber(const std::string& cell, double& out) {
    const char* begin = cell.c_str();
    char* end = nullptr;
    errno = 0;
    out = std::strtod(begin, &end);
    // `end` has not moved when no number was found; ERANGE marks one too large or too small for a
    // double. Blanks after the number are allowed, so "0.2 " passes and "20%" does not.
    if (end == begin || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

}  // namespace

bool LotteryConfig::load(const std::string& path) {
    return loadText(kerapo::FileUtils::getInstance()->getFileData(path), path);
}

bool LotteryConfig::loadText(const std::string& text, const std::string& name) {
    CSVParser table;
    table.parseText(text);
    // Cleared before the checks, so that a refused reload does not leave the previous table in
    // use.
    usable_ = false;
    amounts_.fill(0);
    weights_.fill(0);
    total_ = 0;
    if (table.getRowCount() < kCells + 1) {
        engine::logError(kTag, "%s has %zu rows, the wheel needs a header and %d cells: the wheel does not spin",
                         name.c_str(), table.getRowCount(), kCells);
        return false;
    }
    double given = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        const size_t row = static_cast<size_t>(cell) + 1;
        if (table.getRow(row).size() < 4) {
            engine::logError(kTag, "%s row %zu has %zu columns, the wheel needs 4: the wheel does not spin",
                             name.c_str(), row, table.getRow(row).size());
            return false;
        }
        amounts_[static_cast<size_t>(cell)] = GC_Tool::stringToInt(table.getCell(row, 2));
        if (cell == kCells - 1) break;  // the last cell's chance is what is left
        double chance = 0;
        if (!readNumber(table.getCell(row, 3), chance) || chance < 0) {
            engine::logWarn(kTag, "%s row %zu: chance \"%s\" is not a number from 0 to 1; cell %d is never drawn",
                            name.c_str(), row, table.getCell(row, 3).c_str(), cell);
            chance = 0;
        }
        weights_[static_cast<size_t>(cell)] = chance;
        given += chance;
    }
    // Seven chances of 0 would hand the last cell the whole 1; such a table is refused instead.
    if (given <= 0) {
        engine::logError(kTag, "%s gives no cell a positive chance: the wheel does not spin", name.c_str());
        return false;
    }
    if (given > 1) {
        engine::logWarn(kTag, "%s: the chances add up to %.3f, above 1; they are taken relative to their sum",
                        name.c_str(), given);
    }
    // Chances adding up to 0.75 leave 0.25 for the last cell and a total of 1. If they add up to
    // 1.25 the last cell gets 0, the total is 1.25, and a weight of 0.25 counts as a chance of
    // 0.2.
    weights_[kCells - 1] = given < 1 ? 1 - given : 0;
    total_ = given + weights_[kCells - 1];
    usable_ = true;
    return true;
}

int LotteryConfig::rewardTypeOf(int cell) {
    static constexpr std::array<int, kCells> kTypes = {0, 2, 1, 5, 6, 4, -1, 1};
    return cell >= 0 && cell < kCells ? kTypes[static_cast<size_t>(cell)] : -1;
}

int LotteryConfig::amountOf(int cell) const {
    return cell >= 0 && cell < kCells ? amounts_[static_cast<size_t>(cell)] : 0;
}

double LotteryConfig::chanceOf(int cell) const {
    // total_ is 0 until a table is accepted, so this test also guards the division.
    if (!usable_ || cell < 0 || cell >= kCells) return 0;
    return weights_[static_cast<size_t>(cell)] / total_;
}

int LotteryConfig::getRandomIndexByRandomNum(double x) const {
    if (!usable_) return -1;
    const double target = x * total_;
    double reach = 0;
    int last = -1;
    for (int cell = 0; cell < kCells; ++cell) {
        const double w = weights_[static_cast<size_t>(cell)];
        // Each cell owns the stretch from the sum before it up to, not including, its own sum.
        // With weights 0.2, 0, 0.3 and a total of 1, x = 0.2 is not below 0.2, passes over cell 1
        // and lands on cell 2.
        if (w <= 0) continue;
        reach += w;
        last = cell;
        if (target < reach) return cell;
    }
    return last;  // x at the very top
}

int LotteryConfig::draw() const {
    if (!usable_) {
        engine::logError(kTag, "the wheel's table was refused: no spin");
        return -1;
    }
    // The divisor is the largest value lrand48 returns, so x can be exactly 1; the fallback after
    // the loop in getRandomIndexByRandomNum covers that case.
    const double x = static_cast<double>(engine::Random::source("rotary").lrand48()) / 2147483647.0;
    return getRandomIndexByRandomNum(x);
}
