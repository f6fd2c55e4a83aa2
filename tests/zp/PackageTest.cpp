// Archives: what the packer writes reads back byte for byte, names hash as the game expects,
// and a damaged archive is refused or reads as nothing, with a log line, never a crash.
#include "ZpTestKit.h"

#include <algorithm>
#include <functional>
#include <sys/resource.h>

using namespace zptest;

namespace {

// Packs a fixed set of files in memory, opens the bytes as an archive and checks what can be read
// back. The first tests cover the round trip, the choice between storing and compressing, and the
// matching and refusal of names. The later ones overwrite chosen fields or random bits of a good
// archive: damage to the header or tables must make opening fail, damage to file data must make
// only the reading fail. They find their targets by fixed byte offsets and by the order of
// sampleFiles(), so a change to the layout or to that order has to be followed here.
constexpr uint32_t kChunk = 4096;

// Files that take every path of the reader: empty, a stored file, one compressed chunk, many
// compressed chunks (with a short last one), and a file whose chunks are partly stored.
std::vector<NamedFile> sampleFiles() {
    // Two chunks of noise followed by 8292 zeros make 16484 bytes: four full chunks of 4096 and a
    // last one of 100. The noise does not shrink and the zeros do, so one file mixes both kinds of
    // chunk.
    Bytes mixed = noise(kChunk * 2, 7);
    Bytes zeros(kChunk * 2 + 100, 0);
    mixed.insert(mixed.end(), zeros.begin(), zeros.end());
    // The order is part of the contract, because the damage tests address entries by index: 1 is
    // noise.bin, 2 small.json and 3 large.json. The large file is 163963 bytes, 40 full chunks and
    // one of 123 bytes; exact.bin ends right on a chunk boundary.
    return {
        {"empty.txt", {}},
        {"noise.bin", noise(10000, 1)},
        {"config/small.json", repeated("{\"a\":1}", 3000)},
        {"configMaps/large.json", repeated("candy,stone,ghost;", kChunk * 40 + 123)},
        {"sounds/SFX/mixed.mp3", mixed},
        {"exact.bin", repeated("ab", kChunk * 2)},
    };
}

// Runs four combinations: tables compressed or stored, each with level 9 and level 0. Level 0 is
// zlib's "no compression", so the reader also meets data that was packed without getting smaller.
TEST(PackageTest, EveryFileReadsBackByteForByte) {
    for (bool tablesCompressed : {true, false}) {
        for (int level : {9, 0}) {
            SCOPED_TRACE("tables compressed " + std::to_string(tablesCompressed) + ", level " + std::to_string(level));
            zpk::WriterOptions options;
            options.chunkSize = kChunk;
            options.level = level;
            options.compressTables = tablesCompressed;
            const std::vector<NamedFile> files = sampleFiles();
            std::unique_ptr<zp::Package> package = openBytes(pack(files, options));
            ASSERT_TRUE(package);
            ASSERT_EQ(package->getFileCount(), files.size());
            for (const NamedFile& f : files) {
                Bytes out;
                ASSERT_TRUE(package->getFileData(f.name, out)) << f.name;
                EXPECT_EQ(out, f.bytes) << f.name;
                EXPECT_EQ(package->getFileSize(f.name), int64_t(f.bytes.size()));
                // Into a caller's buffer: exact fit works, one byte short is refused.
                Bytes buffer(f.bytes.size() + 1);
                size_t size = 0;
                ASSERT_TRUE(package->readFile(f.name, buffer.data(), f.bytes.size(), size));
                EXPECT_EQ(size, f.bytes.size());
                // For an empty file, size() - 1 would wrap around to a huge capacity instead of
                // one that is too small.
                if (!f.bytes.empty()) {
                    EXPECT_FALSE(package->readFile(f.name, buffer.data(), f.bytes.size() - 1, size));
                }
            }
            EXPECT_FALSE(package->hasFile("missing.txt"));
            EXPECT_EQ(package->getFileSize("missing.txt"), -1);
        }
    }
}

TEST(PackageTest, PackerStoresWhatDoesNotShrink) {
    zpk::WriterOptions options;
    options.chunkSize = kChunk;
    std::unique_ptr<zp::Package> package = openBytes(pack(sampleFiles(), options));
    ASSERT_TRUE(package);
    // find() is dereferenced unchecked, so only names from sampleFiles() may be passed.
    auto compressed = [&](const char* name) { return (package->find(name)->flags & zp::kFlagCompressed) != 0; };
    EXPECT_FALSE(compressed("noise.bin"));
    EXPECT_FALSE(compressed("empty.txt"));
    EXPECT_TRUE(compressed("config/small.json"));
    EXPECT_TRUE(compressed("configMaps/large.json"));
    EXPECT_TRUE(compressed("sounds/SFX/mixed.mp3"));  // its noise chunks stored, its zeros deflated
}

TEST(PackageTest, NamesMatchWhateverTheirCaseAndSlashes) {
    EXPECT_EQ(zp::stringHash("Images\\Candy\\A.PNG"), zp::stringHash("images/candy/a.png"));
    EXPECT_NE(zp::stringHash("images/candy/a.png"), zp::stringHash("images/candy/b.png"));
    EXPECT_EQ(zp::stringHash(""), 0u);
    // The hash is a polynomial in base 131: 'a' is 97 and 'b' is 98, so "ab" gives 97 * 131 + 98 =
    // 12805. The cast keeps the expected side in 64 bits.
    EXPECT_EQ(zp::stringHash("ab"), uint64_t('a') * 131 + 'b');
    std::unique_ptr<zp::Package> package = openBytes(pack({{"images/candy/a.png", repeated("x", 10)}}));
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->hasFile("IMAGES\\candy\\A.png"));

