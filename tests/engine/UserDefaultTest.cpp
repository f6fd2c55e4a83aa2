/*
 * Exercises an XML settings store against real files in a temporary folder. The usual path is to
 * set values, flush them, discard the in-memory store and read the file again, so that the checks
 * see what reached the disk. The fixture points the store and the file utilities at that folder
 * and collects log lines, which several tests count to check how a problem is reported. Later
 * tests damage the file, hold the folder from a forked process, or kill a process while it
 * flushes. Store, file utilities and log sink are shared by the whole process, so the order of the
 * reset calls matters, above all before a fork.
 */
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <tinyxml2.h>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;

// A temporary writable path per test holding the store's file; the engine's log lines captured.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tivra-settings-XXXXXX").string();
        // mkdtemp overwrites the six X's in the string's own buffer, so pattern holds the real
        // folder name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        path_ = dir_ + "UserDefault.xml";
        UserDefault::resetForTests();
        engine::FileUtils::resetForTests();
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        UserDefault::setFilePath(path_);
        // The sink captures this, so it must be removed before the fixture goes away. Lines are
        // stored as "tag: message", the form that searches such as "engine: settings file" depend
        // on.
        engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& message) {
            logs_.push_back(tag + ": " + message);
        });
    }
    void TearDown() override {
        // Goes first, so that nothing logged by the steps below reaches logs_ through the captured
        // fixture.
        engine::setLogSink(nullptr);
        UserDefault::resetForTests();
        UserDefault::setFilePath("");
        engine::FileUtils::resetForTests();
        fs::remove_all(dir_);
    }

    // The store as the next start of the game sees it.
    UserDefault* reload() {
        // Whatever was set but not flushed is lost here. Callers go on with the returned pointer
        // instead of one obtained earlier.
        UserDefault::resetForTests();
        return UserDefault::getInstance();
    }
    // Binary mode keeps every byte as stored. A missing file gives an empty string, just like an
    // empty one, so tests that must tell them apart also check the folder's listing.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is in the file on
    // return. Inside the fixture this name hides the system call, which is why the pipe code
    // spells out ::write.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    int logsMentioning(const std::string& word) const {
        int n = 0;
        // The comparison adds 0 or 1, so this counts matching lines and not occurrences within a
        // line.
        for (const std::string& line : logs_) n += line.find(word) != std::string::npos;
        return n;
    }
    std::vector<std::string> filesInDir() const {
        // Tests compare this with exact lists, which makes any stray temporary or kept-aside file
        // a failure.
        return engine::FileUtils::getInstance()->listFiles(dir_);
    }

    std::string dir_, path_;
    // Tests that loop over several cases clear this at the start of each one, so their counts
    // cover a single case.
    std::vector<std::string> logs_;
};

