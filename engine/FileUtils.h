// FileUtils: finding and reading the game's files, and the writable path.
//
// A relative name is looked up under each search path in order and, within each, under each
// resolution folder in order; the first existing file wins and the answer is cached. Sources
// added with `addFileSource` (the resource archives) are asked before the disk. Absolute paths
// are used as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

using Data = std::vector<uint8_t>;

// A place other than the disk that holds files by relative name (a resource archive).
// Called from any thread that reads files; implementations lock what they share.
class FileSource {
public:
    virtual ~FileSource() = default;
    virtual bool exists(const std::string& relativePath) const = 0;
    // Size in bytes, -1 when absent.
    virtual int64_t size(const std::string& relativePath) const = 0;
    // Whole contents into `out`; false when absent or unreadable.
    virtual bool read(const std::string& relativePath, Data& out) const = 0;
};

// ---- The file utilities ---------------------------------------------------------------------

class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets search paths, sources, the cache and the writable path override (tests).
    static void resetForTests();

    // Search paths, tried in order. Relative entries are taken from the current directory at the
    // time they are set ("" is the current directory). With no search path at all, relative
    // names are looked up in the current directory.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Resolution folders tried inside each search path ("" is the search path itself, always last).
    void setSearchResolutionsOrder(const std::vector<std::string>& folders);
    const std::vector<std::string>& getSearchResolutionsOrder() const { return resolutions_; }

    // Sources asked before the disk, highest priority first (equal priorities in the order they
    // were added). Not owned; the caller keeps each source alive until it removes it. A source
    // is called with the file utilities locked: it must not call back into them.
    void addFileSource(const FileSource* source, int priority = 0);
    void removeFileSource(const FileSource* source);

    // The full path of `filename`: an absolute path as it is, a name held by a file source as
    // it is (sources take relative names), else the first match on disk; "" when not found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    bool isDirectoryExist(const std::string& path) const;
    // Size in bytes; -1 when not found.
    int64_t getFileSize(const std::string& filename) const;
    // Whole file; empty when not found (logged once by name), when it is not a regular file or
    // larger than fileSizeLimitFor allows, or when it can't be read (each logged).
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    void purgeCachedEntries();

    // The folder where the game may write, ending in '/', created on first use. From the
    // override, else $TIVRA_WRITABLE_PATH, else $XDG_DATA_HOME/tivra/, else ~/.local/share/tivra/.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Writing: atomic (a new file beside the old, flushed, renamed over it).
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    bool createDirectory(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;
    // Names (not paths) of the entries in a directory, sorted; empty when it does not exist.
    std::vector<std::string> listFiles(const std::string& dirPath) const;

private:
    struct SourceEntry {
        const FileSource* source;
        int priority;
    };
    // All three with mutex_ held.
    const FileSource* sourceFor(const std::string& relativePath) const;
    std::string findOnDisk(const std::string& filename) const;
    void logMissingOnce(const std::string& filename) const;

    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutions_;
    std::vector<SourceEntry> sources_;
    std::string writablePath_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, std::string> cache_;
    mutable std::unordered_set<std::string> missingLogged_;  // names already logged as missing
};

// ---- Reading files of the disk --------------------------------------------------------------

// What a read of a file of the disk came to.
enum class FileReadResult {
    Ok,          // the whole file is in `out`
    Missing,     // no such file
    NotRegular,  // a folder, a FIFO, a device or a socket: never opened for reading
    TooLarge,    // more bytes than the limit allows
    Failed,      // it exists but could not be read (permissions, an I/O error)
};

// Reads the regular file `path` whole into `out` (cleared on any failure), refusing more than
// `limit` bytes. A FIFO or a device is never read, so nothing waits and nothing grows without
// bound. `error`, when given, gets what went wrong in words. Logs nothing.
FileReadResult readRegularFile(const std::string& path, Data& out, uint64_t limit, std::string* error = nullptr);

// The most bytes the game reads from one file of the kind `filename` names (by its extension):
// far above any real content, so that only a damaged or hostile file is refused.
uint64_t fileSizeLimitFor(const std::string& filename);

// ---- Copies kept aside ------------------------------------------------------------------------

// How many ".broken" copies of one file are kept: the first one, which holds what was there
// before anything went wrong, and the newest others.
constexpr int kMaxBrokenCopies = 32;

// Where the next copy of `path` that did not read is kept: "<path>.broken" for the first, then
// "<path>.broken.N" with N one above the highest in use, so no copy is ever written over. When
// kMaxBrokenCopies are kept already, the oldest after the first are removed, each with a log line.
std::string nextBrokenCopyPath(const std::string& path);

// ---- Atomic writes ----------------------------------------------------------------------------

// Writes `data` to `fullPath` atomically: a temporary file in the same folder, flushed to disk,
// renamed over the old one, then the folder flushed. A crash at any moment leaves the old or the
// new contents. False (and a log line) on failure, with the old file untouched.
// The temporary file is named after the target: fullPath + ".tmp." + six random characters.
bool writeFileAtomically(const std::string& fullPath, const void* data, size_t size);
// Removes the temporary files that a crash during writeFileAtomically(fullPath, ...) left
// beside `fullPath`. Only the process that holds the folder's DataFolderLock may call it (so no
// live writer's file is taken), before its first write. Returns how many were removed.
int removeAtomicWriteLeftovers(const std::string& fullPath);

}  // namespace engine
