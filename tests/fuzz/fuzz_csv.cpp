// CSV tables: the parser, the list readers on every cell, and the unlock-gate table read as
// the game reads it.
#include "FuzzKit.h"
#include "player/CSVParser.h"
#include "player/ConfigLeverUnlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serve("config/LeverUnlock_0.csv", data, size);
    CSVParser table("config/LeverUnlock_0.csv");
    for (const CSVParser::Row& row : table.getRows())
        for (const std::string& cell : row) {
            CSVParser::getIntArrayByString(cell);
            CSVParser::getFloatArrayByString(cell);
            CSVParser::getIdsByString(cell);
        }
    ConfigLeverUnlock gates;
    gates.loadData(0);
    return 0;
}