TEST_F(UserDefaultTest, TypedValuesComeBackFromTheFileAndMissingOnesGiveTheDefault) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_FALSE(fs::exists(path_));  // nothing written before flush
    ud->setBoolForKey("on", true);
    ud->setBoolForKey("off", false);
    ud->setIntegerForKey("min", INT_MIN);
    ud->setIntegerForKey("max", INT_MAX);
    ud->setIntegerForKey("minus", -1);
    // 0.1 has no exact binary form, so the exact comparisons after the reload pass only if enough
    // digits were written to restore the same float or double.
    ud->setFloatForKey("tenth", 0.1f);
    ud->setFloatForKey("huge", 3.4028235e38f);
    ud->setDoubleForKey("dtenth", 0.1);
    // This literal is the smallest positive double, a subnormal; a reader that took underflow for
    // an error or rounded it to zero would fail here.
    ud->setDoubleForKey("tiny", 4.9e-324);
    ud->setDoubleForKey("inf", INFINITY);
    ud->setStringForKey("name", "Tivra");
    ud->setStringForKey("gone", "soon");
    ASSERT_TRUE(ud->flush());

    ud = reload();
    // The default passed is the opposite of the stored value, so an entry that went missing cannot
    // pass as a correct read.
    EXPECT_TRUE(ud->getBoolForKey("on", false));
    EXPECT_FALSE(ud->getBoolForKey("off", true));
    EXPECT_EQ(ud->getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(ud->getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(ud->getIntegerForKey("minus"), -1);
    EXPECT_EQ(ud->getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(ud->getFloatForKey("huge"), 3.4028235e38f);
    EXPECT_EQ(ud->getDoubleForKey("dtenth"), 0.1);
    EXPECT_EQ(ud->getDoubleForKey("tiny"), 4.9e-324);
    EXPECT_EQ(ud->getDoubleForKey("inf"), INFINITY);
    EXPECT_EQ(ud->getStringForKey("name"), "Tivra");

    // Absent keys, and values that are not of the type asked for, give the default.
    EXPECT_TRUE(ud->getBoolForKey("absent", true));
    EXPECT_EQ(ud->getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(ud->getFloatForKey("absent", 2.5f), 2.5f);
    EXPECT_EQ(ud->getDoubleForKey("absent", -1.5), -1.5);
    EXPECT_EQ(ud->getStringForKey("absent", "dflt"), "dflt");
    EXPECT_EQ(ud->getIntegerForKey("name", 9), 9);
    // The stored 0.1 is not a whole number: the integer getter must give the default 9 and not a
    // truncated 0.
    EXPECT_EQ(ud->getIntegerForKey("dtenth", 9), 9);
    EXPECT_TRUE(ud->getBoolForKey("max", true));
    // Conversion works where the text fits the type asked for: the integer -1 also reads as the
    // double -1.0, and as the string "-1" below.
    EXPECT_EQ(ud->getDoubleForKey("minus"), -1.0);
    EXPECT_EQ(ud->getStringForKey("on"), "true");
    EXPECT_EQ(ud->getStringForKey("minus"), "-1");

    ud->deleteValueForKey("gone");
    ud->setStringForKey("unsaved", "x");  // dropped: never flushed
    EXPECT_FALSE(ud->hasKey("gone"));
    ASSERT_TRUE(ud->flush());
    // Set after the last flush, so the reload loses it, while "unsaved" was set before that flush
    // and is kept.
    ud->setStringForKey("unsaved2", "x");
    ud = reload();
    EXPECT_FALSE(ud->hasKey("gone"));
    EXPECT_TRUE(ud->hasKey("unsaved"));
    EXPECT_FALSE(ud->hasKey("unsaved2"));
    EXPECT_TRUE(ud->hasKey("on"));
}

TEST_F(UserDefaultTest, AnyTextRoundTripsAsKeyAndAsValueAndTheFileStaysWellFormed) {
    std::string allBytes;
    // Starts at 1 because the zero byte has a case of its own below, built with an explicit
    // length.
    for (int b = 1; b < 256; ++b) allBytes += char(b);
    std::string scrambled = "{\"gem\":15,\"name\":\"\xe4\xb8\xad\"}";
    // XORs the text with a repeating four-byte pattern. The character stored as e4 b8 ad turns
    // into f8 b2 be, which is not valid UTF-8, so the result mixes printable text with bytes XML
    // cannot carry as they are.
    for (size_t i = 0; i < scrambled.size(); ++i) scrambled[i] = char(scrambled[i] ^ "\x13\x05\x1c\x0a"[i % 4]);
    // Each text serves as a value under "k" plus its index and also as a key, so the texts must
    // differ from each other and from those generated keys; a duplicate would overwrite an earlier
    // entry.
    const std::string texts[] = {
        "plain",
        "",
        " ",
        "\n",
        "\t lead and trail \t",
        "<tag attr=\"v\">&amp; 'x'</tag> ]]>",
        "line1\nline2\r\nline3\r",
        "\xc3\xbc \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80",  // u-umlaut, two CJK, an emoji
        "\x7f",
        "\xff\xfe",          // not UTF-8
        "\xc0\xaf",          // overlong '/'
        "\xed\xa0\x80",      // a surrogate
        "\xef\xbf\xbe",      // U+FFFE
        "\xe4\xb8",          // cut short
        allBytes,
        std::string("a\0b", 3),
        scrambled,
    };
    UserDefault* ud = UserDefault::getInstance();
    for (size_t i = 0; i < std::size(texts); ++i) {
        ud->setStringForKey("k" + std::to_string(i), texts[i]);
        ud->setStringForKey(texts[i], "v" + std::to_string(i));
    }
    ASSERT_TRUE(ud->flush());

    ud = reload();
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ud->getStringForKey("k" + std::to_string(i), "<absent>"), texts[i]);
        EXPECT_EQ(ud->getStringForKey(texts[i], "<absent>"), "v" + std::to_string(i));
    }

    // Well-formed for any XML reader: no control characters but tab and line feed, and readable
    // as plain text where the value allows it.
    std::string file = read(path_);
    // The cast matters where char is signed: a UTF-8 byte such as 0xe4 would be negative and fail
    // the comparison. Carriage return is excluded because XML readers turn a raw one into a line
    // feed, which would change the value.
    for (char c : file) EXPECT_TRUE(uint8_t(c) >= 0x20 || c == '\n' || c == '\t') << int(uint8_t(c));
    // k0 and k5 are positions in texts, so reordering that array breaks these two checks.
    EXPECT_NE(file.find("<entry key=\"k0\">plain</entry>"), std::string::npos);
    EXPECT_NE(file.find("<entry key=\"k5\">&lt;tag attr="), std::string::npos) << file;
    tinyxml2::XMLDocument doc;
    // Must be an assertion that stops the test, since a failed parse leaves no root element for
    // the next line to dereference.
    ASSERT_EQ(doc.Parse(file.c_str(), file.size()), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(doc.RootElement()->Name(), "userDefaultRoot");
}

TEST_F(UserDefaultTest, ReadsElementsNamedAfterTheirKeyAndKeepsTheFileAsideBeforeDroppingUndecodableEntries) {
    // Mixes both accepted forms, an element named after its key and an entry with a key attribute,
    // with four entries that must be dropped: a value that is not valid base64, an unknown value
    // encoding, a key that is not valid base64 and an unknown key encoding.
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n"
        "  <SoundKeyTY_2>-1</SoundKeyTY_2>\n"
        "  <entry key=\"a b\">x &amp; y</entry>\n"
        "  <entry key=\"hi\" encoding=\"base64\">aGk=</entry>\n"
        "  <entry key=\"azI=\" keyEncoding=\"base64\" encoding=\"base64\">\n  AAEC\n  /w==\n</entry>\n"
        "  <entry key=\"bad\" encoding=\"base64\">a!k=</entry>\n"
        "  <entry key=\"odd\" encoding=\"rot13\">x</entry>\n"
        "  <entry key=\"a!k=\" keyEncoding=\"base64\">lost key</entry>\n"
        "  <entry key=\"b2s=\" keyEncoding=\"hex\">odd key</entry>\n"
        "  <empty/>\n"
        "</userDefaultRoot>\n";
    write(path_, file);
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("SoundKeyTY_2"), -1);
    EXPECT_EQ(ud->getStringForKey("a b"), "x & y");
    EXPECT_EQ(ud->getStringForKey("hi"), "hi");
    // The key azI= decodes to "k2", AAEC to the bytes 0, 1, 2 and /w== to 0xff. The explicit
    // length 4 is needed because the expected value begins with a zero byte.
    EXPECT_EQ(ud->getStringForKey("k2"), std::string("\0\1\2\xff", 4));  // wrapped lines of base64
    EXPECT_TRUE(ud->hasKey("empty"));
    // An element without content is a present key with an empty value, so the default "x" must not
    // be used.
    EXPECT_EQ(ud->getStringForKey("empty", "x"), "");
    EXPECT_FALSE(ud->hasKey("bad"));
    EXPECT_FALSE(ud->hasKey("odd"));
    // b2s= would be "ok" in base64, but the entry declares hex; its key must not be decoded by
    // guesswork.
    EXPECT_FALSE(ud->hasKey("ok"));
    EXPECT_EQ(logsMentioning("'bad'"), 1);
    EXPECT_EQ(logsMentioning("rot13"), 1);
    EXPECT_EQ(logsMentioning("key in base64 that does not decode"), 1);
    EXPECT_EQ(logsMentioning("unknown encoding 'hex'"), 1);

    // The dropped entries are not lost: the whole file was kept aside before anything could
    // write over it, and the next flush leaves that copy alone.
    EXPECT_EQ(ud->getLoadState(), UserDefault::LoadState::Repaired);
    EXPECT_TRUE(ud->canSave());
    EXPECT_EQ(read(path_ + ".broken"), file);
    ud->setStringForKey("hi", "again");
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(read(path_ + ".broken"), file);
    // The flush wrote a file without the bad entries, so this load has nothing to repair and makes
    // no second copy.
    EXPECT_EQ(reload()->getLoadState(), UserDefault::LoadState::Loaded);
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"UserDefault.xml", "UserDefault.xml.broken"}));
}

