// Tutorial scripts (config/teach_%u.xml): the script read into the steps the lesson plays.
#include "FuzzKit.h"
#include "session/TeachParser.h"
#include "session/TeachProcess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    TeachProcess process;
    TeachParser::parseText(std::string(reinterpret_cast<const char*>(data), size), process, "fuzz.xml");
    return 0;
}
