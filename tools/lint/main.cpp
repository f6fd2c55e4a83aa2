// tivra-lint: checks level files as a designer saves them (see LevelLint.h for the checks) and
// prints one line per finding, with the file and the cell. Exit status 0 when nothing was
// found, 1 with findings, 2 when it was used wrongly.
//
//   tivra-lint [--assets DIR] FILE...            level files (their sheet, lesson and boss come from DIR)
//   tivra-lint [--assets DIR] --all              every shipped level and challenge level
//   tivra-lint [--assets DIR] --level N [--challenge]
//
// DIR is the content folder with configMaps/, configBoss/ and config/ (assets/ by default).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lint/LevelLint.h"

int main(int argc, char** argv) {
    std::string assets = "assets";
    std::vector<std::string> files;
    std::vector<int> levels;
    bool all = false, challenge = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--all") all = true;
        else if (a == "--challenge") challenge = true;
        else if (a == "--level" && i + 1 < argc) levels.push_back(std::atoi(argv[++i]));
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "usage: tivra-lint [--assets DIR] (FILE... | --all | --level N [--challenge])\n");
            return 2;
        } else files.push_back(a);
    }
    if (!all && files.empty() && levels.empty()) {
        std::fprintf(stderr, "usage: tivra-lint [--assets DIR] (FILE... | --all | --level N [--challenge])\n");
        return 2;
    }
    lint::LevelLint lint(assets);
    std::vector<lint::LintFinding> findings;
    if (all) findings = lint.lintAll();
    for (int n : levels)
        for (auto& f : lint.lintLevel(n, challenge)) findings.push_back(f);
    for (const std::string& f : files)
        for (auto& x : lint.lintFile(f, challenge || f.find("configMapsCopy") != std::string::npos)) findings.push_back(x);
    for (const auto& f : findings) std::printf("%s\n", f.line().c_str());
    return findings.empty() ? 0 : 1;
}