TEST_F(UserDefaultTest, AFileThatCannotBeReadIsNeverWrittenOverAndNothingIsSaved) {
    struct Case {
        const char* what;
        std::function<void()> make;  // puts something unreadable at the store's path
    };
    const std::string saved = "<userDefaultRoot><entry key=\"coins\">250</entry></userDefaultRoot>";
    // The lambdas run later, inside the loop, and reach the fixture and saved by reference. A
    // failed ASSERT in one of them leaves only that lambda, not the test.
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(path_); }},
        {"a FIFO (reading it would wait for ever)", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); }},
        {"no permission to read", [&] {
             write(path_, saved);
             fs::permissions(path_, fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "no permission to read" && ::geteuid() == 0) continue;  // root reads anyway
        // The previous case's store is dropped before its folder is deleted and created anew.
        UserDefault::resetForTests();
        fs::remove_all(dir_), fs::create_directories(dir_);
        logs_.clear();
        c.make();
        const auto before = fs::status(path_).type();

        UserDefault* ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getLoadState(), UserDefault::LoadState::Unreadable);
        EXPECT_FALSE(ud->canSave());
        EXPECT_NE(ud->getSaveProblem().find("could not be read"), std::string::npos) << ud->getSaveProblem();
        EXPECT_EQ(logsMentioning("can't be read"), 1);
        // A value that differs from the saved 250, so a flush that got through would show in the
        // final comparison.
        ud->setIntegerForKey("coins", 0);
        EXPECT_FALSE(ud->flush());
        EXPECT_FALSE(ud->flush());
        EXPECT_EQ(logsMentioning("settings not saved"), 1);  // said once

        // The player's file is where it was, as it was, and nothing was kept aside or added.
        EXPECT_EQ(fs::status(path_).type(), before);
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"UserDefault.xml"});
        // Only the permission case leaves a regular file. Its read permission has to be restored
        // before the contents can be compared.
        if (before == fs::file_type::regular) {
            fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(read(path_), saved);
        }
    }
}

