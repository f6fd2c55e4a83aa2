// String tables (strings/chinese_%d.xml).
#include <unordered_map>

#include "FuzzKit.h"
#include "common/Strings.h"

// Parses the input from memory into a fresh map on each run, so no texts carry over between
// inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    std::unordered_map<std::string, std::string> texts;
    Strings::parsePropertyList(std::string(reinterpret_cast<const char*>(data), size), texts, "fuzz.xml");
    return 0;
}