    // Another name with the same hash is not the file: b*131+'(' equals a*131+0xAB.
    const std::string held = "pics/b(.png", other = "pics/a\xab.png";
    // Both pairs come to the same number: 98 * 131 + 40 and 97 * 131 + 171 are each 12878. That
    // only works when 0xAB is hashed as the unsigned value 171. The rest of the two names is
    // identical, so the full hashes agree.
    ASSERT_EQ(zp::stringHash(held), zp::stringHash(other));
    package = openBytes(pack({{held, repeated("held", 10)}, {"pics/c.png", repeated("c", 10)}}));
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->hasFile(held));
    // Equal hashes are not enough for a hit; the names have to be compared as well, or this lookup
    // would serve the bytes of another file.
    EXPECT_FALSE(package->hasFile(other));
    EXPECT_EQ(package->getFileSize(other), -1);
    Bytes out;
    EXPECT_FALSE(package->getFileData(other, out));
    // The packer refuses a second file of the same name.
    zpk::ZpkWriter writer;
    std::string error;
    ASSERT_TRUE(writer.addFile("a/b.png", {}, error));
    // The second name differs only in case and slash direction, which the lookup ignores, so the
    // two could not be told apart in an archive.
    EXPECT_FALSE(writer.addFile("A\\B.png", {}, error));
}

TEST(PackageTest, NamesThatCouldLeaveTheGameFoldersAreRefused) {
    // The list covers the empty name, an absolute path, parent folders at the start and in the
    // middle, empty path parts, backslashes used as separators, and a newline, which separates the
    // names in the name table.
    for (const char* bad : {"", "/etc/passwd", "../x.png", "a/../../x", "a//b", "a/", "..", "a\\..\\b", "a\nb"}) {
        EXPECT_FALSE(zp::isSafeEntryName(bad)) << bad;
        zpk::ZpkWriter writer;
        std::string error;
        EXPECT_FALSE(writer.addFile(bad, {}, error)) << bad;
    }
    // Spaces are allowed, and two dots count only as a whole path part: "a..b" is an ordinary
    // name.
    for (const char* good : {"a.png", "config/teach_1.xml", "fonts/Marker Felt.ttf", "a..b/c"})
        EXPECT_TRUE(zp::isSafeEntryName(good)) << good;

    // An archive made by another tool with such names: they are dropped, the rest is served.
    Bytes bytes = pack({{"abcdefg.png", repeated("1", 50)}, {"good.txt", repeated("2", 50)}},
                       {kChunk, 9, false});
    // The tables are stored uncompressed here, so the names can be edited in place. The first name
    // in the table is that of the first file added.
    const uint64_t nameOffset = get64(bytes, 32);
    const char* evil = "../../a.png";  // as long as the name it replaces
    // Both names are 11 characters long, so no offset or size in the archive changes and only the
    // name itself can be the cause of what follows.
    std::copy(evil, evil + 11, bytes.begin() + long(nameOffset));
    LogCapture log;
    std::unique_ptr<zp::Package> package = openBytes(bytes);
    ASSERT_TRUE(package);
    EXPECT_FALSE(package->hasFile("../../a.png"));
    EXPECT_TRUE(package->hasFile("good.txt"));
    EXPECT_NE(log.joined().find("dropped"), std::string::npos) << log.joined();
}

// ---- Damage ---------------------------------------------------------------------------------

struct Damage {
    const char* what;
    // Edits the bytes in place and may also shorten them. Each case gets a fresh copy, so damages
    // do not add up.
    std::function<void(Bytes&)> apply;
};