TEST_F(UserDefaultTest, ASecondGameOnTheSameFolderReadsButNeverWritesNorTakesTheFirstOnesTemporaryFile) {
    UserDefault::getInstance()->setIntegerForKey("coins", 250);
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    // The parent must let go of the folder before forking, or the child could not become the one
    // that holds it.
    UserDefault::resetForTests();

    // The first game: holds the folder and is in the middle of a flush (its temporary file is
    // written, not renamed yet) when the second one starts.
    int ready[2], done[2];
    // ready carries one byte from child to parent and done one byte back, which fixes the order of
    // the two processes without any sleeping.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const std::string inFlight = path_ + ".tmp.Ab12Cd";
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The child leaves through _exit on every path, so it never runs the fixture's TearDown,
        // which would delete the folder under the parent. Code 3 means it did not load normally, 4
        // that its temporary file vanished.
        UserDefault* store = UserDefault::getInstance();
        if (store->getLoadState() != UserDefault::LoadState::Loaded) _exit(3);
        write(inFlight, "half of a flush");
        (void)!::write(ready[1], "!", 1);
        // The read below blocks until the parent has made its checks, and the child holds the
        // folder all that time.
        char byte;
        (void)!::read(done[0], &byte, 1);
        _exit(fs::exists(inFlight) ? 0 : 4);
    }
    char byte = 0;
    // Opening the second store any earlier could let the parent take the folder first.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    UserDefault* second = UserDefault::getInstance();
    EXPECT_EQ(second->getLoadState(), UserDefault::LoadState::InUse);
    EXPECT_EQ(second->getIntegerForKey("coins"), 250);  // what the first one saved reads
    EXPECT_FALSE(second->canSave());
    EXPECT_NE(second->getSaveProblem().find("another game is running"), std::string::npos);
    second->setIntegerForKey("coins", 0);
    EXPECT_FALSE(second->flush());
    EXPECT_TRUE(fs::exists(inFlight));

    ASSERT_EQ(::write(done[1], "!", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

    // Once the first game is gone the folder is free: its leftover is cleaned, saving works.
    UserDefault* next = reload();
    EXPECT_EQ(next->getLoadState(), UserDefault::LoadState::Loaded);
    // Still 250: the 0 set by the second store never reached the file.
    EXPECT_EQ(next->getIntegerForKey("coins"), 250);
    EXPECT_FALSE(fs::exists(inFlight));
    EXPECT_TRUE(next->flush());
}

TEST_F(UserDefaultTest, BrokenFileIsKeptAsideAndTheStoreStartsEmpty) {
    // The last text needs its length spelled out, 17 + 1 + 18 = 36 bytes, because construction
    // from the bare literal would stop at the zero byte.
    const std::string broken[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?>\n<userDefaultRoot>\n<entry key=\"gems\">12</entry>\n<entry key=\"TY",  // cut short
        "<otherRoot><entry key=\"a\">1</entry></otherRoot>",
        std::string("<userDefaultRoot>\0</userDefaultRoot>", 36),
    };
    for (const std::string& contents : broken) {
        SCOPED_TRACE(contents);
        fs::remove_all(dir_), fs::create_directories(dir_);
        logs_.clear();
        write(path_, contents);
        UserDefault* ud = reload();
        // The text that is cut short contains a complete gems entry, yet nothing is salvaged: a
        // file that does not parse counts as a whole.
        EXPECT_FALSE(ud->hasKey("gems"));
        EXPECT_FALSE(ud->hasKey("a"));
        EXPECT_EQ(read(path_ + ".broken"), contents);
        // The broken file was moved, not copied, so its old path is free. For the empty text this
        // listing is also what proves that the kept file exists.
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"UserDefault.xml.broken"});
        EXPECT_EQ(logsMentioning("engine: settings file '" + path_ + "' can't be read"), 1);

        ud->setIntegerForKey("gems", 3);
        ASSERT_TRUE(ud->flush());
        EXPECT_EQ(reload()->getIntegerForKey("gems"), 3);
    }

    // A second broken file does not replace the first one kept aside.
    write(path_, "second");
    reload();
    // Index 4, the text with the zero byte: each pass empties the folder, so only the last pass's
    // copy remains to collide with the new one, which gets the suffix .1.
    EXPECT_EQ(read(path_ + ".broken"), broken[std::size(broken) - 1]);
    EXPECT_EQ(read(path_ + ".broken.1"), "second");
}

