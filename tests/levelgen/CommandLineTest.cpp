// The level tools' command lines: --help is an answer, not a mistake, and a bad number is
// refused with a line that says which.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Ran {
    int code = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `exe args` from the build folder (no plan there: nothing is written), both streams kept.
Ran run(const std::string& exe, const std::string& args) {
    const std::string out = testing::TempDir() + "tool_out.txt", err = testing::TempDir() + "tool_err.txt";
    const int status = std::system(("'" + exe + "' " + args + " > '" + out + "' 2> '" + err + "'").c_str());
    Ran r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

struct Case {
    const char* exe;
    const char* args;
    int code;
    const char* out;  // what standard output starts with ("" for nothing)
    const char* err;  // what standard error holds ("" for nothing)
};

TEST(ToolCommandLines, HelpPrintsTheUsageAndBadNumbersAreRefused) {
#if defined(TIVRA_LEVELGEN_EXE) && defined(TIVRA_AUTOPLAY_EXE)
    const Case cases[] = {
        {TIVRA_LEVELGEN_EXE, "--help", 0, "usage: tivra-levelgen", ""},
        {TIVRA_LEVELGEN_EXE, "-h", 0, "usage: tivra-levelgen", ""},
        {TIVRA_AUTOPLAY_EXE, "--help", 0, "usage: tivra-autoplay", ""},
        {TIVRA_AUTOPLAY_EXE, "-h", 0, "usage: tivra-autoplay", ""},
        {TIVRA_LEVELGEN_EXE, "--only twelve", 2, "", "--only needs a level number above 0, not 'twelve'"},
        {TIVRA_LEVELGEN_EXE, "--only 12x", 2, "", "not '12x'"},
        {TIVRA_LEVELGEN_EXE, "--only 0", 2, "", "not '0'"},
        {TIVRA_LEVELGEN_EXE, "--only -3", 2, "", "not '-3'"},
        {TIVRA_LEVELGEN_EXE, "--only 99999999999", 2, "", "not '99999999999'"},
        {TIVRA_LEVELGEN_EXE, "--only", 2, "", "incomplete argument --only"},
        {TIVRA_LEVELGEN_EXE, "--plans x", 2, "", "unknown argument --plans"},
    };
    for (const Case& c : cases) {
        const Ran r = run(c.exe, c.args);
        SCOPED_TRACE(std::string(c.exe) + " " + c.args);
        EXPECT_EQ(r.code, c.code);
        if (*c.out) EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        else EXPECT_EQ(r.out, "");
        if (*c.err) EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        else EXPECT_EQ(r.err, "");
    }
#else
    GTEST_SKIP() << "the tools are not built";
#endif
}

}  // namespace
