/*
 * Turns an open archive file into a list of entries plus a hash table over their names, then
 * serves lookups and reads from those. open() wraps the FILE and runs load(), which checks the
 * header, unpacks both tables through readTable() and fills entries_ and slots_; a failure there
 * discards the whole object. Afterwards find() walks the two members, and readEntry() fetches
 * bytes through readAt() and inflates them. readEntry() relies on bounds that load() has already
 * proved, such as data lying inside the file, so loosening a check in load() also changes what the
 * reads may touch.
 */
#include "zp/Package.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/Log.h"

namespace zp {
namespace {

constexpr const char* kTag = "zpFileLog";

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. Each byte
// is widened to uint32_t before the shift, since a promoted int would overflow at << 24. Bytes 80
// 00 00 00 (hex) give 128.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

// Inflates one zlib stream of `inLen` bytes into exactly `outLen` bytes; false when the stream
// is broken, ends early or would give more.
bool inflateExact(const uint8_t* in, size_t inLen, uint8_t* out, size_t outLen) {
    if (outLen > inLen * kMaxInflateRatio) return false;  // no zlib stream inflates this far
    // Zeroed fields make zlib use its own allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    // The narrowing to uInt loses nothing: callers pass lengths that come from 32-bit fields or
    // are capped at 1 GiB.
    z.avail_in = static_cast<uInt>(inLen);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(outLen);
    int rc = inflate(&z, Z_FINISH);
    // Both halves are needed: a stream with too much output does not reach Z_STREAM_END, and one
    // with too little ends with avail_out above 0.
    bool ok = rc == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    return ok;
}

// Gives a power of two, so that slots - 1 works as a mask, and at least four slots per entry, so
// that probing meets an empty slot and stops. 64 entries get 256 slots, 65 get 512.
size_t hashSlots(size_t count) {
    size_t slots = 256;
    while (slots < count * 4) slots *= 2;
    return slots;
}

}  // namespace

// ---- Names ------------------------------------------------------------------------------------

uint64_t stringHash(const std::string& name) {
    uint64_t hash = 0;
    for (unsigned char c : name) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        hash = hash * 131 + c;
    }
    return hash;
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    auto fold = [](unsigned char c) {
        if (c == '\\') return static_cast<unsigned char>('/');
        if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
        return c;
    };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Splits at either slash and tests each segment whole, so "a..b" passes while "a/../b" does not. A
// trailing slash leaves an empty last segment and is refused too.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    size_t start = 0;
    for (;;) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "..") return false;  // also rejects a leading '/'
        if (end == name.size()) break;
        start = end + 1;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// ---- Opening ----------------------------------------------------------------------------------

Package::Package(std::string name, FILE* file, uint64_t fileSize)
    : name_(std::move(name)), file_(file), fd_(fileno(file)), fileSize_(fileSize) {}

// fd_ belongs to the same FILE, so fclose() releases both and fd_ needs no close of its own.
Package::~Package() {
    if (file_) std::fclose(file_);
}

std::unique_ptr<Package> Package::open(const std::string& name, FILE* file) {
    if (!file) return nullptr;
    struct stat st;
    // Only a regular file has an st_size that the range checks in load() can rely on, and pread()
    // needs a file that can seek.
    if (::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        engine::logWarn(kTag, "archive '%s': not a readable file", name.c_str());
        std::fclose(file);
        return nullptr;
    }
    std::unique_ptr<Package> package(new Package(name, file, static_cast<uint64_t>(st.st_size)));
    // Declared after package, so on failure the lock is released before the mutex is destroyed
    // with the object. On success the package has already moved to the caller, with the mutex
    // still alive.
    std::lock_guard<std::mutex> lock(package->lock_);
    if (!package->load()) return nullptr;  // the destructor closes the file
    return package;
}