TEST_F(UserDefaultTest, FilePathDefaultsToTheWritablePathAndCanBeSwitched) {
    // An empty path selects UserDefault.xml in the writable path of the file utilities, which
    // SetUp pointed at dir_.
    UserDefault::setFilePath("");
    EXPECT_EQ(UserDefault::getFilePath(), dir_ + "UserDefault.xml");

    const std::string other = dir_ + "sub/folder/Other.xml";
    UserDefault::setFilePath(other);
    UserDefault* ud = UserDefault::getInstance();
    ud->setStringForKey("where", "other");
    ASSERT_TRUE(ud->flush());  // creates the folder
    UserDefault::setFilePath(path_);
    EXPECT_FALSE(ud->hasKey("where"));  // the same store, now reading the other file
    UserDefault::setFilePath(other);
    EXPECT_EQ(ud->getStringForKey("where"), "other");

    // A flush that cannot write says so and leaves nothing behind.
    write(dir_ + "plainfile", "x");
    // The would-be parent folder is a regular file, so it cannot be created and the flush has to
    // fail.
    UserDefault::setFilePath(dir_ + "plainfile/UserDefault.xml");
    ud->setStringForKey("k", "v");
    EXPECT_FALSE(ud->flush());
    EXPECT_GE(logsMentioning("settings not saved"), 1);
}

// ---- Crash safety -----------------------------------------------------------------------------

