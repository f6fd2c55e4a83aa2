// Scrambled records: the input, scrambled as the game stores it, under the profile, the level
// list and the task states, then all three loaded as at start-up.
#include <map>
#include <string>

#include "FuzzKit.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "kerapo/UserDefault.h"
#include "kerapo/XORCrypto.h"
#include "kerapo/utils.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ScrambleKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string path = fuzz::scratch() + "UserDefault.xml";
    engine::FileUtils::getInstance()->removeFile(path);
    engine::UserDefault::resetForTests();
    engine::UserDefault::setFilePath(path);
    kerapo::utils::setWallClockForTests(1710072000000LL);

    const std::string json(reinterpret_cast<const char*>(data), size);
    const std::string stored = XORCrypto::instance()->encodeText(json, XOR_KEY(), XOR_KEY_LENGTH);
    kerapo::UserDefault* store = kerapo::UserDefault::getInstance();
    for (const char* key : {"TY_2", "TY_1", "TY_2TaskNovice"}) store->setStringForKey(key, stored);

    CUserInfo::resetUserInfo();
    CUserInfo* profile = CUserInfo::sharedUserInfo();
    CLeversInfo::reset();
    CLeversInfo::setLevelCountProvider([] { return 40; });
    CLeversInfo::sharedLeversList();
    std::map<std::string, std::string> tasks = {{"1State", "0"}, {"1TaskStage", "0"}};
    profile->readData(tasks, "TaskNovice");
    return 0;
}
