// Helpers of the archive tests: a scratch folder, archives packed from names and bytes, and
// the log lines of a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/Log.h"
#include "tools/zpk/ZpkWriter.h"
#include "zp/Package.h"

namespace zptest {

using Bytes = std::vector<uint8_t>;

// Tools for building archives in memory and damaging them at known places. Tests describe files as
// NamedFile values with bytes from repeated or noise, pack turns them into archive bytes, and
// openBytes opens those through a temporary FILE, or ScratchDir puts them on the disk. The put and
// get functions edit the little-endian fields in between. LogCapture takes over the engine's one
// log sink, so it should live only around the calls whose messages a test wants to see.
struct NamedFile {
    std::string name;
    Bytes bytes;
};

// Deterministic bytes: `text` repeated (compressible) or a noise stream (incompressible).
inline Bytes repeated(const std::string& text, size_t size) {
    // The text may not be empty unless size is 0, because of the modulo below. repeated("ab", 5)
    // gives "ababa".
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t(text[i % text.size()]);
    return out;
}
inline Bytes noise(size_t size, uint32_t seed) {
    Bytes out(size);
    // An xorshift generator, whose state must not be 0 or it would give zeros for ever; the added
    // 1 lets seed 0 start from 1. From there the first round gives 270369, whose low byte 0x21 is
    // the first output.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = uint8_t(x);
    }
    return out;
}

inline Bytes pack(const std::vector<NamedFile>& files, zpk::WriterOptions options = {}) {
    zpk::ZpkWriter writer(options);
    std::string error;
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A refused file
    // fails the test, but the archive is still built from the others.
    for (const NamedFile& f : files) EXPECT_TRUE(writer.addFile(f.name, f.bytes, error)) << error;
    return writer.build();
}

// A folder of its own under /tmp, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        // The process id keeps test programs running side by side apart, the counter the folders
        // within one process. The trailing slash lets names be appended directly.
        path_ = "/tmp/tivra_zp_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++) + "/";
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string full = path_ + name;
        // Lets a name such as "config/a.csv" bring its own subfolder.
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        FILE* f = std::fopen(full.c_str(), "wb");
        if (f) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return full;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string path_;
};

// An archive's bytes behind an anonymous FILE, opened as the game opens one.
inline std::unique_ptr<zp::Package> openBytes(const Bytes& bytes, const std::string& name = "test.zpk") {
    FILE* f = std::tmpfile();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Pushes the buffered bytes into the file, so they are there even for a reader that uses the
    // descriptor. The stream is handed over positioned at its end and is not closed here.
    std::fflush(f);
    return zp::Package::open(name, f);
}

// Collects warnings and errors while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](engine::LogPriority p, const std::string& tag, const std::string& message) {
            if (p < engine::LogPriority::Warn) return;
            // Messages may come from several threads, so adding and reading lines share one lock.
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(tag + ": " + message);
        });
    }
    // The sink refers to this object, so it has to be removed before the members go away.
    ~LogCapture() { engine::setLogSink({}); }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    std::string joined() const {
        std::string all;
        // lines() returns a copy made under the lock, so the text is put together without holding
        // it.
        for (const std::string& l : lines()) all += l + "\n";
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Lowest byte first: 0x01020304 is written as 04 03 02 01. The caller has to make sure that four
// bytes exist from at on.
inline void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline void put64(Bytes& b, size_t at, uint64_t v) {
    put32(b, at, uint32_t(v));
    put32(b, at + 4, uint32_t(v >> 32));
}
inline uint32_t get32(const Bytes& b, size_t at) {
    // Each byte is widened to uint32_t before the shift; as an int, a byte of 0x80 or more shifted
    // by 24 would reach the sign bit.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline uint64_t get64(const Bytes& b, size_t at) { return uint64_t(get32(b, at)) | uint64_t(get32(b, at + 4)) << 32; }

}  // namespace zptest
