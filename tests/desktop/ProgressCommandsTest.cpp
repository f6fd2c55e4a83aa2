// `tivra --export FILE` and `tivra --import FILE`: the progress of a game played on one data
// folder moves to a fresh one with no display at all; a broken file and a folder held by a
// running game are refused with the reason on standard error and a failing exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgressInFolder.h"
#include "engine/DataFolderLock.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs tivra on the data folder `folder` with no display, the rest of the command line `args`.
Outcome tivra(const fs::path& folder, const std::string& args) {
    const fs::path out = folder.string() + ".out", err = folder.string() + ".err";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY TIVRA_WRITABLE_PATH='" + folder.string() +
                            "' '" + TIVRA_BINARY_DIR + "/desktop/tivra' " + args + " >'" + out.string() +
                            "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
}

TEST(ProgressCommands, AGamePlayedOnOneFolderContinuesOnAFreshOneAndBadFilesAreRefused) {
    const fs::path root = fs::temp_directory_path() / ("tivra-progress-" + std::to_string(getpid()));
    const fs::path played = root / "played", fresh = root / "fresh", file = root / "progress.json";
    fs::create_directories(played);
    // The game itself wins level 1 (one move) and is closed; then gems are bought.
    ASSERT_EQ(tivra(played, "--screenshot '" + (played / "shot.png").string() + "' --assets '" +
                                kSessionLevels + "' --autoplay --level 1 --after 10")
                  .code,
              0);
    const Progress before = progressIn(played.string(), 250);
    ASSERT_GE(before.unlocks, 2u) << "the game did not win level 1";
    ASSERT_GT(before.best, 0);

    Outcome r = tivra(played, "--export '" + file.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("progress exported to " + file.string()), std::string::npos) << r.out;
    r = tivra(fresh, "--import '" + file.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Progress after = progressIn(fresh.string());
    EXPECT_EQ(after.unlocks, before.unlocks);
    EXPECT_EQ(after.coins, 250u);
    EXPECT_EQ(after.best, before.best);
    EXPECT_EQ(after.stars, before.stars);

    // A file cut short is refused, and the folder keeps what it had.
    const std::string stored = readFile(fresh / "UserDefault.xml");
    const fs::path cut = root / "cut.json";
    std::ofstream(cut, std::ios::binary) << readFile(file).substr(0, 300);
    r = tivra(fresh, "--import '" + cut.string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not a whole JSON file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(fresh / "UserDefault.xml"), stored);

    // While a game runs on the folder (this process holds it), both commands refuse.
    ASSERT_EQ(engine::DataFolderLock::acquire(fresh.string()), engine::DataFolderLock::State::Held);
    for (const std::string command : {"--import", "--export"}) {
        r = tivra(fresh, command + " '" + file.string() + "'");
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_NE(r.err.find("the game is already running"), std::string::npos) << r.err;
    }
    engine::DataFolderLock::releaseAll();
    EXPECT_EQ(readFile(fresh / "UserDefault.xml"), stored);
    fs::remove_all(root);
}

}  // namespace
