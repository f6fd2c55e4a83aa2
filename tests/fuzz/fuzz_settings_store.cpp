// The settings store's file: read as the game reads it at start-up; then, whatever the file
// held, a text stored under a key (the input itself as the key, and as the value) must come
// back unchanged after a flush and a fresh read.
#include <cstdlib>
#include <string>

#include "FuzzKit.h"
#include "engine/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string path = fuzz::scratch() + "UserDefault.xml";
    fuzz::writeFile(path, data, size);
    engine::UserDefault::resetForTests();
    engine::UserDefault::setFilePath(path);
    engine::UserDefault* store = engine::UserDefault::getInstance();

    const std::string text(reinterpret_cast<const char*>(data), size);
    store->setStringForKey(text, "key");
    store->setStringForKey("value", text);  // when the input is "value" itself, this one wins
    if (!store->flush()) return 0;
    engine::UserDefault::resetForTests();
    store = engine::UserDefault::getInstance();
    if (store->getStringForKey("value", "(absent)") != text ||
        store->getStringForKey(text, "(absent)") != (text == "value" ? text : "key"))
        std::abort();
    return 0;
}
