// The game played with the keyboard alone, black-box through tivra-sim's key command: a level
// won by a player who only moves the cursor, picks and swaps; the home screen, the map, the
// start popup, the wheel and its reward with Tab, the arrows, Enter and Escape.
#include <gtest/gtest.h>
#include <json/json.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "SimRun.h"

namespace {

// tivra-sim as a player meets it: a command written, the lines it prints read back as they come.
class LiveSim {
public:
    explicit LiveSim(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv{const_cast<char*>(TIVRA_SIM_EXE)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TIVRA_SIM_EXE, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~LiveSim() {
        send("quit");
        if (to_ >= 0) close(to_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (from_ >= 0) close(from_);
    }
    void send(const std::string& command) {
        const std::string line = command + "\n";
        if (to_ >= 0 && write(to_, line.data(), line.size()) < 0) {
            close(to_);
            to_ = -1;
        }
    }
    // The next line, or null after 10 s of silence or at the end.
    std::optional<Json::Value> next() {
        for (;;) {
            const auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                const std::string text = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                all_ += text + "\n";
                lines_.push_back(parseLine(text));
                return lines_.back();
            }
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(from_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Sends `command`, then reads until a line has `member` (and `value`, when given).
    std::optional<Json::Value> ask(const std::string& command, const std::string& member, const std::string& value = "") {
        send(command);
        while (auto line = next()) {
            if (line->isMember(member) && (value.empty() || (*line)[member].asString() == value)) return line;
        }
        return std::nullopt;
    }
    const std::vector<Json::Value>& lines() const { return lines_; }
    const std::string& transcript() const { return all_; }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_, all_;
    std::vector<Json::Value> lines_;
};

struct Swap {
    int ix, iy, dx, dy;
};

// A swap that lines up three of a colour, read from a board dump; none when there is none.
std::optional<Swap> findSwap(const Json::Value& board) {
    const Json::Value& cells = board["cells"];
    auto colour = [&](int ix, int iy) {
        if (ix < 0 || iy < 0 || ix > 8 || iy > 8) return 0;
        const Json::Value& cell = cells[iy][ix];
        if (cell.isNull() || cell["piece"].isNull() || cell["piece"]["kind"].asInt() != 1) return 0;
        return cell["piece"]["frozen"].asBool() ? 0 : cell["piece"]["color"].asInt();
    };
    auto rope = [&](int ax, int ay, int bx, int by) {
        for (const Json::Value& r : board["ropes"]) {
            const int rx = r["ix"].asInt(), ry = r["iy"].asInt();
            const bool h = r["horizontal"].asBool();
            if ((h && ax == bx && rx == ax && ry == std::max(ay, by)) || (!h && ay == by && ry == ay && rx == std::max(ax, bx)))
                return true;
        }
        return false;
    };
    for (int iy = 0; iy < 9; ++iy) {
        for (int ix = 0; ix < 9; ++ix) {
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const int a = colour(ix, iy), b = colour(ix + dx, iy + dy);
                if (!a || !b || a == b || rope(ix, iy, ix + dx, iy + dy)) continue;
                // After the swap: does either candy make a line of three through its new cell?
                auto lines = [&](int x, int y, int c, int fromX, int fromY) {
                    auto at = [&](int px, int py) { return (px == fromX && py == fromY) ? 0 : colour(px, py); };
                    int run = 1;
                    for (int k = 1; at(x - k, y) == c; ++k) ++run;
                    for (int k = 1; at(x + k, y) == c; ++k) ++run;
                    if (run >= 3) return true;
                    run = 1;
                    for (int k = 1; at(x, y - k) == c; ++k) ++run;
                    for (int k = 1; at(x, y + k) == c; ++k) ++run;
                    return run >= 3;
                };
                if (lines(ix + dx, iy + dy, a, ix, iy) || lines(ix, iy, b, ix + dx, iy + dy)) return Swap{ix, iy, dx, dy};
            }
        }
    }
    return std::nullopt;
}

// Seconds of game play before the board takes the first move (the start banner).
constexpr const char* kPastTheBanner = "run 3";

TEST(KeyPlay, ALevelIsWonWithTheCursorAlone) {
    // A level of tests/sim/keys: the board of a shipped level, two goals of 15 in 30 moves.
    LiveSim sim({"--session", "1", "--assets", TIVRA_SOURCE_DIR "/tests/sim/keys", "--seed", "3", "--now", "1710072000"});
    sim.send(kPastTheBanner);
    // The first arrow shows the cursor.
    std::optional<Json::Value> cursor = sim.ask("key left", "event", "cursor");
    ASSERT_TRUE(cursor) << sim.transcript();
    auto decided = [&] {
        for (const Json::Value& l : sim.lines())
            if (l["event"] == "decision") return true;
        return false;
    };
    for (int turn = 0; turn < 40 && !decided(); ++turn) {
        const std::optional<Json::Value> board = sim.ask("board", "cells");
        ASSERT_TRUE(board) << sim.transcript();
        const std::optional<Swap> swap = findSwap(*board);
        ASSERT_TRUE(swap) << "no move on the board";
        // The arrows to the cell, across then up or down; every key answers with the cursor.
        while ((*cursor)["ix"].asInt() != swap->ix || (*cursor)["iy"].asInt() != swap->iy) {
            const int cx = (*cursor)["ix"].asInt(), cy = (*cursor)["iy"].asInt();
            const char* key = cx < swap->ix ? "key right" : cx > swap->ix ? "key left" : cy < swap->iy ? "key up" : "key down";
            cursor = sim.ask(key, "event", "cursor");
            ASSERT_TRUE(cursor) << sim.transcript();
        }
        cursor = sim.ask("key space", "event", "cursor");
        ASSERT_TRUE(cursor && (*cursor)["picked"].asBool()) << sim.transcript();
        cursor = sim.ask(swap->dx ? "key right" : "key up", "event", "cursor");
        ASSERT_TRUE(cursor && !(*cursor)["picked"].asBool()) << sim.transcript();
        ASSERT_TRUE(sim.ask("settle", "event", "settled")) << sim.transcript();
        sim.send("run 1");
        ASSERT_TRUE(sim.ask("screen", "event", "screen"));
    }
    ASSERT_TRUE(anyLine({sim.lines(), sim.transcript()}, R"({"event":"decision","won":true})"))
        << sim.transcript().substr(0, 6000);
    // The bonus time plays out, then the win panel.
    bool winPanel = false;
    for (int second = 0; second < 30 && !winPanel; ++second) {
        sim.send("run 1");
        const std::optional<Json::Value> screen = sim.ask("screen", "event", "screen");
        ASSERT_TRUE(screen);
        winPanel = (*screen)["panels"][0].asString() == "win";
    }
    EXPECT_TRUE(winPanel);
    int swaps = 0;
    for (const Json::Value& l : sim.lines()) swaps += l["event"] == "onCandySlide";
    EXPECT_GE(swaps, 1);
}

TEST(KeyPlay, TheMapAndItsPopupsWithTabAndEnter) {
    const SimRun run = runSim("--app --now 1710072000 --seed 5 --set unlocks=3 --set coins=0",
                              {"run 1.5",
                               "key enter",  // the first key shows where the focus is: the start button
                               "key enter",  // the second presses it
                               "run 1",
                               "key enter",  // on the map the newest open level has the focus: its popup
                               "run 1", "key tab", "key enter", "run 1",  // its close button
                               "key up", "key down",  // the next level along the road, and back
                               // Backwards past the first level round to the wheel's button.
                               "key backtab", "key backtab", "key backtab", "key backtab", "key enter", "run 1",
                               "key tab", "key tab", "key enter", "run 6",  // a spin
                               "key enter", "run 1",                        // the reward closes at a key
                               "screen"});
    expectLinesInOrder(run, {R"({"event":"focus","name":"Button_Start"})", R"({"event":"scene","name":"map"})",
                             R"({"event":"focus","name":"level_3"})", R"({"event":"panel","name":"lever_play","open":true})",
                             R"({"event":"focus","name":"Button_play"})", R"({"event":"focus","name":"Button_close"})",
                             R"({"event":"panel","name":"lever_play","open":false})",
                             // The level whose popup it was has the focus again.
                             R"({"event":"focus","name":"level_3"})", R"({"event":"focus","name":"level_4"})",
                             R"({"event":"focus","name":"level_3"})", R"({"event":"focus","name":"Button_Rotary"})",
                             R"({"event":"panel","name":"rotary","open":true})", R"({"event":"focus","name":"Button_Chou"})",
                             R"({"event":"panel","name":"rotary_result","open":true})",
                             R"({"event":"focus","name":"tap_close"})",
                             R"({"event":"panel","name":"rotary_result","open":false})",
                             R"({"event":"screen","name":"map","panels":["rotary"]})"});
    EXPECT_FALSE(anyLine(run, R"({"event":"scene","name":"game"})"));
}

TEST(KeyPlay, EscapeIsTheBackKeyAndAKeyThatMeansNothingIsRefused) {
    const SimRun run = runSim("--session 20 --now 1710072000 --seed 5",
                              {"run 3", "key escape", "run 0.5", "key down", "key down", "key up", "key enter", "run 0.5",
                               "key f5", "key", "screen"});
    expectLinesInOrder(run, {R"({"event":"panel","name":"pause","open":true})", R"({"event":"focus","name":"Button_resume"})",
                             R"({"event":"focus","name":"Button_restart"})", R"({"event":"focus","name":"Button_back"})",
                             R"({"event":"focus","name":"Button_restart"})", R"({"event":"scene","name":"map"})"});
    int refused = 0;
    for (const Json::Value& l : run.lines) refused += l.isMember("error");
    EXPECT_EQ(refused, 2);
}

}  // namespace
