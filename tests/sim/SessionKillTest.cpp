// The whole game through the simulator's session mode, with the player's folder kept between
// runs: killed (SIGKILL) at random moments while it wins a level and spends gems, it restarts
// every time with whole, never older progress; and a second game on the same folder refuses to
// start while the first one runs.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kLevels = std::string(TIVRA_SOURCE_DIR) + "/tests/sim/session";

// A running simulator: its standard input is ours to write; its output goes to `outputFile`,
// or, when that is empty, comes back on `output`.
struct Game {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

Game launch(const fs::path& profile, int level, const std::string& more, const fs::path& outputFile) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(outputFile.empty() ? out[1] : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open("/dev/null", O_WRONLY), 2);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        std::string command = std::string("exec '") + TIVRA_SIM_EXE + "' --session " + std::to_string(level) +
                              " --assets '" + kLevels + "' --now 1710072000 --seed 3 --profile '" + profile.string() +
                              "' " + more;
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    return {pid, in[1], out[0]};
}

void say(const Game& game, const std::vector<std::string>& commands) {
    std::string text;
    for (const std::string& c : commands) text += c + "\n";
    if (write(game.input, text.data(), text.size()) < 0) ADD_FAILURE() << "the game's input closed";
}

int waitFor(Game& game) {
    close(game.input);
    close(game.output);
    int status = 0;
    waitpid(game.pid, &status, 0);
    return status;
}

// Reads the game's output until a line holds `mark` (true) or the game ends (false).
bool waitForLine(const Game& game, const std::string& mark) {
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = read(game.output, buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(mark) != std::string::npos) return true;
    }
    return false;
}

std::vector<Json::Value> linesOf(const fs::path& file) {
    std::vector<Json::Value> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        Json::Value v;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream line(text);
        if (Json::parseFromStream(builder, line, &v, &errors)) lines.push_back(v);
    }
    return lines;
}

// The profile the game prints right after a start.
Json::Value profileAfterStart(const fs::path& folder, const fs::path& output) {
    Game game = launch(folder, 1, "", output);
    say(game, {"profile", "quit"});
    waitFor(game);
    for (const Json::Value& line : linesOf(output))
        if (line["event"] == "profile") return line;
    return Json::Value();
}

// Kills `game` at a random moment up to `spreadMicros` after its output shows `mark` (at once
// after the start for an empty mark), whatever it is doing then.
void killAfter(Game& game, const std::string& mark, int spreadMicros, std::mt19937& random) {
    if (!mark.empty()) waitForLine(game, mark);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, spreadMicros)(random)));
    kill(game.pid, SIGKILL);
    waitFor(game);
}

TEST(SimKills, AGameKilledAtAnyMomentRestartsWithWholeNeverOlderProgress) {
    const fs::path root = fs::temp_directory_path() / ("tivra_kills_" + std::to_string(getpid()));
    const fs::path output = root / "out.jsonl";
    std::mt19937 random(20240312);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path folder = root / std::to_string(round);  // a new player each round
        fs::create_directories(folder);
        Game start = launch(folder, 1, "--set coins=1000", output);
        say(start, {"quit"});
        waitFor(start);

        // Win level 1, killed somewhere around the win: the decision, the celebration, the
        // bonus, the win panel.
        Game win = launch(folder, 1, "", "");
        say(win, {"run 2.5", "swap 2 1 down", "run 6", "quit"});
        killAfter(win, round % 3 == 0 ? "" : "\"decision\"", round % 3 == 0 ? 120000 : 25000, random);
        Json::Value profile = profileAfterStart(folder, output);
        ASSERT_TRUE(profile.isObject()) << "the game did not start after the kill";
        const unsigned unlocks = profile["unlocks"].asUInt();
        const int best = profile["levels"][0]["highest"].asInt();
        // Whole: level 2 is open exactly when level 1 has its result.
        ASSERT_EQ(unlocks >= 2, best > 0) << profile;

        // Spend gems on five more moves in level 2, killed at a random moment.
        Game spend = launch(folder, 2, "", "");
        say(spend, {"run 2.5", "swap 2 1 down", "run 3", "press Button_buy", "run 0.5", "quit"});
        killAfter(spend, "\"outmoves\"", 20000, random);
        profile = profileAfterStart(folder, output);
        ASSERT_TRUE(profile.isObject()) << "the game did not start after the kill";
        // Never older: what was there stays; the gems are those before or after the purchase.
        EXPECT_EQ(profile["unlocks"].asUInt(), unlocks);
        EXPECT_EQ(profile["levels"][0]["highest"].asInt(), best);
        const unsigned coins = profile["coins"].asUInt();
        EXPECT_TRUE(coins == 1000 || coins == 1000 - 38) << coins;
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(entry.path().filename().string().find(".broken"), std::string::npos) << entry.path();
    }
    fs::remove_all(root);
}

TEST(SimKills, ASecondGameOnTheSameFolderSaysTheGameIsRunningAndDoesNotStart) {
    const fs::path folder = fs::temp_directory_path() / ("tivra_twice_" + std::to_string(getpid()));
    fs::remove_all(folder);
    const fs::path firstOut = folder.string() + ".first", secondOut = folder.string() + ".second";
    Game first = launch(folder, 1, "--set coins=15", firstOut);
    say(first, {"profile"});  // it has started once it answers; it waits for more
    for (int i = 0; i < 500 && linesOf(firstOut).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    Game second = launch(folder, 1, "", secondOut);
    say(second, {"profile", "quit"});
    const int status = waitFor(second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::vector<Json::Value> lines = linesOf(secondOut);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0]["error"].asString().find("already running"), std::string::npos) << lines[0];

    say(first, {"quit"});
    waitFor(first);
    const Json::Value profile = profileAfterStart(folder, secondOut);  // the folder is free again
    EXPECT_EQ(profile["coins"].asInt(), 15) << profile;
    fs::remove_all(folder);
    fs::remove(firstOut);
    fs::remove(secondOut);
}

}  // namespace
