// The archive registry: mount order, the engine's lookup asking the archives before the disk,
// files copied out for the audio player, and reads from two threads at once.
#include "ZpTestKit.h"

#include <atomic>
#include <thread>

#include "engine/FileUtils.h"
#include "zp/FileUtils.h"

using namespace zptest;

namespace {

// Exercises the archive registry together with the engine's file lookup, which share state through
// two singletons. SetUp resets both and points the engine at two scratch folders, one to search
// and one to write to; a test then writes archives into the first, mounts them by name through
// registry_ and reads through either side. Archives have to be written before they are mounted.
// The tests cover lookup order, archives that fail to mount, files handed out as descriptors and
// reads from two threads.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both singletons outlive a test, so anything an earlier test mounted or configured has to
        // go before the new paths are set.
        zp::FileUtils::resetForTests();
        engine::FileUtils::resetForTests();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({disk_.path()});
        files->setWritablePath(writable_.path());
        registry_ = zp::FileUtils::getInstance();
    }
    // Runs before the members are destroyed, so the singletons drop the archives and paths while
    // the scratch folders still exist.
    void TearDown() override {
        zp::FileUtils::resetForTests();
        engine::FileUtils::resetForTests();
    }
    // Packs with the default options and replaces an archive of the same name, which one test uses
    // to change an archive after it is mounted.
    void archive(const std::string& name, const std::vector<NamedFile>& files) { disk_.write(name, pack(files)); }

    ScratchDir disk_;
    ScratchDir writable_;
    zp::FileUtils* registry_ = nullptr;
};

// Both archives hold both.txt, and config/a.csv is in 001.zpk and on the disk with different
// contents, so the bytes that come back show which source answered.
TEST_F(RegistryTest, ArchivesAreAskedBeforeTheDiskInMountOrder) {
    archive("001.zpk", {{"config/a.csv", repeated("from 001", 100)}, {"both.txt", repeated("001", 10)}});
    archive("002.zpk", {{"both.txt", repeated("002", 10)}, {"sounds/b.mp3", noise(5000, 2)}});
    disk_.write("config/a.csv", repeated("from disk", 100));
    disk_.write("disk_only.txt", repeated("disk", 4));

    ASSERT_TRUE(registry_->addZpkFile("001.zpk"));
    ASSERT_TRUE(registry_->addZpkFile("002.zpk"));
    EXPECT_TRUE(registry_->addZpkFile("001.zpk"));  // mounted once
    EXPECT_EQ(registry_->getMountedArchives(), (std::vector<std::string>{"001.zpk", "002.zpk"}));

    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_EQ(files->getDataFromFile("config/a.csv"), repeated("from 001", 100));
    EXPECT_EQ(files->getDataFromFile("both.txt"), repeated("001", 10));
    EXPECT_EQ(files->getDataFromFile("sounds/b.mp3"), noise(5000, 2));
    EXPECT_EQ(files->getFileSize("sounds/b.mp3"), 5000);
    EXPECT_EQ(files->fullPathForFilename("sounds/b.mp3"), "sounds/b.mp3");  // archived names as they are
    EXPECT_EQ(files->getDataFromFile("disk_only.txt"), repeated("disk", 4));
    EXPECT_TRUE(files->isFileExist("disk_only.txt"));

    const std::string both = zp::getFileDataZpk("both.txt");
    EXPECT_EQ(Bytes(both.begin(), both.end()), repeated("001", 10));
    // The registry answers for archived files only: a file that is just on the disk reads as empty
    // here and has size -1 below, though the engine's lookup finds it.
    EXPECT_EQ(zp::getFileDataZpk("disk_only.txt"), "");
    Bytes buffer(100);
    EXPECT_EQ(registry_->readFile("both.txt", buffer.data(), buffer.size()), 10u);
    // A buffer that is one byte short for the 10 bytes gets 0 and not a partial read.
    EXPECT_EQ(registry_->readFile("both.txt", buffer.data(), 9), 0u);
    EXPECT_EQ(registry_->getFileSize("disk_only.txt"), -1);

    // The archives are copied out of sight: replacing them on the disk changes nothing.
    archive("001.zpk", {{"config/a.csv", repeated("new", 3)}});
    // Would give the three bytes "new" if reads went back to the file in the search folder.
    EXPECT_EQ(files->getDataFromFile("config/a.csv"), repeated("from 001", 100));
    // The copies leave no file behind in the writable folder.
    EXPECT_TRUE(std::filesystem::is_empty(writable_.path()));
}

