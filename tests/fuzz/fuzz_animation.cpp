// Animations (.ExportJson).
#include <vector>

#include "FuzzKit.h"
#include "engine/ArmatureData.h"

// Hands the input to the armature parser as in-memory text, serving no file; the parsed armatures
// and error text are dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    std::vector<engine::ArmatureData> armatures;
    std::string error;
    engine::parseArmatureFile(std::string(reinterpret_cast<const char*>(data), size), "fuzz/fuzz.ExportJson", armatures,
                              error);
    return 0;
}
