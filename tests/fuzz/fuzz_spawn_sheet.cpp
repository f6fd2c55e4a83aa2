// Spawn sheets: loaded, then every place the board draws from read and its spec parsed.
#include "FuzzKit.h"
#include "board/CandyFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serve("config/config_Sheet1.json", data, size);
    CandyFactory factory;
    if (factory.loadFile("config/config_Sheet1.json") != 0) return 0;
    for (int column = 0; column < 10; ++column)
        for (int counter = 0; counter < 12; ++counter) CandyFactory::parseFallSpec(factory.getFallValue(column, counter));
    return 0;
}
