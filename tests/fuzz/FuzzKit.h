// What the fuzz targets share: the input served as one content file by name, ahead of the
// disk, and a scratch folder for what a reader writes (the settings store, kept-aside copies).
//
// Each target defines LLVMFuzzerTestOneInput. Built with Clang's -fsanitize=fuzzer (make fuzz)
// it is a libFuzzer program; built normally it is linked with driver.cpp, which feeds it every
// file of its corpus, so `make test` replays the corpus and a crash once found stays found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Sets up the engine once for a target: log lines below errors dropped (unless
// TIVRA_LOG_LEVEL says otherwise), the writable path in a scratch folder of this process, no
// search path but the scratch folder. Safe to call at every input.
void setUp();

// The scratch folder, ending in '/'; removed when the process ends.
const std::string& scratch();

// Serves `size` bytes of `data` under the relative name `name` until the next serve() (one
// file at a time), ahead of the disk. The engine's file lookup reads it like a content file.
void serve(const std::string& name, const uint8_t* data, size_t size);

// Writes the bytes to `path` (a plain write, for readers that take absolute paths).
bool writeFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
