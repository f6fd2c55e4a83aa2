// Package: one opened resource archive (".zpk"), read-only.
//
// An archive is a 128-byte header, the file data, a table of file entries and a table of file
// names (docs/zpk-format.md). Opening reads and checks the header and both tables and builds a
// hash table of the names; a file is then read by name, its chunks inflated with zlib.
// Everything read from the archive is checked against the archive's size before it is used,
// so a damaged archive is refused (or a damaged file reads as nothing) with a log line.
//
// Lookups need no lock (the tables never change after opening); reads of the file take the
// archive's own lock, so two threads may read from one archive at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zp {

// ---- Format constants -------------------------------------------------------------------------

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kMinEntrySize = 48;
constexpr uint32_t kMinChunkSize = 4096;
constexpr uint32_t kMaxNameLength = 1023;
constexpr uint32_t kFlagDeleted = 1u << 0;
constexpr uint32_t kFlagCompressed = 1u << 1;
// Limits this reader puts on what an archive may claim, so that sizes read from a file never
// make it allocate without bound.
constexpr uint32_t kMaxFileCount = 1u << 20;
constexpr uint32_t kMaxEntrySize = 1024;
constexpr uint64_t kMaxUnpackedFileSize = 1ull << 30;
// A zlib stream never inflates to more than this many times its own length.
constexpr uint64_t kMaxInflateRatio = 1032;

// The 64-bit name hash: hash = hash * 131 + character, a backslash counting as '/' and letters
// in lower case; so "A\\b.png" and "a/B.PNG" are the same name.
uint64_t stringHash(const std::string& name);

// True when two names are the same file name: equal up to letter case and '\\' for '/', the
// way stringHash sees them. Lookups compare names this way, never hashes alone.
bool sameName(const std::string& a, const std::string& b);

// True when a name may stand for a file of the game: not empty, relative, no ".." segment, no
// control character and no empty segment. Entries with other names are dropped when an archive
// is opened, and the packer refuses them.
bool isSafeEntryName(const std::string& name);

// One file of an archive, as its entry describes it.
struct Entry {
    std::string name;
    uint64_t nameHash = 0;
    uint64_t contentHash = 0;
    uint64_t offset = 0;     // of the data in the archive
    uint32_t packedSize = 0;
    uint32_t unpackedSize = 0;
    uint32_t chunkSize = 0;  // resolved: never 0
    uint32_t flags = 0;
};

// ---- The archive ------------------------------------------------------------------------------

class Package {
public:
    // Opens the archive held by `file` (read from its current contents, positioned anywhere);
    // the package owns `file` from then on and closes it. Null (and `file` closed, a log line
    // naming `name`) when the header or a table is not accepted.
    static std::unique_ptr<Package> open(const std::string& name, FILE* file);
    ~Package();

    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Lookup, by the name exactly as given (up to letter case and '\\' for '/').
    bool hasFile(const std::string& name) const { return find(name) != nullptr; }
    // Unpacked size in bytes, -1 when the archive does not hold the name.
    int64_t getFileSize(const std::string& name) const;
    // The entry of a name, null when absent.
    const Entry* find(const std::string& name) const;

    // Reads the whole file into `buffer` of `capacity` bytes; true with `size` set to the
    // number of bytes when it is held and reads whole (a damaged chunk reads as nothing).
    bool readFile(const std::string& name, void* buffer, size_t capacity, size_t& size) const;
    // The whole file into `out` (resized); false and `out` empty when absent or unreadable.
    template <typename Bytes>
    bool getFileData(const std::string& name, Bytes& out) const {
        out.clear();
        const Entry* entry = find(name);
        if (!entry) return false;
        out.resize(entry->unpackedSize);
        if (!readEntry(*entry, reinterpret_cast<uint8_t*>(out.data()))) {
            out.clear();
            return false;
        }
        return true;
    }

    // The archive's name as it was mounted, and what it holds.
    const std::string& getName() const { return name_; }
    size_t getFileCount() const { return entries_.size(); }
    // Entries in table order (deleted and unsafe ones left out).
    const std::vector<Entry>& getEntries() const { return entries_; }
    // The underlying file (for tests and tools).
    FILE* getHandle() const { return file_; }

private:
    Package(std::string name, FILE* file, uint64_t fileSize);
    bool load();
    bool readAt(uint64_t offset, void* dst, size_t size) const;
    bool readTable(uint64_t offset, uint32_t stored, uint64_t unpacked, std::vector<uint8_t>& out,
                   const char* what) const;
    // Reads `entry` into `dst` (unpackedSize bytes), with the lock held inside.
    bool readEntry(const Entry& entry, uint8_t* dst) const;

    std::string name_;
    FILE* file_;
    int fd_;
    uint64_t fileSize_;
    uint32_t defaultChunkSize_ = 0;
    std::vector<Entry> entries_;
    std::vector<int32_t> slots_;  // hash table of entry indices, -1 for empty
    mutable std::mutex lock_;     // reads of the file
};

}  // namespace zp