// Reads exactly `size` bytes or fails. pread() leaves the FILE's position alone and may return
// less than asked, hence the loop; 0 means the end of the file came first. A size of 0 succeeds
// without touching dst.
bool Package::readAt(uint64_t offset, void* dst, size_t size) const {
    uint8_t* p = static_cast<uint8_t*>(dst);
    while (size > 0) {
        ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Fills `out` with the unpacked table. The caller must have checked that offset and stored lie
// inside the file.
bool Package::readTable(uint64_t offset, uint32_t stored, uint64_t unpacked, std::vector<uint8_t>& out,
                        const char* what) const {
    // What the table claims is checked against what its stored bytes can hold before anything
    // is allocated: a tiny archive must not make the reader reserve a gigabyte.
    if (unpacked > uint64_t(stored) * kMaxInflateRatio) {
        engine::logWarn(kTag, "archive '%s': its %s claims %llu bytes from %u", name_.c_str(), what,
                        static_cast<unsigned long long>(unpacked), stored);
        return false;
    }
    out.assign(unpacked, 0);
    // Equal lengths mark a table held without compression, so it is read straight into place.
    if (stored == unpacked) {
        if (readAt(offset, out.data(), out.size())) return true;
        engine::logWarn(kTag, "archive '%s': can't read its %s", name_.c_str(), what);
        return false;
    }
    std::vector<uint8_t> packed(stored);
    if (!readAt(offset, packed.data(), packed.size()) ||
        !inflateExact(packed.data(), packed.size(), out.data(), out.size())) {
        engine::logWarn(kTag, "archive '%s': its %s does not inflate to %llu bytes", name_.c_str(), what,
                        static_cast<unsigned long long>(unpacked));
        return false;
    }
    return true;
}

// Works in stages, each relying on the one before: header ranges, both tables, names, entries,
// hash table. A false return may leave members half filled, which is harmless only because open()
// then drops the object.
bool Package::load() {
    const char* archive = name_.c_str();
    auto refuse = [&](const char* why) {
        engine::logWarn(kTag, "archive '%s' refused: %s", archive, why);
        return false;
    };
    if (fileSize_ < kHeaderSize) return refuse("shorter than its header");
    uint8_t h[kHeaderSize];
    if (!readAt(0, h, sizeof h)) return refuse("can't read the header");
    if (std::memcmp(h, "PZAK", 4) != 0) return refuse("no PZAK signature");
    // The version (bytes 4..7, "0100") is only checked for archives opened for writing; the
    // game opens every archive read-only.
    const uint32_t headerSize = le32(h + 8);
    const uint32_t chunkSize = le32(h + 12);
    const uint32_t count = le32(h + 16);
    uint32_t entrySize = le32(h + 20);
    const uint64_t entryOffset = le64(h + 24);
    const uint64_t nameOffset = le64(h + 32);
    const uint32_t entryStored = le32(h + 40);
    const uint32_t nameStored = le32(h + 44);
    const uint32_t nameUnpacked = le32(h + 48);
    // Zero stands for the smallest entry size, so it must be replaced before the range check
    // below.
    if (entrySize == 0) entrySize = kMinEntrySize;

    if (headerSize != kHeaderSize) return refuse("header size is not 128");
    if (chunkSize < kMinChunkSize) return refuse("chunk size below 4096");
    if (entryOffset < kHeaderSize) return refuse("entry table inside the header");
    // Written as a subtraction because offset plus length could wrap around 64 bits. Having passed
    // here, the sum in the next check cannot wrap.
    if (entryOffset > fileSize_ || entryStored > fileSize_ - entryOffset) return refuse("entry table past the end");
    if (entryOffset + entryStored > nameOffset) return refuse("entry table runs into the name table");
    if (nameOffset > fileSize_ || nameStored > fileSize_ - nameOffset) return refuse("name table past the end");
    if (entrySize < kMinEntrySize || entrySize > kMaxEntrySize) return refuse("file entry size out of range");
    if (count > kMaxFileCount) return refuse("too many files");
    // Each name takes at most 1023 characters and a newline, so two files allow 2048 bytes.
    if (nameUnpacked > uint64_t(count) * (kMaxNameLength + 1)) return refuse("name table longer than its names can be");
    defaultChunkSize_ = chunkSize;

    std::vector<uint8_t> table, names;
    if (!readTable(entryOffset, entryStored, uint64_t(count) * entrySize, table, "entry table")) return false;
    if (!readTable(nameOffset, nameStored, nameUnpacked, names, "name table")) return false;

    // Names, one a line, in entry order; the last newline may be missing.
    std::vector<std::string> lines;
    lines.reserve(count);
    size_t start = 0;
    // "a\nb" and "a\nb\n" both give two names. An empty line still counts as a name, which keeps
    // later names beside their own entries.
    while (start < names.size()) {
        size_t end = start;
        while (end < names.size() && names[end] != '\n') ++end;
        if (end - start > kMaxNameLength) return refuse("a name longer than 1023 characters");
        if (lines.size() == count) return refuse("more names than files");
        lines.emplace_back(reinterpret_cast<const char*>(names.data()) + start, end - start);
        start = end + 1;
    }
    // Names and entries are paired by index alone, so the counts must agree exactly.
    if (lines.size() != count) return refuse("fewer names than files");

    entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // entrySize is the stride: larger entries are accepted and their extra bytes ignored.
        const uint8_t* e = table.data() + size_t(i) * entrySize;
        Entry entry;
        entry.packedSize = le32(e + 0);
        entry.unpackedSize = le32(e + 4);
        entry.offset = le64(e + 8);
        entry.nameHash = le64(e + 16);
        entry.contentHash = le64(e + 24);
        // Zero falls back to the header's chunk size, which is at least 4096, so the divisions by
        // chunkSize below and in readEntry() cannot divide by zero.
        entry.chunkSize = le32(e + 32) ? le32(e + 32) : chunkSize;
        entry.flags = le32(e + 40);
        entry.name = std::move(lines[i]);
        // Skipped ahead of the range checks, so stale offsets in a deleted entry do not refuse the
        // archive.
        if (entry.flags & kFlagDeleted) continue;
        // Points into entry.name, so it must not be used once the entry is moved into entries_.
        const char* file = entry.name.c_str();
        if (entry.offset < kHeaderSize || entry.offset > fileSize_ || entry.packedSize > fileSize_ - entry.offset) {
            engine::logWarn(kTag, "archive '%s' refused: data of '%s' lies outside it", archive, file);
            return false;
        }
        if (entry.unpackedSize > kMaxUnpackedFileSize) {
            engine::logWarn(kTag, "archive '%s' refused: '%s' claims %u bytes", archive, file, entry.unpackedSize);
            return false;
        }
        if (entry.flags & kFlagCompressed) {
            // Rounds up: 10000 bytes in chunks of 4096 give (10000 + 4095) / 4096 = 3. With more
            // than one chunk, a table of 4 bytes per chunk (12 here) must leave room for data,
            // which also bounds what readEntry() allocates for it.
            const uint64_t chunks = (uint64_t(entry.unpackedSize) + entry.chunkSize - 1) / entry.chunkSize;
            const bool fits = entry.unpackedSize <= uint64_t(entry.packedSize) * kMaxInflateRatio &&
                              (chunks <= 1 || chunks * 4 < entry.packedSize);
            if (!fits) {
                engine::logWarn(kTag, "archive '%s' refused: '%s' can't hold %u bytes in %u", archive, file,
                                entry.unpackedSize, entry.packedSize);
                return false;
            }
        } else if (entry.unpackedSize > entry.packedSize) {
            engine::logWarn(kTag, "archive '%s' refused: stored '%s' is longer than its data", archive, file);
            return false;
        }
        // Comes after the data checks: a bad name costs one entry, while bad data refuses the
        // archive even under a bad name.
        if (!isSafeEntryName(entry.name)) {
            engine::logWarn(kTag, "archive '%s': entry '%s' dropped, not a plain relative name", archive, file);
            continue;
        }
        entries_.push_back(std::move(entry));
    }

    // Hash table: open addressing, the next slot on a collision. A name held twice keeps its
    // first entry.
    slots_.assign(hashSlots(entries_.size()), -1);
    const size_t mask = slots_.size() - 1;
    // Slots hold indices into this list, which replaces entries_ at the end. Indices into the old
    // list would shift wherever a duplicate is left out.
    std::vector<Entry> kept;
    kept.reserve(entries_.size());
    for (Entry& entry : entries_) {
        const uint64_t hash = stringHash(entry.name);
        size_t slot = hash & mask;
        bool duplicate = false;
        while (slots_[slot] >= 0) {
            const Entry& other = kept[size_t(slots_[slot])];
            if (other.nameHash == hash && sameName(other.name, entry.name)) {
                duplicate = true;
                break;
            }
            slot = (slot + 1) & mask;
        }
        if (duplicate) {
            engine::logWarn(kTag, "archive '%s': '%s' held twice, the first kept", archive, entry.name.c_str());
            continue;
        }
        // Replaces the hash read from the archive with the computed one, which find() compares
        // against.
        entry.nameHash = hash;
        slots_[slot] = static_cast<int32_t>(kept.size());
        kept.push_back(std::move(entry));
    }
    entries_ = std::move(kept);
    return true;
}

// ---- Lookup and reading -----------------------------------------------------------------------

const Entry* Package::find(const std::string& name) const {
    if (slots_.empty()) return nullptr;
    const uint64_t hash = stringHash(name);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const int32_t index = slots_[slot];
        if (index < 0) return nullptr;
        const Entry& entry = entries_[size_t(index)];
        // Two names may share a hash: only the same name (up to case and '\\') is a match.
        if (entry.nameHash == hash && sameName(entry.name, name)) return &entry;
    }
}

