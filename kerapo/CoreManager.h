// CoreManager: the services core's start: the file utilities and the device values, then the
// channel configuration.
#pragma once

namespace kerapo {

class CoreManager {
public:
    // Creates the FileUtils and SysConfig singletons, reads the device values, and starts the
    // channel configuration manager (local configuration now, the server's on a worker).
    static void init();
};

}  // namespace kerapo
