/*
 * Checks how a file name is turned into a path, and how files are read, written, renamed and
 * removed, on real files in a temporary folder. A lookup asks registered sources first, then each
 * search path with its resolution folders, and remembers the answer until the lookup settings
 * change or the cache is purged. Most tests put small files whose text tells which one was found,
 * then compare path, text and size. The fixture also captures log lines, since some rules, such as
 * reporting a missing file once, show only there. The last test runs lookups on several threads
 * while the settings change.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// A temporary folder per test, the file utilities reset, and the engine's log lines captured.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so afterwards `pattern` is the name of the folder
        // it made.
        std::string pattern = (fs::temp_directory_path() / "tivra-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        // The reset comes before getInstance(), so `files_` points to the instance without
        // settings from an earlier test.
        FileUtils::resetForTests();
        files_ = FileUtils::getInstance();
        // The sink captures `this`, so TearDown must take it out before the fixture goes away. It
        // locks because lines can come from worker threads.
        engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& message) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(tag + ": " + message);
        });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        FileUtils::resetForTests();
        fs::remove_all(dir_);
    }

    // Writes `text` to dir_ + relative, creating folders.
    void put(const std::string& relative, const std::string& text) {
        fs::create_directories(fs::path(dir_ + relative).parent_path());
        // The unnamed stream closes at the end of the statement, so the file is complete when
        // put() returns. Binary mode keeps the bytes as given.
        std::ofstream(dir_ + relative, std::ios::binary) << text;
    }
    int logsMentioning(const std::string& word) {
        std::lock_guard<std::mutex> lock(logMutex_);
        int n = 0;
        // Adds 0 or 1 for each line, so a line that contains the word twice still counts once.
        for (const std::string& line : logs_) n += line.find(word) != std::string::npos;
        return n;
    }

    // Ends with a slash, so names can be appended directly.
    std::string dir_;
    FileUtils* files_ = nullptr;
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

// A resource archive held in memory.
class MemorySource : public engine::FileSource {
public:
    std::map<std::string, std::string> files;
    bool exists(const std::string& name) const override { return files.count(name) != 0; }
    int64_t size(const std::string& name) const override {
        // A missing name gives -1, which keeps it apart from an empty file of size 0.
        auto it = files.find(name);
        return it == files.end() ? -1 : int64_t(it->second.size());
    }
    bool read(const std::string& name, engine::Data& out) const override {
        auto it = files.find(name);
        if (it == files.end()) return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    }
};

TEST_F(FileUtilsTest, FirstMatchWinsSearchPathsOuterResolutionFoldersInner) {
    // Search paths a, b; resolution folders hd, sd, then the search path itself.
    struct Case {
        // Each file's text is its own relative path, so reading x.png tells which candidate was
        // chosen and its size is the length of that path. An empty `winner` means nothing is
        // found.
        std::vector<std::string> present;
        std::string winner;
    } cases[] = {
        {{"a/hd/x.png", "a/sd/x.png", "a/x.png", "b/hd/x.png"}, "a/hd/x.png"},
        {{"a/sd/x.png", "a/x.png", "b/hd/x.png"}, "a/sd/x.png"},
        {{"a/x.png", "b/hd/x.png"}, "a/x.png"},  // a search path beats a better folder of a later one
        {{"b/sd/x.png", "b/x.png"}, "b/sd/x.png"},
        {{"b/x.png", "c/x.png"}, "b/x.png"},
        {{"c/x.png"}, ""},  // not a search path
    };
    for (const Case& c : cases) {
        // Files of the previous case would otherwise still be candidates in this one.
        fs::remove_all(dir_ + "a"), fs::remove_all(dir_ + "b"), fs::remove_all(dir_ + "c");
        for (const std::string& p : c.present) put(p, p);
        // Set again in each round so that the answer cached for x.png in the previous round is
        // dropped. The slash is left off some names on purpose: both forms have to work.
        files_->setSearchPaths({dir_ + "a", dir_ + "b/"});
        files_->setSearchResolutionsOrder({"hd", "sd/"});
        SCOPED_TRACE(c.winner);
        std::string expected = c.winner.empty() ? "" : dir_ + c.winner;
        EXPECT_EQ(files_->fullPathForFilename("x.png"), expected);
        EXPECT_EQ(files_->isFileExist("x.png"), !c.winner.empty());
        EXPECT_EQ(files_->getStringFromFile("x.png"), c.winner);
        EXPECT_EQ(files_->getFileSize("x.png"), c.winner.empty() ? -1 : int64_t(c.winner.size()));
    }
    // Missing slashes are added, and the empty entry at the end stands for the search path itself,
    // tried last.
    EXPECT_EQ(files_->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", "sd/", ""}));
}

TEST_F(FileUtilsTest, RelativeSearchPathsAndAbsoluteNames) {
    put("res/data.txt", "relative");
    fs::path old = fs::current_path();
    // The current directory belongs to the whole process, so it is changed only around the call
    // and put back before any lookup. A path resolved later would then miss the file.
    fs::current_path(dir_);
    files_->setSearchPaths({"res"});
    fs::current_path(old);  // taken from the directory current when set
    EXPECT_EQ(files_->getSearchPaths(), std::vector<std::string>{dir_ + "res/"});
    EXPECT_EQ(files_->getStringFromFile("data.txt"), "relative");

    std::string absolute = dir_ + "res/data.txt";
    EXPECT_EQ(files_->fullPathForFilename(absolute), absolute);
    EXPECT_TRUE(files_->isFileExist(absolute));
    EXPECT_FALSE(files_->isFileExist(dir_ + "res"));  // a folder is not a file
    EXPECT_FALSE(files_->isDirectoryExist("res"));  // looked up under res/ itself
    files_->setSearchPaths({dir_});
    EXPECT_TRUE(files_->isDirectoryExist("res"));
    EXPECT_FALSE(files_->isDirectoryExist("res/data.txt"));
}

TEST_F(FileUtilsTest, SourcesAreAskedBeforeTheDiskByPriority) {
    put("a/level.json", "disk");
    files_->setSearchPaths({dir_ + "a"});
    EXPECT_EQ(files_->getStringFromFile("level.json"), "disk");  // now cached

    // Sources are registered by pointer and live on the stack here, so all three are removed again
    // before the test returns.
    MemorySource low, high, same;
    low.files = {{"level.json", "low"}, {"only-low.txt", "L"}};
    high.files = {{"level.json", "high!"}};
    same.files = {{"level.json", "same"}};
    files_->addFileSource(&low, 0);
    files_->addFileSource(&high, 5);
    files_->addFileSource(&same, 5);  // after `high`: equal priorities keep their order

    // The disk answer cached above must not win over a source added later.
    EXPECT_EQ(files_->getStringFromFile("level.json"), "high!");
    EXPECT_EQ(files_->fullPathForFilename("level.json"), "level.json");  // a source's name, as asked
    EXPECT_EQ(files_->getFileSize("level.json"), 5);
    // The two sources of higher priority do not have this name, so the search goes on to `low`.
    EXPECT_EQ(files_->getStringFromFile("only-low.txt"), "L");
    EXPECT_TRUE(files_->isFileExist("only-low.txt"));
    EXPECT_FALSE(files_->isFileExist(dir_ + "a/only-low.txt"));  // absolute names skip sources

    files_->removeFileSource(&high);
    EXPECT_EQ(files_->getStringFromFile("level.json"), "same");
    files_->removeFileSource(&same);
    files_->removeFileSource(&low);
    EXPECT_EQ(files_->getStringFromFile("level.json"), "disk");
    EXPECT_EQ(files_->fullPathForFilename("level.json"), dir_ + "a/level.json");
}

TEST_F(FileUtilsTest, CacheHoldsUntilPurgedOrSearchPathsChange) {
    put("b/x.txt", "b");
    files_->setSearchPaths({dir_ + "a", dir_ + "b"});
    EXPECT_EQ(files_->getStringFromFile("x.txt"), "b");

    put("a/x.txt", "a");  // an earlier candidate appears: the cached answer stands
    EXPECT_EQ(files_->fullPathForFilename("x.txt"), dir_ + "b/x.txt");
    files_->purgeCachedEntries();
    EXPECT_EQ(files_->fullPathForFilename("x.txt"), dir_ + "a/x.txt");

    files_->setSearchPaths({dir_ + "b", dir_ + "a"});
    EXPECT_EQ(files_->fullPathForFilename("x.txt"), dir_ + "b/x.txt");
    // Even the request to put it in front does not move a path that is already listed.
    files_->addSearchPath(dir_ + "a", true);  // already there: no change
    EXPECT_EQ(files_->getSearchPaths().size(), 2u);
    put("c/x.txt", "c");
    files_->addSearchPath(dir_ + "c", true);
    EXPECT_EQ(files_->fullPathForFilename("x.txt"), dir_ + "c/x.txt");
    // Has to drop the cached c/x.txt as well, or the file put into c/hd next would not be found.
    files_->setSearchResolutionsOrder({"hd"});
    put("c/hd/x.txt", "c-hd");
    EXPECT_EQ(files_->getStringFromFile("x.txt"), "c-hd");
}

TEST_F(FileUtilsTest, MissingFileIsLoggedOnceByName) {
    files_->setSearchPaths({dir_});
    // Three rounds with two failing lookups each ask for ghost.png six times, yet one line is
    // expected.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(files_->getDataFromFile("ghost.png").empty());
        EXPECT_EQ(files_->fullPathForFilename("ghost.png"), "");
        EXPECT_EQ(files_->getStringFromFile(dir_ + "gone.txt"), "");
        EXPECT_FALSE(files_->isFileExist("quiet.png"));  // probing is not an error
    }
    EXPECT_EQ(logsMentioning("ghost.png"), 1);
    EXPECT_EQ(logsMentioning("gone.txt"), 1);
    EXPECT_EQ(logsMentioning("quiet.png"), 0);
}

TEST_F(FileUtilsTest, WritablePathFromOverrideThenEnvironment) {
    // An empty optional means the variable was unset, which differs from set to an empty string
    // and is restored differently.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"TIVRA_WRITABLE_PATH", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v;
    // A null value removes the variable; any other replaces what is there.
    auto env = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };

    const std::string own = dir_ + "own", xdg = dir_ + "xdg", home = dir_ + "home";
    struct Case {
        // For the three variables nullptr means unset and "" means set but empty. For `override_`
        // nullptr clears the override. An empty own path is passed over like an unset one, and
        // only the XDG and home locations get a tivra folder added.
        const char *override_, *own, *xdg, *home;
        std::string expected;
    } cases[] = {
        {"set", "own", "xdg", "home", dir_ + "set/"},
        {nullptr, "own", "xdg", "home", own + "/"},
        {nullptr, "", "xdg", "home", xdg + "/tivra/"},
        {nullptr, nullptr, "xdg", "home", xdg + "/tivra/"},
        {nullptr, nullptr, "relative", "home", home + "/.local/share/tivra/"},  // relative XDG values are invalid
        {nullptr, nullptr, nullptr, "home", home + "/.local/share/tivra/"},
    };
    // Turns a table entry into a full path under the test folder, but passes "" and "relative"
    // through unchanged, because those are the odd values under test.
    auto pick = [this](const char* what) -> std::optional<std::string> {
        if (!what) return std::nullopt;
        std::string s = what;
        return s.empty() || s == "relative" ? s : dir_ + s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Wipes the folders of earlier cases, so the directory check at the end of the loop proves
        // that this call created its folder.
        fs::remove_all(dir_), fs::create_directories(dir_);
        files_->setWritablePath(c.override_ ? dir_ + c.override_ : std::string());
        auto o = pick(c.own), x = pick(c.xdg), h = pick(c.home);
        env("TIVRA_WRITABLE_PATH", o ? o->c_str() : nullptr);
        env("XDG_DATA_HOME", x ? x->c_str() : nullptr);
        env("HOME", h ? h->c_str() : nullptr);
        EXPECT_EQ(files_->getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));  // created on first use
    }
    // The environment is shared by the whole process. The checks above are EXPECTs, which do not
    // leave the test, so a failed one still gets here.
    for (Saved& s : saved) env(s.name, s.value ? s.value->c_str() : nullptr);
}

TEST_F(FileUtilsTest, AtomicWritesReplaceWholeAndLeaveNoTemporaries) {
    const std::string path = dir_ + "save.dat";
    EXPECT_TRUE(files_->writeStringToFile("first", path));
    // Three bytes over the five of "first": leftover bytes would show in the next line. The zero
    // in the middle checks that the data is not cut like a C string.
    EXPECT_TRUE(files_->writeDataToFile(engine::Data{'2', 0, '2'}, path));
    EXPECT_EQ(files_->getDataFromFile(path), (engine::Data{'2', 0, '2'}));
    EXPECT_EQ(files_->listFiles(dir_), std::vector<std::string>{"save.dat"});

    // A target that cannot be replaced: false, and nothing left behind.
    fs::create_directories(dir_ + "taken/inside");
    // The target is a folder with something in it, which a file cannot replace.
    EXPECT_FALSE(files_->writeStringToFile("x", dir_ + "taken"));
    // Missing parent folders are not created for a write.
    EXPECT_FALSE(files_->writeStringToFile("x", dir_ + "no/such/folder/file"));
    EXPECT_EQ(files_->listFiles(dir_), (std::vector<std::string>{"save.dat", "taken"}));

    // Leftovers of an interrupted write are recognised by name only.
    put("save.dat.tmp.a1B2c3", "torn");
    put("save.dat.tmp.toolong", "kept");
    put("other.tmp.a1B2c3", "kept");
    // Only a suffix of six characters after this file's own name counts: "a1B2c3" matches,
    // "toolong" has seven, and the third file belongs to another name.
    EXPECT_EQ(engine::removeAtomicWriteLeftovers(path), 1);
    EXPECT_EQ(files_->listFiles(dir_), (std::vector<std::string>{"other.tmp.a1B2c3", "save.dat", "save.dat.tmp.toolong", "taken"}));
}

TEST_F(FileUtilsTest, OnlyRegularFilesWithinTheirKindsBoundAreRead) {
    files_->setSearchPaths({dir_});
    put("configMaps/Map_2.json", "{}");
    ASSERT_EQ(::mkfifo((dir_ + "configMaps/Map_1.json").c_str(), 0600), 0);  // reading it would wait for ever
    // Sparse files, larger than a level or a picture may be, cost nothing on the disk.
    put("configMaps/Map_3.json", "");
    // One byte over the 16 MiB bound of 16777216 that the log line names.
    fs::resize_file(dir_ + "configMaps/Map_3.json", 16 * 1024 * 1024 + 1);
    put("images/huge.png", "");
    fs::resize_file(dir_ + "images/huge.png", 64 * 1024 * 1024 + 1);
    MemorySource archive;
    // The bound holds for sources too. Unlike the sparse files, this one really takes 16 MiB of
    // memory.
    archive.files["config/big.csv"] = std::string(16 * 1024 * 1024 + 1, 'x');
    files_->addFileSource(&archive);

    struct Case {
        const char* name;
        const char* logged;
    };
    const Case refused[] = {
        {"configMaps/Map_1.json", "not a regular file"},
        {"/dev/zero", "not a regular file"},  // would grow without end
        {"configMaps/Map_3.json", "more than the 16777216"},
        {"images/huge.png", "more than the 67108864"},
        {"config/big.csv", "more than the 16777216"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Several cases expect the same words, so lines from earlier cases must not be counted
        // again.
        logs_.clear();
        EXPECT_TRUE(files_->getDataFromFile(c.name).empty());
        EXPECT_EQ(logsMentioning(c.logged), 1);
    }
    EXPECT_EQ(files_->getStringFromFile("configMaps/Map_2.json"), "{}");

    engine::Data out;
    std::string error;
    // The file has two bytes: a limit of 1 refuses it and a limit of 2 further down accepts it, so
    // the limit itself is still allowed.
    EXPECT_EQ(engine::readRegularFile(dir_ + "configMaps/Map_2.json", out, 1, &error), engine::FileReadResult::TooLarge);
    EXPECT_EQ(engine::readRegularFile(dir_ + "none.json", out, 100, &error), engine::FileReadResult::Missing);
    EXPECT_EQ(engine::readRegularFile(dir_ + "configMaps", out, 100, &error), engine::FileReadResult::NotRegular);
    EXPECT_EQ(engine::readRegularFile(dir_ + "configMaps/Map_2.json", out, 2, &error), engine::FileReadResult::Ok);
    EXPECT_EQ(out, (engine::Data{'{', '}'}));
    files_->removeFileSource(&archive);
}

TEST_F(FileUtilsTest, KeptAsideCopiesNeverReplaceOneAnotherAndTheirBoundDropsTheOldestWithALogLine) {
    const std::string path = dir_ + "TY_2";
    // The call only picks a name and creates no file; put() makes the copy before the next name is
    // asked for.
    EXPECT_EQ(engine::nextBrokenCopyPath(path), path + ".broken");
    put("TY_2.broken", "first");
    EXPECT_EQ(engine::nextBrokenCopyPath(path), path + ".broken.1");
    // Far more copies than are kept, with a gap: the next is one above the highest.
    for (int n = 1; n <= 999; ++n) put("TY_2.broken." + std::to_string(n == 500 ? 2000 : n), std::to_string(n));
    logs_.clear();
    // Copies 1 to 999 exist except 500, which became 2000. The gap is not filled, so a newer copy
    // always has a higher number than the older ones.
    EXPECT_EQ(engine::nextBrokenCopyPath(path), path + ".broken.2001");
    // The first copy stays, with the newest others: room is left for exactly one more.
    std::vector<std::string> kept = files_->listFiles(dir_);
    // One below the maximum, since the caller is about to add the copy named above.
    EXPECT_EQ(kept.size(), size_t(engine::kMaxBrokenCopies - 1));
    EXPECT_TRUE(fs::exists(path + ".broken"));
    EXPECT_TRUE(fs::exists(path + ".broken.999"));
    EXPECT_TRUE(fs::exists(path + ".broken.2000"));
    EXPECT_FALSE(fs::exists(path + ".broken.969"));
    // There were 1000 copies, the unnumbered one and 999 numbered, and kMaxBrokenCopies - 1
    // remain, so the difference was removed with one line each.
    EXPECT_EQ(logsMentioning("removed the kept copy"), 1000 - engine::kMaxBrokenCopies + 1);
    // The closing quote is part of the search; without it, .broken.10 and .broken.100 would match
    // too.
    EXPECT_EQ(logsMentioning("'" + path + ".broken.1'"), 1);
}

TEST_F(FileUtilsTest, DirectoriesAndRenames) {
    EXPECT_TRUE(files_->createDirectory(dir_ + "x/y/z"));
    put("x/y/z/f.txt", "f");
    EXPECT_EQ(files_->listFiles(dir_ + "x/y/z"), std::vector<std::string>{"f.txt"});
    EXPECT_TRUE(files_->listFiles(dir_ + "none").empty());
    EXPECT_TRUE(files_->renameFile(dir_ + "x/y/z/f.txt", dir_ + "x/g.txt"));
    // The first rename moved the file away, so there is no source left.
    EXPECT_FALSE(files_->renameFile(dir_ + "x/y/z/f.txt", dir_ + "x/h.txt"));
    EXPECT_FALSE(files_->removeDirectory(dir_ + "x/g.txt"));  // not a directory
    EXPECT_TRUE(files_->removeFile(dir_ + "x/g.txt"));
    EXPECT_FALSE(files_->removeFile(dir_ + "x/g.txt"));
    // Takes the folder with its contents: y/z is still inside. The trailing slash is accepted.
    EXPECT_TRUE(files_->removeDirectory(dir_ + "x/"));
    EXPECT_FALSE(files_->isDirectoryExist(dir_ + "x"));
}

// The level loader reads on a worker thread while the main thread changes the lookup.
TEST_F(FileUtilsTest, LookupsFromWorkerThreadsWhileTheMainThreadChangesSearchPaths) {
    put("a/m.txt", "a");
    put("b/m.txt", "b");
    MemorySource source;
    source.files = {{"s.txt", "s"}};
    // Set before the workers start, so their first lookup already finds m.txt.
    files_->setSearchPaths({dir_ + "a"});
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t)
        workers.emplace_back([&] {
            while (!stop) {
                std::string text = files_->getStringFromFile("m.txt");
                // Both folders are listed or at least one is, and each has m.txt, so an empty text
                // would mean a lookup saw the paths half changed.
                if (text != "a" && text != "b") ++wrong;
                std::string s = files_->getStringFromFile("s.txt");
                // Empty is a correct answer here, because the source is registered only part of
                // the time.
                if (s != "" && s != "s") ++wrong;
            }
        });
    for (int i = 0; i < 2000; ++i) {
        files_->setSearchPaths(i % 2 ? std::vector<std::string>{dir_ + "a", dir_ + "b"}
                                     : std::vector<std::string>{dir_ + "b", dir_ + "a"});
        if (i % 3 == 0) files_->purgeCachedEntries();
        // Added in rounds 0, 5, 10 and removed in 2, 7, 12, so the workers meet both states. The
        // object itself outlives them, as they are joined before it goes out of scope.
        if (i % 5 == 0) files_->addFileSource(&source);
        if (i % 5 == 2) files_->removeFileSource(&source);
    }
    // Must come before the joins, as the workers loop until they see it.
    stop = true;
    for (std::thread& w : workers) w.join();
    files_->removeFileSource(&source);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
