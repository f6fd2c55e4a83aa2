// zp::FileUtils: the registry of mounted resource archives.
//
// `addZpkFile("001.zpk")` reads the archive from the disk (through the engine's search paths,
// never from another archive), copies it into a nameless temporary file in the writable path
// and opens it from there, so the archive on the disk may be replaced while the game runs.
// Mounted archives are searched in mount order, each file by its name exactly as requested.
// The registry hooks itself into engine::FileUtils as a file source on the first mount, so every
// file the engine or the game opens is looked for in the archives before the disk.
//
// Example:
//   zp::FileUtils::getInstance()->addZpkFile("001.zpk");
//   std::string level = zp::getFileDataZpk("configMaps/Map_1.json");  // "" when not archived
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "zp/Package.h"

namespace zp {

// ---- Types ------------------------------------------------------------------------------------

// A file of an archive copied out into a nameless temporary file, for players that read from a
// descriptor, an offset and a length (music and effects).
struct OpenedFileInfo {
    std::string path;      // where the temporary file was made (its directory entry is gone)
    FILE* file = nullptr;  // open for update, kept until the process ends
    int fd = -1;           // fileno(file)
    int64_t start = 0;     // always 0
    int64_t length = 0;    // bytes
};

// ---- The registry -----------------------------------------------------------------------------

class FileUtils : public engine::FileSource {
public:
    // The one registry of the process, created on first use (safe from any thread).
    static FileUtils* getInstance();
    // Unmounts every archive, closes the opened files and unhooks from the engine (tests).
    static void resetForTests();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Mounting.
    // Mounts an archive once; true when it is mounted (now or before). A missing, empty or
    // refused archive is logged and not mounted, and lookups go on to the disk.
    bool addZpkFile(const std::string& archiveName);
    // Names of the mounted archives, in mount order.
    std::vector<std::string> getMountedArchives() const;
    // A mounted archive by name, null when not mounted.
    const Package* getPackage(const std::string& archiveName) const;

    // Lookup in the mounted archives, first holder in mount order.
    // True when any mounted archive holds the name.
    bool isFileExist(const std::string& filename) const;
    // The whole file; empty when no archive holds it (or it does not read).
    std::string getFileData(const std::string& filename) const;
    // Size in bytes; -1 when no archive holds it.
    int64_t getFileSize(const std::string& filename) const;
    // Reads the whole file into `buffer`; the number of bytes read, 0 when absent, unreadable or
    // larger than `capacity`.
    size_t readFile(const std::string& filename, void* buffer, size_t capacity) const;
    // The file copied out into a temporary file on first request and remembered; null when no
    // archive holds it or the copy fails. The pointer stays valid until the process ends.
    const OpenedFileInfo* getOpenedFile(const std::string& filename);

    // engine::FileSource: the same lookups for the engine's file utilities.
    bool exists(const std::string& relativePath) const override { return isFileExist(relativePath); }
    int64_t size(const std::string& relativePath) const override { return getFileSize(relativePath); }
    bool read(const std::string& relativePath, engine::Data& out) const override;

    // Priority of the archives among the engine's file sources (asked first).
    static constexpr int kSourcePriority = 100;

private:
    FileUtils() = default;
    // First archive holding the name, with the registry's lock held by the caller.
    const Package* holderOf(const std::string& filename) const;

    mutable std::shared_mutex registryLock_;  // packages_ and order_
    std::map<std::string, std::unique_ptr<Package>> packages_;
    std::vector<std::string> order_;
    std::mutex mountLock_;  // one mount at a time
    std::mutex openedLock_;
    std::map<std::string, OpenedFileInfo> openedFiles_;
};

// ---- Shortcuts --------------------------------------------------------------------------------

// FileUtils::getInstance()->getFileData(filename): the archives' copy of a file, "" when none.
std::string getFileDataZpk(const std::string& filename);

// Writes `size` bytes to a new temporary file in `folder` whose name starts with `name` (every
// '/' replaced by '_'), removes its directory entry and rewinds it. Null (logged) on failure.
// `pathOut` gets the path it was made under; `unlinkResult` what removing the entry returned.
FILE* writeNamelessFile(const std::string& folder, const std::string& name, const void* data, size_t size,
                        std::string& pathOut, int& unlinkResult);

}  // namespace zp
