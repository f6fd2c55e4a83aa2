/*
 * Serves the engine's file lookups from a disk folder, asking the disk afresh at each call and
 * taking errors as codes, not exceptions.
 */
#include "common/FolderSource.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

bool FolderSource::exists(const std::string& name) const {
    std::error_code ec;
    return fs::is_regular_file(path(name), ec);
}

// Minus one keeps a missing file apart from an empty one, whose size is 0.
int64_t FolderSource::size(const std::string& name) const {
    std::error_code ec;
    if (!fs::is_regular_file(path(name), ec)) return -1;
    const auto n = fs::file_size(path(name), ec);
    return ec ? -1 : static_cast<int64_t>(n);
}

bool FolderSource::read(const std::string& name, engine::Data& out) const {
    std::error_code ec;
    if (!fs::is_regular_file(path(name), ec)) return false;  // never a FIFO or a device
    FILE* f = std::fopen(path(name).c_str(), "rb");
    if (!f) return false;
    // Cleared only after the open succeeds, so a failed call leaves the caller's data untouched.
    out.clear();
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}
