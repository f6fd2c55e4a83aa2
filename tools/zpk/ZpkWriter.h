// ZpkWriter: writes resource archives (".zpk") that zp::Package reads (docs/zpk-format.md).
//
// Files are added by name with their bytes; `write` lays out the header, the data of every file
// in the order added, the entry table and the name table, and writes the archive atomically.
// A file is cut into chunks of the chunk size and each chunk deflated; a chunk that does not get
// smaller is stored as it is, and a file that does not get smaller as a whole is stored
// uncompressed. The output depends only on the names, bytes and options: equal input gives an
// equal archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zpk {

struct WriterOptions {
    uint32_t chunkSize = 64 * 1024;  // at least 4096
    int level = 9;                   // zlib level; 0 stores every file uncompressed
    bool compressTables = true;      // deflate the entry and name tables when that is smaller
};

class ZpkWriter {
public:
    explicit ZpkWriter(WriterOptions options = {});

    // Adds a file; false (and `error` set) for a name that is not a plain relative one, is held
    // already (letters in any case, '\\' as '/') or is longer than 1023 characters.
    bool addFile(const std::string& name, std::vector<uint8_t> bytes, std::string& error);
    size_t fileCount() const { return files_.size(); }

    // The whole archive.
    std::vector<uint8_t> build() const;
    // build() written to `path` atomically; false (and `error`) on failure.
    bool write(const std::string& path, std::string& error) const;

private:
    struct File {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    WriterOptions options_;
    std::vector<File> files_;
};

// Deflates `in` as one zlib stream.
std::vector<uint8_t> deflateBytes(const uint8_t* in, size_t size, int level);
// The content hash kept in each entry: 64-bit FNV-1a of the unpacked bytes.
uint64_t contentHash(const uint8_t* data, size_t size);

}  // namespace zpk
