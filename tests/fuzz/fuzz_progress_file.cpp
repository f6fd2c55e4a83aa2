// The progress file of `tivra --import` and the settings popup: any bytes are refused or read
// whole, and whatever reads writes back to a file that reads to the same progress.
#include <cstdlib>
#include <string>

#include "FuzzKit.h"
#include "player/ProgressFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProgressSnapshot snapshot;
    std::string error;
    if (!ProgressFile::read(std::string(reinterpret_cast<const char*>(data), size), snapshot, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string written = ProgressFile::write(snapshot);
    ProgressSnapshot again;
    if (!ProgressFile::read(written, again, error) || ProgressFile::write(again) != written) std::abort();
    return 0;
}
