// Layouts: the widget tree built from a layout file, drawn nowhere, then dropped.
#include "FuzzKit.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/UILayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ui::UILayoutReader::widgetFromJsonString(text, "fuzz.json");
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
