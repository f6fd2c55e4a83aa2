// Sprite sheets (.plist): every frame of the sheet read into the frame cache.
#include "FuzzKit.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serve("sheets/fuzz.plist", data, size);
    engine::SpriteFrameCache::resetForTests();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/fuzz.plist");
    engine::SpriteFrameCache::resetForTests();
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
