/*
 * Gives the services layer its file access on top of the engine's file utilities. Reads and file
 * lookups first fold ".." out of the name and then ask the engine, while writing, renaming and
 * removing use the path exactly as given. The writable and external folders come from the platform
 * and are cached under mutex_ once a non-empty answer arrives.
 */
#include "kerapo/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "kerapo/Log.h"
#include "platform/Platform.h"

namespace kerapo {

FileUtils* FileUtils::getInstance() {
    static FileUtils files;  // a function-local static is created once, even from two threads
    return &files;
}

// Folds each folder followed by ".." out of a relative name: "a/b/../c.png" keeps "a/", then "b/",
// drops "b/" at the "..", and gives "a/c.png". Absolute names and names without ".." come back
// unchanged.
std::string FileUtils::normaliseName(const std::string& filename) {
    if (filename.empty() || filename[0] == '/' || filename.find("..") == std::string::npos) {
        return filename;
    }
    std::vector<std::string> kept;
    size_t start = 0;
    // The <= lets a name ending in '/' yield a final empty segment, which keeps its trailing
    // slash. After the last segment start is size + 1, which ends the loop.
    while (start <= filename.size()) {
        size_t slash = filename.find('/', start);
        const bool last = slash == std::string::npos;
        if (last) {
            slash = filename.size();
        }
        std::string segment = filename.substr(start, slash - start);
        // A ".." with no folder left to cancel is kept, so "../../a" stays as it is. A ".." at the
        // very end is also kept, since only one followed by a slash removes a folder.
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
    // The bytes are copied by range, so zero bytes inside a binary file survive in the string.
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(normaliseName(filename));
    return std::string(data.begin(), data.end());
}

// All or nothing: returns the number of bytes copied, or 0 with the buffer untouched. No
// terminating zero is added.
size_t FileUtils::readFile(const std::string& filename, unsigned char* buffer, size_t capacity) const {
    if (filename.empty() || buffer == nullptr || capacity == 0) {
        return 0;
    }
    // Asking for the size first avoids loading a file that can't fit.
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
    // This also protects the copy below: a file that grew after its size was taken could exceed
    // the capacity checked above.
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

// The result is lower case and includes the dot: "img/Pic.PNG" gives ".png". A dot before the last
// slash belongs to a folder, so "v1.2/readme" gives an empty string.
std::string FileUtils::getFileExtension(const std::string& filename) {
    const size_t slash = filename.find_last_of('/');
    const size_t dot = filename.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = filename.substr(dot);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    engine::FileUtils::getInstance()->setSearchPaths(paths);
}

std::vector<std::string> FileUtils::getSearchPaths() const { return engine::FileUtils::getInstance()->getSearchPaths(); }

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& folders) {
    engine::FileUtils::getInstance()->setSearchResolutionsOrder(folders);
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const {
    return engine::FileUtils::getInstance()->getSearchResolutionsOrder();
}

namespace {
// An empty path stays empty; adding a slash would turn it into the file system's root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
}  // namespace

// The lock is released while the platform is asked, so two first callers may both ask; each then
// stores its own answer.
std::string FileUtils::getWritablePath() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writablePath_.empty()) return writablePath_;
    }
    const std::string answer = platform::current()->coreManager().getWritablePath();
    if (answer.empty()) {
        return engine::FileUtils::getInstance()->getWritablePath();  // asked again next time
    }
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = withSlash(answer);
    log2("KERAPOFileUtils-android", "getWritablePath s_WritablePath = %s", writablePath_.c_str());
    return writablePath_;
}

std::string FileUtils::getExternalPath() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!externalPath_.empty()) return externalPath_;
    }
    const std::string answer = platform::current()->coreManager().getExternalPath();
    if (answer.empty()) {
        // The fallback is not stored in externalPath_, so the platform is asked again next time.
        // It runs outside the lock because getWritablePath takes the same mutex.
        return getWritablePath();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    externalPath_ = withSlash(answer);
    return externalPath_;
}

void FileUtils::resetForTests() {
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_.clear();
    externalPath_.clear();
}

bool FileUtils::writeDataToFile(const std::string& data, const std::string& path) {
    KERAPO_ASSERT(!path.empty() && !data.empty(), "Invalid parameters.");
    if (path.empty()) {
        return false;
    }
    return engine::writeFileAtomically(path, data.data(), data.size());
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    return writeDataToFile(text, path);
}

bool FileUtils::removeFile(const std::string& path) { return !path.empty() && std::remove(path.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) {
    const int code = std::rename(oldPath.c_str(), newPath.c_str());
    if (code != 0) {
        engine::logWarn("kerapo", "Fail to rename file %s to %s !Error code is %d", oldPath.c_str(), newPath.c_str(),
                        errno);
        return false;
    }
    return true;
}

// With an empty directory both names are used as they stand.
bool FileUtils::renameFile(const std::string& directory, const std::string& oldName, const std::string& newName) {
    const std::string folder = withSlash(directory);
    return renameFile(folder + oldName, folder + newName);
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The result rests on what exists afterwards, because create_directories returns false for a
    // folder that was already there. An existing folder therefore counts as success, and a plain
    // file of that name as failure.
    return std::filesystem::is_directory(path, ec);
}

// Deletes the folder with everything in it; the required trailing slash makes the caller state
// that a folder is meant. A folder that doesn't exist counts as removed, since remove_all reports
// no error for it.
bool FileUtils::removeDirectory(const std::string& path) {
    if (path.empty() || path.back() != '/') {
        engine::logWarn("kerapo", "Fail to remove directory, path must terminate with '/': %s", path.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return !ec;
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    // Absolute paths are checked on the file system directly; relative ones are left to the
    // engine's lookup.
    if (isAbsolutePath(path)) {
        std::error_code ec;
        return std::filesystem::is_directory(path, ec);
    }
    return engine::FileUtils::getInstance()->isDirectoryExist(path);
}

}  // namespace kerapo
