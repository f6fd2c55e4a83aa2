// Boss files.
#include "FuzzKit.h"
#include "board/MapsLoader.h"

// Loads the input as a boss file through the served name, then queries skills 0 to 2 if loading
// succeeded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serve("configBoss/Boss_0.json", data, size);
    MapsLoader loader;
    _T_BOSS_DATA boss;
    if (loader.loadBossJsData(boss, "configBoss/Boss_0.json"))
        for (int k = 0; k < 3; ++k) boss.hasSkill(k);
    return 0;
}
