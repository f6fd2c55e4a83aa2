// Bitmap fonts (.fnt): the font read, then a label laid out with it.
#include "FuzzKit.h"
#include "engine/Label.h"
#include "engine/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serve("fonts/fuzz.fnt", data, size);
    engine::BMFontConfiguration::purgeCache();
    if (engine::Label* label = engine::Label::createWithBMFont("fonts/fuzz.fnt", "Level 12\n\xe5\x85\xb3 AV,Wa")) {
        label->setMaxLineWidth(120);
        label->getContentSize();
    }
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
