// Resource archives (.zpk): opened from the input, every file it holds read, and a name it
// does not hold looked up.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "FuzzKit.h"
#include "zp/Package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    int fd = ::memfd_create("fuzz.zpk", MFD_CLOEXEC);
    if (fd < 0) return 0;
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return 0;
    }
    std::unique_ptr<zp::Package> package = zp::Package::open("fuzz.zpk", file);
    if (!package) return 0;
    std::vector<uint8_t> bytes;
    for (const zp::Entry& entry : package->getEntries()) {
        package->getFileData(entry.name, bytes);
        package->getFileSize(entry.name);
    }
    package->find("no/such/file.png");
    return 0;
}
