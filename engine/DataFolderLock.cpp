/*
 * Claims a data folder for this process by holding an flock on an open descriptor of the folder
 * itself. gHeld maps each normalized path to its descriptor and to the device and inode that were
 * locked, and gMutex guards it in every public call. A path made again as another folder no longer
 * matches its entry, so acquire drops that entry and locks afresh.
 */
#include "engine/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "engine";

// The folder without trailing slashes, so "a/" and "a" are one folder.
std::string folderKey(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // "saves//" becomes "saves", "/" stays as it is and an empty path means the current folder.
    return folder.empty() ? std::string(".") : folder;
}

struct Held {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

std::mutex gMutex;
std::map<std::string, Held> gHeld;  // folder -> the open, locked descriptor

// Whether the held descriptor still names the folder at that path (it may have been removed
// and made again, in tests).
bool stillThere(const std::string& folder, const Held& held) {
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && st.st_dev == held.device && st.st_ino == held.inode;
}

}  // namespace

DataFolderLock::State DataFolderLock::acquire(const std::string& folderPath) {
    const std::string folder = folderKey(folderPath);
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gHeld.find(folder);
    if (it != gHeld.end()) {
        // Answered from the table, because flock treats a second open of the folder as a rival
        // even within one process.
        if (stillThere(folder, it->second)) return State::Held;
        ::close(it->second.fd);
        gHeld.erase(it);
    }
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding the
    // lock on.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        logError(kTag, "can't open the data folder '%s' to lock it: %s", folder.c_str(), std::strerror(errno));
        return State::Failed;
    }
    // LOCK_NB makes a taken lock fail at once instead of waiting; a call interrupted by a signal
    // is tried again.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            logWarn(kTag, "the data folder '%s' is in use by another running game", folder.c_str());
            return State::InUse;
        }
        logError(kTag, "can't lock the data folder '%s': %s", folder.c_str(), std::strerror(error));
        return State::Failed;
    }
    struct stat st;
    // Asks the descriptor, not the path, so the identity recorded is that of the folder actually
    // locked.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return State::Failed;
    }
    gHeld[folder] = Held{fd, st.st_dev, st.st_ino};
    return State::Held;
}

bool DataFolderLock::isHeld(const std::string& folderPath) {
    const std::string folder = folderKey(folderPath);
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gHeld.find(folder);
    return it != gHeld.end() && stillThere(folder, it->second);
}

void DataFolderLock::releaseAll() {
    std::lock_guard<std::mutex> lock(gMutex);
    // Closing the descriptor is what gives up the lock.
    for (auto& [folder, held] : gHeld) ::close(held.fd);
    gHeld.clear();
}

}  // namespace engine
