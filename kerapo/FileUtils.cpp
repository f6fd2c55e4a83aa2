#include "kerapo/FileUtils.h"

#include <cstring>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace kerapo {

FileUtils* FileUtils::getInstance() {
    static FileUtils files;  // a function-local static is created once, even from two threads
    return &files;
}

std::string FileUtils::normaliseName(const std::string& filename) {
    if (filename.empty() || filename[0] == '/' || filename.find("..") == std::string::npos) {
        return filename;
    }
    std::vector<std::string> kept;
    size_t start = 0;
    while (start <= filename.size()) {
        size_t slash = filename.find('/', start);
        const bool last = slash == std::string::npos;
        if (last) {
            slash = filename.size();
        }
        std::string segment = filename.substr(start, slash - start);
        if (segment == ".." && !last && !kept.empty() && kept.back() != "../") {
            kept.pop_back();
        } else {
            kept.push_back(last ? segment : segment + "/");
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& segment : kept) {
        result += segment;
    }
    return result;
}

std::string FileUtils::getFileData(const std::string& filename) const {
    if (filename.empty()) {
        return {};
    }
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(normaliseName(filename));
    return std::string(data.begin(), data.end());
}

size_t FileUtils::readFile(const std::string& filename, unsigned char* buffer, size_t capacity) const {
    if (filename.empty() || buffer == nullptr || capacity == 0) {
        return 0;
    }
    const int64_t size = getFileSize(filename);
    if (size <= 0) {
        return 0;
    }
    if (static_cast<uint64_t>(size) > capacity) {
        engine::logWarn("kerapo", "readFile: %s holds %lld bytes, more than the buffer's %zu",
                        filename.c_str(), static_cast<long long>(size), capacity);
        return 0;
    }
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(normaliseName(filename));
    if (data.size() != static_cast<size_t>(size)) {
        return 0;  // a short read gives nothing
    }
    std::memcpy(buffer, data.data(), data.size());
    return data.size();
}

int64_t FileUtils::getFileSize(const std::string& filename) const {
    if (filename.empty()) {
        return -1;
    }
    return engine::FileUtils::getInstance()->getFileSize(normaliseName(filename));
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) {
        return false;
    }
    return engine::FileUtils::getInstance()->isFileExist(normaliseName(filename));
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return {};
    }
    return engine::FileUtils::getInstance()->fullPathForFilename(normaliseName(filename));
}

}  // namespace kerapo