// Every case has to be refused by open itself, before any file is read, and has to leave a line in
// the log.
TEST(PackageTest, DamagedHeadersAndTablesAreRefusedWithALogLine) {
    zpk::WriterOptions options{kChunk, 9, false};  // tables stored, so the test can find them
    const Bytes good = pack(sampleFiles(), options);
    // Shows that the undamaged bytes open, so a refusal below comes from the damage alone.
    ASSERT_TRUE(openBytes(good));
    const size_t entries = get64(good, 24);
    const size_t names = get64(good, 32);
    // Entries are 48 bytes each: entry(1, 8) is entries + 56, the data offset of noise.bin. Fields
    // 0 and 4 are the packed and the original size.
    auto entry = [&](size_t i, size_t field) { return entries + i * 48 + field; };
    // In the header, offset 16 holds the file count, 20 the entry size, 24 and 32 the positions of
    // the entry and name tables, 40 and 48 sizes that belong to them. The values near the top of
    // the range catch checks that add first and compare later: 0xfffffffffffffff0 plus the 10000
    // bytes of noise.bin wraps to 9984, which looks like a valid position.
    const std::vector<Damage> cases = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shorter than the header", [](Bytes& b) { b.resize(127); }},
        {"cut in its data", [&](Bytes& b) { b.resize(names - 10); }},
        {"cut in its name table", [&](Bytes& b) { b.resize(b.size() - 3); }},
        {"signature", [](Bytes& b) { b[0] = 'X'; }},
        {"header size", [](Bytes& b) { put32(b, 8, 64); }},
        {"chunk size", [](Bytes& b) { put32(b, 12, 4095); }},
        {"file count up", [](Bytes& b) { put32(b, 16, get32(b, 16) + 1); }},
        {"file count huge", [](Bytes& b) { put32(b, 16, 0xffffffffu); }},
        {"entry size small", [](Bytes& b) { put32(b, 20, 47); }},
        {"entry size huge", [](Bytes& b) { put32(b, 20, 0x7fffffffu); }},
        {"entry table in the header", [](Bytes& b) { put64(b, 24, 64); }},
        {"entry table past the end", [](Bytes& b) { put64(b, 24, uint64_t(1) << 62); }},
        {"entry table size wraps", [](Bytes& b) { put32(b, 40, 0xffffffffu); }},
        {"entry table inflates to nothing", [](Bytes& b) { put32(b, 40, get32(b, 40) - 1); }},
        {"name table before the entry table's end", [&](Bytes& b) { put64(b, 32, entries + 10); }},
        {"name table past the end", [](Bytes& b) { put64(b, 32, 0xffffffffffffff00ull); }},
        {"name table claims more", [](Bytes& b) { put32(b, 48, get32(b, 48) + 1); }},
        {"name table claims far more", [](Bytes& b) { put32(b, 48, 0xfffffff0u); }},
        {"two names run together", [&](Bytes& b) { *std::find(b.begin() + long(names), b.end(), '\n') = '_'; }},
        {"data offset past the end", [&](Bytes& b) { put64(b, entry(1, 8), uint64_t(b.size())); }},
        {"data offset in the header", [&](Bytes& b) { put64(b, entry(1, 8), 3); }},
        {"data offset wraps", [&](Bytes& b) { put64(b, entry(1, 8), 0xfffffffffffffff0ull); }},
        {"packed size past the end", [&](Bytes& b) { put32(b, entry(1, 0), 0xfffffff0u); }},
        {"stored file longer than its data", [&](Bytes& b) { put32(b, entry(1, 4), get32(b, entry(1, 0)) + 1); }},
        {"compressed file claims too much", [&](Bytes& b) { put32(b, entry(2, 4), 0xfffffff0u); }},
        {"chunk table larger than the data", [&](Bytes& b) { put32(b, entry(3, 32), 1); }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        Bytes bytes = good;
        d.apply(bytes);
        LogCapture log;
        EXPECT_FALSE(openBytes(bytes));
        EXPECT_FALSE(log.lines().empty());
        EXPECT_NE(log.joined().find("zpFileLog"), std::string::npos) << log.joined();
    }
}

