/*
 * Puts fuzz input where the engine's own file lookup finds it. serve() stores the name and bytes
 * in one process-wide source, after setUp() has registered that source with FileUtils and pointed
 * the writable and search paths at the scratch folder. The first scratch() call creates that
 * folder, and an exit handler deletes it.
 */
#include "FuzzKit.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fuzz {
namespace {

// The one file served, by name.
class InputSource : public engine::FileSource {
public:
    bool exists(const std::string& relativePath) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return relativePath == name_;
    }
    int64_t size(const std::string& relativePath) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        // -1 tells an absent file from an empty input, whose size is 0.
        return relativePath == name_ ? static_cast<int64_t>(bytes_.size()) : -1;
    }
    bool read(const std::string& relativePath, engine::Data& out) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (relativePath != name_) return false;
        out = bytes_;
        return true;
    }
    void set(const std::string& name, const uint8_t* data, size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = name;
        bytes_.assign(data, data + size);
    }

private:
    // Keeps name_ and bytes_ a matching pair when a lookup on another thread meets set().
    mutable std::mutex mutex_;
    std::string name_;
    engine::Data bytes_;
};

InputSource gSource;

// /dev/shm when there is one: readers that save flush to disk, and memory is faster.
std::string makeScratch() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
    // The process id keeps targets running in parallel apart; the removal below clears leftovers
    // from an earlier process with the same id.
    std::filesystem::path dir = base / ("tivra-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string() + "/";
}

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
}

}  // namespace

const std::string& scratch() {
    // Built once, because makeScratch() empties the folder and a second run would delete files
    // already written.
    static const std::string dir = makeScratch();
    return dir;
}

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!std::getenv("TIVRA_LOG_LEVEL")) engine::setLogLevel(engine::LogPriority::Silent);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(scratch());
    files->setSearchPaths({scratch()});
    files->addFileSource(&gSource, 1000);
    // Registered after scratch() has built its static string, so the handler runs before that
    // string is destroyed.
    std::atexit(removeScratch);
}

void serve(const std::string& name, const uint8_t* data, size_t size) {
    setUp();
    gSource.set(name, data, size);
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace fuzz
