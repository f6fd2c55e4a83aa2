// The package header, read by the level loader (its level count) and by the level list when no
// loader gives the count.
#include "FuzzKit.h"
#include "board/MapsLoader.h"
#include "player/CLeversInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serve(MapsLoader::kPackageHeaderPath, data, size);
    MapsLoader loader;
    loader.loadPackageHeaderData();
    CLeversInfo::setLevelCountProvider(nullptr);
    CLeversInfo::levelCount();
    return 0;
}
