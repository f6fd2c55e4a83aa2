// tivra-services: the game's web services on 127.0.0.1, answered from a data folder, with
// faults on request. It prints {"event":"listening","port":N} first, then one JSON line per
// request (on standard output, or appended to --log FILE).
//
//   tivra-services --port 0 --data assets/services
//   tivra-services --port 8080 --fault /MmChnl=silence --fault /redPoint=status:500
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/services/ServicesServer.h"

namespace {

// Goes to standard output for --help, and to standard error behind the message when an argument is
// wrong.
const char* kUsage =
    "usage: tivra-services [--port N] [--data DIR] [--time MILLIS] [--slow-ms N] [--log FILE]\n"
    "                      [--fault PATH=MODE[,COUNT]]...\n"
    "  --port N      port on 127.0.0.1 (0, the default, picks a free one; printed first)\n"
    "  --data DIR    the answers: MmChnl.xml, ConfigAD.xml, adb.xml, redPoint.xml\n"
    "  --time MILLIS what /getTime answers (default: the clock)\n"
    "  --slow-ms N   the delay of the slow fault (default 3000)\n"
    "  --fault       PATH (or *) answered with MODE: silence, garbage, cut, redirect, slow,\n"
    "                badxml, status:N; COUNT times, or always\n"
    "Faults can also be set while running: GET /_control/fault?path=P&mode=M[&count=N]\n";

// Splits at the first '=', then at the first comma: "/redPoint=status:500,2" gives the path
// "/redPoint", the mode "status:500" and the count 2. The options change only when everything is
// valid, and a later fault for the same path replaces the earlier one.
bool parseFault(const std::string& text, services::ServerOptions& options) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    std::string mode = text.substr(equals + 1);
    int count = -1;
    const size_t comma = mode.find(',');
    if (comma != std::string::npos) {
        // atoi gives 0 for text that is no number, so the check below turns that away together
        // with zero and negative counts. Without a comma the count stays -1, for every request.
        count = std::atoi(mode.c_str() + comma + 1);
        mode = mode.substr(0, comma);
        if (count <= 0) return false;
    }
    if (!services::ServicesServer::isFaultMode(mode)) return false;
    options.faults[text.substr(0, equals)] = {mode, count};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    services::ServerOptions options;
    options.dataDir = TIVRA_SOURCE_DIR "/assets/services";
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value option that comes last has no value, so it falls through to the unknown option
        // message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--port" && hasValue) {
            const long port = std::strtol(argv[++i], nullptr, 10);
            // Checked before the cast, which would otherwise wrap: 65536 would become 0 and
            // silently pick a free port.
            if (port < 0 || port > 65535) {
                std::fprintf(stderr, "tivra-services: bad port %s\n%s", argv[i], kUsage);
                return 64;
            }
            options.port = static_cast<unsigned short>(port);
        } else if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--time" && hasValue) {
            // Once set, /getTime gives this same number on each request, 0 included.
            options.time = std::strtoll(argv[++i], nullptr, 10);
        } else if (arg == "--slow-ms" && hasValue) {
            options.slowMillis = std::atoi(argv[++i]);
        } else if (arg == "--log" && hasValue) {
            logPath = argv[++i];
        } else if (arg == "--fault" && hasValue) {
            if (!parseFault(argv[++i], options)) {
                std::fprintf(stderr, "tivra-services: bad fault %s\n%s", argv[i], kUsage);
                return 64;
            }
        } else {
            std::fprintf(stderr, "tivra-services: unknown option %s\n%s", arg.c_str(), kUsage);
            return 64;
        }
    }

    // Declared before the server because the log callback holds a reference to it.
    std::ofstream logFile;
    if (!logPath.empty()) {
        logFile.open(logPath, std::ios::app);
        if (!logFile) {
            std::fprintf(stderr, "tivra-services: cannot open %s\n", logPath.c_str());
            return 1;
        }
    }
    // The server calls this under its mutex, so the stream needs no lock of its own. std::endl
    // flushes each line, so a program reading the log sees a request without waiting for a buffer
    // to fill.
    services::ServicesServer server(options, [&](const std::string& line) {
        std::ostream& out = logFile.is_open() ? static_cast<std::ostream&>(logFile) : std::cout;
        out << line << std::endl;
    });
    const unsigned short port = server.bind();
    if (port == 0) return 1;
    // Printed after bind, when the real port is known and connections are already accepted by the
    // system. It goes to standard output even with --log, so a caller that passed port 0 can read
    // the port there.
    std::cout << "{\"event\":\"listening\",\"port\":" << port << "}" << std::endl;
    server.run();
    return 0;
}
