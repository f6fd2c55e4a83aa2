// tivra-funnel: reads the analytics events file the desktop writes (analytics.jsonl in the
// player's folder) and prints, per level, how often it was started, won, failed and quit, the
// boosters used on it and the moves left on wins: where players give up.
//
//   tivra-funnel [FILE]     (default: ~/.local/share/tivra/analytics.jsonl)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/funnel/FunnelReport.h"

int main(int argc, char** argv) {
    std::string path;
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: tivra-funnel [analytics.jsonl]\n");
        return 2;
    }
    if (argc == 2) {
        path = argv[1];
    } else if (const char* data = std::getenv("TIVRA_WRITABLE_PATH")) {
        path = std::string(data) + "/analytics.jsonl";
    } else if (const char* home = std::getenv("HOME")) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        path = (xdg ? std::string(xdg) : std::string(home) + "/.local/share") + "/tivra/analytics.jsonl";
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "tivra-funnel: cannot read %s\n", path.c_str());
        return 2;
    }
    funnel::FunnelReport report;
    std::string line;
    int skipped = 0;
    while (std::getline(in, line))
        if (!line.empty() && !report.addLine(line)) ++skipped;
    report.finish();
    std::fputs(report.table().c_str(), stdout);
    if (skipped) std::fprintf(stderr, "tivra-funnel: %d lines were not events\n", skipped);
    return 0;
}