// The most memory the process has held so far, in kilobytes.
long peakKilobytes() {
    // A high-water mark that never falls, so only the difference of two readings says something,
    // and memory freed in between still counts. Linux gives the value in kilobytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PackageTest, ATinyArchiveClaimingHugeTablesIsRefusedBeforeAnythingIsAllocated) {
    // 129 bytes: a million entries of 1 KiB and as many names, "compressed" into one byte each.
    Bytes bytes(129, 0);
    // The signature and the fields that follow are plausible, so the reader gets as far as the
    // table sizes and has to refuse those.
    std::copy_n("PZAK0100", 8, bytes.begin());
    put32(bytes, 8, 128);
    put32(bytes, 12, 4096);
    put32(bytes, 16, 1u << 20);
    put32(bytes, 20, 1024);
    put64(bytes, 24, 128);  // entry table
    put64(bytes, 32, 129);  // name table
    put32(bytes, 40, 1);
    put32(bytes, 44, 0);
    put32(bytes, 48, 1u << 30);
    // Read just before opening, so that the memory used by earlier tests is not charged to this
    // one.
    const long before = peakKilobytes();
    LogCapture log;
    EXPECT_FALSE(openBytes(bytes));
    // The limit is 64 MiB, while the entry table alone claims 2^20 entries of 1024 bytes, which is
    // 1 GiB.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "the reader reserved what the header claimed";
    EXPECT_NE(log.joined().find("claims"), std::string::npos) << log.joined();
}

// Damage inside a file's data is not seen on opening, so the package has to open here and the
// fault has to show when the file is read.
TEST(PackageTest, DamagedFileDataReadsAsNothing) {
    zpk::WriterOptions options{kChunk, 9, false};
    const std::vector<NamedFile> files = sampleFiles();
    const Bytes good = pack(files, options);
    const size_t entries = get64(good, 24);
    // configMaps/large.json is entry 3: many chunks behind a position table.
    const size_t data = get64(good, entries + 3 * 48 + 8);
    // The data of a file with many chunks begins with 4-byte positions counted from that data's
    // start: the one at data + 4 says where the second chunk begins, the one at data + 8 where the
    // third does. The stream cases flip bits a few bytes into the compressed data; XOR with a
    // nonzero value always changes the byte. The last case hits entry 2, which fits in a single
    // chunk.
    const std::vector<Damage> cases = {
        {"first position", [&](Bytes& b) { put32(b, data, get32(b, data) + 1); }},
        {"positions shrink", [&](Bytes& b) { put32(b, data + 8, get32(b, data + 4) - 1); }},
        {"a position past the data", [&](Bytes& b) { put32(b, data + 8, 0x7fffffffu); }},
        {"a chunk's stream", [&](Bytes& b) { b[data + get32(b, data + 4) + 2] ^= 0x55; }},
        {"single stream", [&](Bytes& b) { b[get64(b, entries + 2 * 48 + 8) + 3] ^= 0xff; }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        Bytes bytes = good;
        d.apply(bytes);
        std::unique_ptr<zp::Package> package = openBytes(bytes);
        ASSERT_TRUE(package);
        // Created after the package is open, so the lines it holds come from reading the files.
        LogCapture log;
        bool anyFailed = false;
        for (const NamedFile& f : files) {
            Bytes out;
            if (!package->getFileData(f.name, out)) {
                anyFailed = true;
                // A failed read must not leave the chunks that were decoded before the fault.
                EXPECT_TRUE(out.empty());
            } else {
                EXPECT_EQ(out, f.bytes) << f.name;  // a file that reads, reads right
            }
        }
        EXPECT_TRUE(anyFailed);
        EXPECT_NE(log.joined().find("unreadable"), std::string::npos) << log.joined();
    }
}

TEST(PackageTest, RandomDamageNeverCrashes) {
    const std::vector<NamedFile> files = sampleFiles();
    for (bool tables : {false, true}) {
        const Bytes good = pack(files, {kChunk, 9, tables});
        // Four bytes serve each trial, so 2400 bytes give 600 trials per table setting. The stream
        // has a fixed seed, which makes a failure repeatable.
        Bytes flips = noise(2400, tables ? 3 : 5);
        LogCapture quiet;
        for (size_t i = 0; i + 3 < flips.size(); i += 4) {
            Bytes bytes = good;
            // Damage near the header and the tables more often: that is where the sizes are.
            size_t at = get32(flips, i) % bytes.size();
            // The header is 128 bytes long, so this lands inside it.
            if (i % 8 == 0) at = at % 128;
            // This lands between the start of the entry table and the end of the archive. As i
            // grows by 4, the two cases take turns.
            if (i % 8 == 4) at = get64(good, 24) + at % (bytes.size() - get64(good, 24));
            bytes[at] ^= uint8_t(1u << (flips[i] % 8));
            std::unique_ptr<zp::Package> package = openBytes(bytes);
            // Refusing the archive is a good outcome; the test only asks that neither opening nor
            // reading brings the process down.
            if (!package) continue;
            // Goes by the names the damaged package reports and not by the original ones, so
            // entries with changed names are read too. The results are ignored, since a flipped
            // bit may or may not spoil a file.
            for (const zp::Entry& e : package->getEntries()) {
                Bytes out;
                package->getFileData(e.name, out);
            }
        }
    }
}

}  // namespace
