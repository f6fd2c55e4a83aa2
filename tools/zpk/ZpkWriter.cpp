/*
 * Collects named files in memory and lays them out as one archive image, which is then written to
 * disk in a single step. Files pass the name, size and duplicate checks on being added; building
 * compresses each one, appends its data and fills its entry record, then appends the entry and
 * name tables. The header comes first in the image but is filled in last, because it holds the
 * positions and sizes of those tables. Building changes no state, so it can be repeated, and files
 * added later appear in the next build.
 */
#include "tools/zpk/ZpkWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <unistd.h>
#include <zlib.h>

#include "zp/Package.h"

namespace zpk {
namespace {

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
// Overwrites in place, so at + 4 must not pass the end of the vector.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void put64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
    put32(out, at, uint32_t(v));
    put32(out, at + 4, uint32_t(v >> 32));
}

void append(std::vector<uint8_t>& out, const uint8_t* data, size_t size) {
    out.insert(out.end(), data, data + size);
}

}  // namespace

// compressBound gives the worst-case size, so the buffer is large enough for any input. compress2
// then replaces bound with the real length. An empty result means failure, since even empty input
// gives a non-empty zlib stream.
std::vector<uint8_t> deflateBytes(const uint8_t* in, size_t size, int level) {
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(bound);
    if (compress2(out.data(), &bound, in, static_cast<uLong>(size), level) != Z_OK) return {};
    out.resize(bound);
    return out;
}

// The xor must come before the multiplication, and the product wraps modulo 2^64 by design. Empty
// input returns the starting value.
uint64_t contentHash(const uint8_t* data, size_t size) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

ZpkWriter::ZpkWriter(WriterOptions options) : options_(options) {
    // A chunk size that is too small is raised without an error; this also rules out a division by
    // zero in build().
    if (options_.chunkSize < zp::kMinChunkSize) options_.chunkSize = zp::kMinChunkSize;
}

bool ZpkWriter::addFile(const std::string& name, std::vector<uint8_t> bytes, std::string& error) {
    if (!zp::isSafeEntryName(name)) {
        error = "'" + name + "' is not a plain relative file name";
        return false;
    }
    if (bytes.size() > zp::kMaxUnpackedFileSize) {
        error = "'" + name + "' is larger than an archive may hold";
        return false;
    }
    // Names are compared by the same hash that build() stores in each entry, so two files can
    // never share an entry hash. Every add hashes all the names held so far.
    const uint64_t hash = zp::stringHash(name);
    for (const File& f : files_)
        if (zp::stringHash(f.name) == hash) {
            error = "'" + name + "' has the same name as '" + f.name + "'";
            return false;
        }
    files_.push_back(File{name, std::move(bytes)});
    return true;
}