TEST_F(RegistryTest, ArchivesThatCannotBeMountedLeaveTheDiskInCharge) {
    disk_.write("empty.zpk", {});
    Bytes broken = pack({{"config/a.csv", repeated("archived", 10)}});
    // The tables lie behind the file data, so half an archive has lost at least its name table.
    broken.resize(broken.size() / 2);
    disk_.write("broken.zpk", broken);
    disk_.write("config/a.csv", repeated("disk", 3));
    LogCapture log;
    EXPECT_FALSE(registry_->addZpkFile("missing.zpk"));
    EXPECT_FALSE(registry_->addZpkFile("empty.zpk"));
    EXPECT_FALSE(registry_->addZpkFile("broken.zpk"));
    EXPECT_TRUE(registry_->getMountedArchives().empty());
    EXPECT_EQ(engine::FileUtils::getInstance()->getDataFromFile("config/a.csv"), repeated("disk", 3));
    // The two archives that exist but cannot be used have to be named in the log; for missing.zpk
    // only the false result is checked.
    EXPECT_NE(log.joined().find("broken.zpk"), std::string::npos) << log.joined();
    EXPECT_NE(log.joined().find("empty.zpk"), std::string::npos) << log.joined();
}

// The engine's lookup asks mounted archives first and would find inner.zpk inside outer.zpk, so
// mounting has to look for its file on the disk alone. The inner archive is a valid one, which
// leaves its place as the reason for the refusal.
TEST_F(RegistryTest, AnArchiveIsNeverReadFromAnotherArchive) {
    archive("outer.zpk", {{"inner.zpk", pack({{"x.txt", repeated("x", 5)}})}});
    ASSERT_TRUE(registry_->addZpkFile("outer.zpk"));
    EXPECT_FALSE(registry_->addZpkFile("inner.zpk"));
}

TEST_F(RegistryTest, OpenedFilesGiveTheBytesBehindADescriptor) {
    const Bytes music = noise(70000, 9);
    archive("002.zpk", {{"sounds/bg_home.mp3", music}});
    ASSERT_TRUE(registry_->addZpkFile("002.zpk"));
    const zp::OpenedFileInfo* info = registry_->getOpenedFile("sounds/bg_home.mp3");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->start, 0);
    EXPECT_EQ(info->length, int64_t(music.size()));
    // The slash of the entry name has become an underscore, so the copy needs no subfolder.
    EXPECT_NE(info->path.find("sounds_bg_home.mp3"), std::string::npos);
    Bytes read(music.size());
    // pread takes its own offset and leaves the position of the descriptor alone, which matters
    // because the registry keeps it and hands it out again.
    ASSERT_EQ(::pread(info->fd, read.data(), read.size(), 0), ssize_t(read.size()));
    EXPECT_EQ(read, music);
    // The same pointer comes back, so a second request makes no second copy.
    EXPECT_EQ(registry_->getOpenedFile("sounds/bg_home.mp3"), info);  // remembered
    EXPECT_EQ(registry_->getOpenedFile("sounds/none.mp3"), nullptr);
    // No file is left in the folder while the descriptor still reads, so the bytes are to be
    // reached through fd and not by opening path.
    EXPECT_TRUE(std::filesystem::is_empty(writable_.path()));
}

TEST_F(RegistryTest, TwoThreadsReadTheSameArchives) {
    std::vector<NamedFile> files;
    // Odd files are noise of 20777 to 28547 bytes, even ones 150000 bytes of repeated text, so the
    // threads meet incompressible and compressible data of different sizes.
    for (int i = 0; i < 12; ++i)
        files.push_back({"f" + std::to_string(i) + ".bin",
                         i % 2 ? noise(20000 + size_t(i) * 777, uint32_t(i)) : repeated("tile" + std::to_string(i), 150000)});
    archive("001.zpk", files);
    ASSERT_TRUE(registry_->addZpkFile("001.zpk"));
    // The threads only count mismatches, and the one check is made after both have ended.
    std::atomic<int> wrong{0};
    auto reader = [&](int start) {
        for (int round = 0; round < 20; ++round)
            for (size_t k = 0; k < files.size(); ++k) {
                // The start offset makes the threads ask for different files at about the same
                // time: at k = 0 one reads f0.bin and the other f5.bin. Each goes through all
                // twelve files 20 times.
                const NamedFile& f = files[(k + size_t(start)) % files.size()];
                if (engine::FileUtils::getInstance()->getDataFromFile(f.name) != f.bytes) ++wrong;
            }
    };
    std::thread a(reader, 0), b(reader, 5);
    // Both joins have to come before the result is read and before files, which the threads use by
    // reference, goes out of scope.
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
