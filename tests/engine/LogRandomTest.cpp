/*
 * Checks the random sources against the C library and against their own replay, then the log's
 * level filter, sink and formatting. The seeds, the log level and the sink belong to the whole
 * process, so the log test puts the level back and removes its sink, which refers to a local
 * vector.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"

namespace engine {
namespace {

TEST(Rand48, MatchesTheCLibrarySequenceForTheSameSeed) {
    for (long seed : {0L, 1L, 42L, 20261222L, -7L}) {
        ::srand48(seed);
        Rand48 ours(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours.lrand48(), ::lrand48()) << "seed " << seed << " draw " << i;
    }
}

TEST(Random, SeedReplaysEachPurposeAndPurposesDiffer) {
    Random::seedAll(99);
    std::vector<long> board, meta;
    for (int i = 0; i < 5; ++i) board.push_back(boardLrand48());
    for (int i = 0; i < 5; ++i) meta.push_back(Random::source("meta").lrand48());
    Random::seedAll(99);
    for (long v : board) EXPECT_EQ(boardLrand48(), v);
    EXPECT_NE(board, meta);
    Rand48 r(5);
    // Both bounds are inclusive, so equal bounds leave one possible value.
    for (int i = 0; i < 200; ++i) {
        int v = r.uniform(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
    }
    EXPECT_EQ(r.uniform(4, 4), 4);
}

TEST(Log, FilterSinkAndFormat) {
    std::vector<std::string> lines;
    setLogSink([&](LogPriority p, const std::string& tag, const std::string& msg) {
        lines.push_back(std::string(1, logPriorityLetter(p)) + "/" + tag + ": " + msg);
    });
    LogPriority old = getLogLevel();
    setLogLevel(LogPriority::Info);
    logDebug("board", "dropped %d", 1);
    logInfo("kerapo", "level %d of %s", 3, "7");
    logError("ADLog", "%s", std::string(2000, 'x').c_str());  // longer than the stack buffer
    setLogLevel(old);
    setLogSink(nullptr);
    // Three messages were sent, but the Debug one lies below the Info level and never reaches the
    // sink.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "I/kerapo: level 3 of 7");
    EXPECT_EQ(lines[1].size(), std::string("E/ADLog: ").size() + 2000);
}

}  // namespace
}  // namespace engine
