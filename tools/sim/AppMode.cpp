// tivra-sim --app: the whole game, from the start-up the game runs to its home screen.
#include <cstdio>

#include "app/AppDelegate.h"
#include "common/MainLayer.h"
#include "tools/sim/SessionDriver.h"
#include "tools/sim/SimJson.h"

namespace sim {

// Parses the shared options, then builds the first screen through runGame. Bad arguments print the
// usage to stderr and a JSON error to stdout, and return 2.
int runAppMode(const std::vector<std::string>& args) {
    GameOptions options;
    std::string err;
    std::vector<std::string> rest;
    if (parseGameOptions(args, options, err)) {
        for (const std::string& a : options.rest) {
            // The option parser leaves --app among the words it does not know, so it is taken out
            // before the rest count as bad arguments.
            if (a != "--app") rest.push_back(a);
        }
    }
    if (!err.empty() || !rest.empty() || options.level != 0) {
        if (err.empty()) err = options.level != 0 ? "--app and --session are two modes: give one" : "bad argument: " + rest[0];
        std::fprintf(stderr,
                     "usage: tivra-sim --app [--profile DIR] [--now EPOCH] [--ads complete|abort|nofill] [--lang 0|1]\n"
                     "                 [--seed N] [--set KEY=VALUE]... [--assets DIR]\n");
        JsonObject o;
        o.str("error", err);
        std::puts(o.text().c_str());
        return 2;
    }
    return runGame(options, [](const GameOptions& o, std::string&) -> MainLayer* {
        // Being static, the delegate outlives this call. It is made on the first call, after
        // start() has settled o.lang.
        static AppDelegate app(o.lang == 1 ? 1 : 0, false);  // the simulator's own ads and analytics
        return app.startUpScreen();
    });
}

}  // namespace sim