// The contents of version `v`: a payload of alternating long and short runs of any byte but
// zero, a text with XML's special characters, and a checksum over both.
std::string payloadFor(int v) {
    // Odd versions get 3000 to 7999 bytes, even ones 0 to 299: version 1 has 3000 + 2919 = 5919,
    // version 2 has 262. Content depends on v alone, so the parent can rebuild what the child
    // wrote from the version number.
    size_t length = v % 2 ? 3000 + size_t(v) * 7919 % 5000 : size_t(v) * 131 % 300;
    std::string s(length, '\0');
    uint32_t x = 2166136261u ^ uint32_t(v);
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        // The remainder is 0 to 254, so adding 1 gives 1 to 255 and never zero. The shift skips
        // the low bits, which repeat quickly in this kind of generator.
        c = char(1 + (x >> 16) % 255);
    }
    return s;
}
std::string noteFor(int v) { return "<v " + std::to_string(v) + " & \"quoted\" 'single'\nline>"; }
std::string checksumOf(const std::string& a, const std::string& b) {
    uint64_t h = 1469598103934665603ull;
    // The separator makes "ab" with "c" a different input from "a" with "bc". The cast keeps a
    // byte such as 0xff from being sign-extended across the upper bits of the hash.
    for (char c : a + '|' + b) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return std::to_string(h);
}
// Changes the entries in memory only; the caller flushes. They all follow from v, so a file mixing
// two versions fails the later comparison.
void storeVersion(UserDefault* ud, int v) {
    ud->setStringForKey("payload", payloadFor(v));
    ud->setStringForKey("note", noteFor(v));
    ud->setIntegerForKey("version", v);
    ud->setStringForKey("checksum", checksumOf(payloadFor(v), noteFor(v)));
    // Removal is covered too: version 3 has no "extra", version 4 has it with 1.0.
    if (v % 3 == 0)
        ud->deleteValueForKey("extra");
    else
        ud->setDoubleForKey("extra", v * 0.25);
}

// A child flushes new versions as fast as it can and is killed at a random moment; every time,
// the file reads back whole, as one of the versions written, never older than the last seen.
TEST_F(UserDefaultTest, FlushKilledAtRandomMomentsLeavesAWholeFile) {
    UserDefault* ud = UserDefault::getInstance();
    // Gives the first child a version to continue from; it treats the default -1 as a failed load.
    storeVersion(ud, 0);
    ASSERT_TRUE(ud->flush());
    engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});

    // The fixed seed repeats the same delays, though where a kill lands still depends on
    // scheduling. With r from 0 up to 1, exp(r * ln 4000) gives 1 microsecond at 0, about 63 at
    // 0.5 and nearly 4000 close to 1, so short delays are well represented.
    engine::Rand48 random(20240611);
    int lastVersion = 0, interrupted = 0;
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        UserDefault::resetForTests();  // this process lets go of the folder, as a game that ended
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            UserDefault* store = UserDefault::getInstance();
            int v = store->getIntegerForKey("version", -1);
            if (v < 0) _exit(3);
            // Runs until the kill or a failed step. told turns true after the first pass, so
            // exactly one byte is sent, and only once a newer version has been flushed.
            for (bool told = false;; told = true) {
                storeVersion(store, ++v);
                if (!store->flush()) _exit(4);
                if (!told && ::write(ready[1], "!", 1) != 1) _exit(5);  // one version is down
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ssize_t got;
        // The parent has closed its own write end, so a child that dies before its first flush
        // ends this read with 0 instead of blocking it for ever.
        do got = ::read(ready[0], &byte, 1);
        while (got < 0 && errno == EINTR);
        ::close(ready[0]);
        // Log-uniform between 1 microsecond and 4 milliseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(long(std::exp(random.drand48() * std::log(4000.0)))));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting comes before the checks and the reload: once it returns, the child is gone and
        // no longer holds the folder.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "the child stopped before its first flush, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);

        // Has to run before the reload, which removes the leftover temporary files counted here.
        for (const std::string& name : filesInDir()) interrupted += name != "UserDefault.xml";
        UserDefault* seen = reload();
        int v = seen->getIntegerForKey("version", -1);
        SCOPED_TRACE("round " + std::to_string(round) + ", version " + std::to_string(v));
        // Strictly greater, because the child reported only after flushing at least one version
        // beyond the one it had loaded.
        ASSERT_GT(v, lastVersion);
        ASSERT_EQ(seen->getStringForKey("payload"), payloadFor(v));
        ASSERT_EQ(seen->getStringForKey("note"), noteFor(v));
        ASSERT_EQ(seen->getStringForKey("checksum"), checksumOf(payloadFor(v), noteFor(v)));
        ASSERT_EQ(seen->hasKey("extra"), v % 3 != 0);
        lastVersion = v;
    }
    // Recorded and not asserted, since the number depends on timing.
    RecordProperty("KilledDuringAWrite", interrupted);  // how often a temporary file was left
    RecordProperty("VersionsWritten", lastVersion);
    // Temporary files of the killed flushes were cleaned by the next read; nothing was broken.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"UserDefault.xml"});
}

}  // namespace