std::vector<uint8_t> ZpkWriter::build() const {
    // Room for the header is reserved at once, so out.size() is already the absolute archive
    // position of whatever is appended next.
    std::vector<uint8_t> out(zp::kHeaderSize, 0);
    std::vector<uint8_t> entries(files_.size() * zp::kMinEntrySize, 0);
    std::string names;
    const bool compress = options_.level != 0;
    for (size_t i = 0; i < files_.size(); ++i) {
        const File& f = files_[i];
        const size_t size = f.bytes.size();
        // Must be read before the data is appended, or the entry would point past its own file.
        const uint64_t offset = out.size();
        uint32_t flags = 0;
        std::vector<uint8_t> packed;
        // Empty files skip compression and are stored with both sizes 0.
        if (compress && size > 0) {
            const size_t chunk = options_.chunkSize;
            // Rounds up: 150000 bytes in chunks of 65536 make 3 chunks, the last one 18928 bytes
            // long.
            const size_t chunks = (size + chunk - 1) / chunk;
            // A file that fits in one chunk is a bare zlib stream with no position table in front.
            if (chunks == 1) {
                packed = deflateBytes(f.bytes.data(), size, options_.level);
            } else {
                // A table of chunk positions, then each chunk deflated or, when that is no
                // smaller, as it is (a stored chunk is told by its length).
                packed.assign(chunks * 4, 0);
                for (size_t c = 0; c < chunks; ++c) {
                    // Positions count from the start of the packed data, table included, so with 3
                    // chunks the first one is 12. It has to be recorded before the chunk is
                    // appended.
                    put32(packed, c * 4, static_cast<uint32_t>(packed.size()));
                    const uint8_t* from = f.bytes.data() + c * chunk;
                    const size_t length = std::min(chunk, size - c * chunk);
                    std::vector<uint8_t> z = deflateBytes(from, length, options_.level);
                    // Must be strictly smaller: a deflated chunk of the same length as its input
                    // would be taken for a stored one.
                    if (!z.empty() && z.size() < length)
                        append(packed, z.data(), z.size());
                    else
                        append(packed, from, length);
                }
            }
            // The comparison includes the position table. Three chunks that do not shrink come out
            // 12 bytes larger, so the file is stored raw, without a table.
            if (!packed.empty() && packed.size() < size)
                flags |= zp::kFlagCompressed;
            else
                packed.clear();
        }
        if (flags & zp::kFlagCompressed)
            append(out, packed.data(), packed.size());
        else
            append(out, f.bytes.data(), size);
        // Entries follow the order of adding. Bytes 36 to 39 are never set and stay zero from the
        // initial fill.
        const size_t e = i * zp::kMinEntrySize;
        put32(entries, e + 0, static_cast<uint32_t>((flags & zp::kFlagCompressed) ? packed.size() : size));
        put32(entries, e + 4, static_cast<uint32_t>(size));
        put64(entries, e + 8, offset);
        put64(entries, e + 16, zp::stringHash(f.name));
        // Hashes the unpacked bytes, so the value does not depend on level or chunk size.
        put64(entries, e + 24, contentHash(f.bytes.data(), size));
        put32(entries, e + 32, options_.chunkSize);
        put32(entries, e + 40, flags);
        // One name a line, in the same order as the entries.
        names += f.name;
        names += '\n';
    }

    auto table = [&](const uint8_t* data, size_t size) {
        std::vector<uint8_t> z;
        if (options_.compressTables && compress && size > 0) z = deflateBytes(data, size, options_.level);
        // Falls back to the raw bytes when deflating is off, fails or saves nothing. A stored size
        // below the raw size therefore always means a deflated table.
        if (z.empty() || z.size() >= size) return std::vector<uint8_t>(data, data + size);
        return z;
    };
    const std::vector<uint8_t> entryTable = table(entries.data(), entries.size());
    const std::vector<uint8_t> nameTable = table(reinterpret_cast<const uint8_t*>(names.data()), names.size());
    const uint64_t entryOffset = out.size();
    append(out, entryTable.data(), entryTable.size());
    const uint64_t nameOffset = out.size();
    append(out, nameTable.data(), nameTable.size());

    // All offsets and sizes are known only now. The copies take four characters each, without a
    // terminating zero.
    std::memcpy(out.data(), "PZAK", 4);
    std::memcpy(out.data() + 4, "0100", 4);
    put32(out, 8, zp::kHeaderSize);
    put32(out, 12, options_.chunkSize);
    put32(out, 16, static_cast<uint32_t>(files_.size()));
    put32(out, 20, zp::kMinEntrySize);
    put64(out, 24, entryOffset);
    put64(out, 32, nameOffset);
    // These two are sizes as stored. The raw entry table size is the file count times the entry
    // size, both above; the raw name table size follows in its own field.
    put32(out, 40, static_cast<uint32_t>(entryTable.size()));
    put32(out, 44, static_cast<uint32_t>(nameTable.size()));
    put32(out, 48, static_cast<uint32_t>(names.size()));
    return out;
}

bool ZpkWriter::write(const std::string& path, std::string& error) const {
    const std::vector<uint8_t> bytes = build();
    // The temporary file sits beside the target, so the rename stays on one file system and
    // replaces the archive in one step. The process id keeps two running packers apart.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "can't create '" + temp + "': " + std::strerror(errno);
        return false;
    }
    // The data is forced to disk before the rename, so that a crash does not leave the final name
    // on a half-written archive.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              ::fsync(fileno(f)) == 0;
    // fclose stands first so that the file is closed even when writing has already failed.
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        error = "can't write '" + path + "': " + std::strerror(errno);
        // Only the temporary file is removed; an archive already at path stays as it was.
        std::remove(temp.c_str());
    }
    return ok;
}

}  // namespace zpk
