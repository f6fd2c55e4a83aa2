// Level files: a level as the loader reads it, then as the board lays it out.
#include "FuzzKit.h"
#include "board/MapsLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serve("configMaps/Map_1.json", data, size);
    MapsLoader loader;
    _T_CANDY_MAPS level;
    loader.loadMapJsData(level, "configMaps/Map_1.json");
    return 0;
}