int64_t Package::getFileSize(const std::string& name) const {
    const Entry* entry = find(name);
    return entry ? int64_t(entry->unpackedSize) : -1;
}

// Clearing size first makes each failure report 0. Data is written straight into buffer, so a
// failed read may still have changed its contents. A null buffer is accepted for an empty file.
bool Package::readFile(const std::string& name, void* buffer, size_t capacity, size_t& size) const {
    size = 0;
    const Entry* entry = find(name);
    if (!entry || entry->unpackedSize > capacity || (!buffer && entry->unpackedSize > 0)) return false;
    if (!readEntry(*entry, static_cast<uint8_t*>(buffer))) return false;
    size = entry->unpackedSize;
    return true;
}

// dst must have room for unpackedSize bytes; both callers see to that. The lock is held through
// inflating as well as reading.
bool Package::readEntry(const Entry& entry, uint8_t* dst) const {
    std::lock_guard<std::mutex> lock(lock_);
    const char* file = entry.name.c_str();
    auto damaged = [&](const char* why) {
        engine::logWarn(kTag, "archive '%s': '%s' unreadable: %s", name_.c_str(), file, why);
        return false;
    };
    // Must come first: an empty file has zero chunks, and dst may be null.
    if (entry.unpackedSize == 0) return true;
    if (!(entry.flags & kFlagCompressed)) {
        return readAt(entry.offset, dst, entry.unpackedSize) || damaged("read failed");
    }
    const uint32_t chunks =
        static_cast<uint32_t>((uint64_t(entry.unpackedSize) + entry.chunkSize - 1) / entry.chunkSize);
    std::vector<uint8_t> packed;
    // A single chunk has no position table; the packed data is one zlib stream.
    if (chunks == 1) {
        packed.resize(entry.packedSize);
        if (!readAt(entry.offset, packed.data(), packed.size())) return damaged("read failed");
        return inflateExact(packed.data(), packed.size(), dst, entry.unpackedSize) || damaged("does not inflate");
    }
    // A table of chunk positions relative to the data, then the chunks.
    std::vector<uint8_t> rawTable(size_t(chunks) * 4);
    if (!readAt(entry.offset, rawTable.data(), rawTable.size())) return damaged("read failed");
    std::vector<uint32_t> positions(chunks + 1);
    for (uint32_t i = 0; i < chunks; ++i) positions[i] = le32(rawTable.data() + size_t(i) * 4);
    // The end of the data serves as one more position, so the last chunk's length comes from the
    // same subtraction as the others.
    positions[chunks] = entry.packedSize;
    if (positions[0] != chunks * 4) return damaged("chunk table does not start after itself");
    // Strict growth from the table's end up to packedSize keeps each chunk non-empty and inside
    // the entry's data.
    for (uint32_t i = 0; i < chunks; ++i)
        if (positions[i] >= positions[i + 1]) return damaged("chunk positions do not grow");
    uint32_t done = 0;
    for (uint32_t i = 0; i < chunks; ++i) {
        const uint32_t stored = positions[i + 1] - positions[i];
        // The last chunk takes what is left: 10000 bytes split into 4096, 4096 and 1808.
        const uint32_t length = std::min(entry.chunkSize, entry.unpackedSize - done);
        // A chunk as long as its output is held uncompressed and is copied as it stands.
        if (stored == length) {
            if (!readAt(entry.offset + positions[i], dst + done, length)) return damaged("read failed");
        } else {
            packed.resize(stored);
            if (!readAt(entry.offset + positions[i], packed.data(), stored)) return damaged("read failed");
            if (!inflateExact(packed.data(), stored, dst + done, length)) return damaged("a chunk does not inflate");
        }
        done += length;
    }
    return true;
}

}  // namespace zp
