/*
 * Mounts archives by copying them into unlinked temporary files and answers file lookups from
 * them, the earliest mounted archive winning. Lookups take the registry lock shared, while a mount
 * does its slow reading under a separate mount lock and takes the registry lock exclusively only
 * to insert the finished package. Files wanted through a descriptor are unpacked once into
 * temporary files of their own and kept in a map with its own lock. Calls that hook into or unhook
 * from the engine are made with none of these locks held, because the engine calls back while
 * holding its own.
 */
#include "zp/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace zp {
namespace {

constexpr const char* kTag = "zpFileLog";

// stat follows symbolic links, so a link to a regular file counts; folders and devices do not.
bool isRegular(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The disk path of `name`: an absolute name as it is, else the first existing candidate of the
// engine's search paths and resolution folders (the current folder when there are none).
// The engine's lookup is not used: it would find the name inside an archive.
std::string diskPathOf(const std::string& name) {
    if (name.empty()) return {};
    if (name[0] == '/') return isRegular(name) ? name : std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> roots = files->getSearchPaths();
    std::vector<std::string> folders = files->getSearchResolutionsOrder();
    // An empty list would make the loops below run zero times, so each gets one neutral element:
    // "./" and "" turn "001.zpk" into "./001.zpk".
    if (roots.empty()) roots.emplace_back("./");
    if (folders.empty()) folders.emplace_back();
    for (const std::string& root : roots)
        for (const std::string& folder : folders) {
            // The parts are joined without adding a separator, so roots and non-empty folders must
            // bring their own trailing slash.
            std::string candidate = root + folder + name;
            if (isRegular(candidate)) return candidate;
        }
    return {};
}

}  // namespace

// ---- Nameless temporary files -----------------------------------------------------------------

FILE* writeNamelessFile(const std::string& folder, const std::string& name, const void* data, size_t size,
                        std::string& pathOut, int& unlinkResult) {
    // Slashes would name subfolders that may not exist, so "music/a.mp3" becomes "music_a.mp3".
    std::string flat = name;
    for (char& c : flat)
        if (c == '/') c = '_';
    // With the seven characters of the suffix the name stays within 207 bytes, below the usual
    // limit of 255. A name of 250 bytes loses its first 50.
    if (flat.size() > 200) flat.erase(0, flat.size() - 200);  // keep the end, with its extension
    // mkstemp makes a file of its own even when two programs mount the same archive at once.
    std::string path = folder + flat + ".XXXXXX";
    // Replaces the six X characters inside path itself, so path holds the real name afterwards.
    // O_CLOEXEC keeps the descriptor from leaking into programs the process starts.
    int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        engine::logWarn(kTag, "can't make a temporary file for '%s' in '%s': %s", name.c_str(), folder.c_str(),
                        std::strerror(errno));
        return nullptr;
    }
    // The data stays reachable through the open descriptor and its space is freed on the last
    // close, so nothing is left behind even after a crash. A failed unlink is not an error here;
    // the caller gets the result.
    unlinkResult = ::unlink(path.c_str());
    // On success the stream owns the descriptor and fclose closes both; on failure the descriptor
    // still has to be closed by hand.
    FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    // Empty data skips the call and counts as written in full, giving a valid empty file.
    size_t written = size ? std::fwrite(data, 1, size, file) : 0;
    pathOut = path;
    engine::logInfo(kTag, "filePath = %s, size = %lu, writesize = %lu, link = %d", path.c_str(),
                    static_cast<unsigned long>(size), static_cast<unsigned long>(written), unlinkResult);
    // The flush matters to readers that use the descriptor directly, as they do not see bytes
    // still in the stream's buffer. It also brings late write errors to light.
    if (written != size || std::fflush(file) != 0) {
        engine::logWarn(kTag, "can't write the temporary file for '%s': %s", name.c_str(), std::strerror(errno));
        std::fclose(file);
        return nullptr;
    }
    // The position is at the end after writing; readers expect to start at byte 0.
    std::rewind(file);
    return file;
}

// ---- The registry -----------------------------------------------------------------------------

FileUtils* FileUtils::getInstance() {
    static FileUtils registry;
    return &registry;
}

void FileUtils::resetForTests() {
    FileUtils* self = getInstance();
    // Unhooked before any registry lock is taken, since the engine may be calling in with its own
    // lock held.
    engine::FileUtils::getInstance()->removeFileSource(self);
    std::lock_guard<std::mutex> mount(self->mountLock_);
    {
        std::unique_lock<std::shared_mutex> lock(self->registryLock_);
        // Destroys the packages, so pointers handed out by getPackage() are dead from here on.
        // Names and packages are cleared under one exclusive lock so that lookups never see one
        // without the other.
        self->packages_.clear();
        self->order_.clear();
    }
    std::lock_guard<std::mutex> opened(self->openedLock_);
    for (auto& [name, info] : self->openedFiles_)
        if (info.file) std::fclose(info.file);
    // Pointers from getOpenedFile() also end here.
    self->openedFiles_.clear();
}

bool FileUtils::addZpkFile(const std::string& archiveName) {
    {
        // Held for the whole mount, so two threads asking for the same archive cannot both load
        // it: the second waits and then finds it in packages_.
        std::lock_guard<std::mutex> mount(mountLock_);
        {
            // A shared lock for the check alone; lookups in other archives go on while this one is
            // read from disk.
            std::shared_lock<std::shared_mutex> lock(registryLock_);
            if (packages_.count(archiveName)) return true;
        }
        const std::string path = diskPathOf(archiveName);
        std::vector<uint8_t> bytes;
        std::string error;
        // An empty path counts as Missing without touching the disk. Missing is logged as
        // information only, while a file that exists but is refused gives a warning.
        const engine::FileReadResult read =
            path.empty() ? engine::FileReadResult::Missing
                         : engine::readRegularFile(path, bytes, engine::fileSizeLimitFor(archiveName), &error);
        if (read == engine::FileReadResult::Missing) {
            engine::logInfo(kTag, "archive '%s' not found", archiveName.c_str());
            return false;
        }
        if (read != engine::FileReadResult::Ok) {
            engine::logWarn(kTag, "archive '%s' not mounted: '%s' %s", archiveName.c_str(), path.c_str(), error.c_str());
            return false;
        }
        if (bytes.empty()) {
            engine::logWarn(kTag, "archive '%s' is empty", archiveName.c_str());
            return false;
        }
        std::string tempPath;
        int unlinked = -1;
        // The package reads from this copy and not from the file at path, which may then be
        // replaced or deleted.
        FILE* file = writeNamelessFile(engine::FileUtils::getInstance()->getWritablePath(), archiveName,
                                       bytes.data(), bytes.size(), tempPath, unlinked);
        if (!file) return false;
        std::unique_ptr<Package> package = Package::open(archiveName, file);
        if (!package) return false;
        engine::logInfo(kTag, "mounted '%s' from '%s': %zu files", archiveName.c_str(), path.c_str(),
                        package->getFileCount());
        // Exclusive only for the insertion. Both containers must change under the same lock,
        // because holderOf() looks up every name of order_ in packages_ with at(), which throws on
        // a missing key.
        std::unique_lock<std::shared_mutex> lock(registryLock_);
        packages_.emplace(archiveName, std::move(package));
        order_.push_back(archiveName);
    }
    // Outside our locks: the engine calls the registry with its own lock held.
    engine::FileUtils::getInstance()->addFileSource(this, kSourcePriority);
    return true;
}

std::vector<std::string> FileUtils::getMountedArchives() const {
    std::shared_lock<std::shared_mutex> lock(registryLock_);
    // Returns a copy, so the caller can go through it without the lock.
    return order_;
}

const Package* FileUtils::getPackage(const std::string& archiveName) const {
    std::shared_lock<std::shared_mutex> lock(registryLock_);
    auto it = packages_.find(archiveName);
    // The pointer outlives the lock. That holds because mounting only adds packages and only
    // resetForTests() removes them.
    return it == packages_.end() ? nullptr : it->second.get();
}

const Package* FileUtils::holderOf(const std::string& filename) const {
    // Goes by order_ because the map is sorted by name. If two archives hold the same file, the
    // one mounted first hides the other.
    for (const std::string& archive : order_) {
        const Package* package = packages_.at(archive).get();
        if (package->hasFile(filename)) return package;
    }
    return nullptr;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::shared_lock<std::shared_mutex> lock(registryLock_);
    return holderOf(filename) != nullptr;
}

std::string FileUtils::getFileData(const std::string& filename) const {
    std::string data;
    // Kept until the data is read, not just until the holder is found, so the package cannot be
    // removed during the read.
    std::shared_lock<std::shared_mutex> lock(registryLock_);
    if (const Package* package = holderOf(filename)) package->getFileData(filename, data);
    return data;
}

int64_t FileUtils::getFileSize(const std::string& filename) const {
    std::shared_lock<std::shared_mutex> lock(registryLock_);
    const Package* package = holderOf(filename);
    // -1 marks an absent file, so that 0 can mean a file that is really empty.
    return package ? package->getFileSize(filename) : -1;
}

size_t FileUtils::readFile(const std::string& filename, void* buffer, size_t capacity) const {
    std::shared_lock<std::shared_mutex> lock(registryLock_);
    const Package* package = holderOf(filename);
    size_t size = 0;
    // 0 is returned for a failure and for an empty file alike; getFileSize() tells them apart.
    if (!package || !package->readFile(filename, buffer, capacity, size)) return 0;
    return size;
}

bool FileUtils::read(const std::string& relativePath, engine::Data& out) const {
    std::shared_lock<std::shared_mutex> lock(registryLock_);
    const Package* package = holderOf(relativePath);
    // Unlike getFileData(), this reports a failed read as false, so an empty file is still a
    // success.
    return package && package->getFileData(relativePath, out);
}

const OpenedFileInfo* FileUtils::getOpenedFile(const std::string& filename) {
    {
        // The quick path for files already copied out. The lock is released before unpacking, so a
        // large file does not hold up requests for others.
        std::lock_guard<std::mutex> lock(openedLock_);
        auto it = openedFiles_.find(filename);
        if (it != openedFiles_.end()) return &it->second;
    }
    std::string data;
    {
        std::shared_lock<std::shared_mutex> lock(registryLock_);
        const Package* package = holderOf(filename);
        if (!package || !package->getFileData(filename, data)) return nullptr;
    }
    // Asked for before openedLock_ is taken, so that lock is not held during a call into the
    // engine's file utilities.
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    std::lock_guard<std::mutex> lock(openedLock_);
    // Looked up again because two threads may have unpacked the same file meanwhile. The later one
    // drops its data, which keeps one temporary file per name.
    auto it = openedFiles_.find(filename);
    if (it != openedFiles_.end()) return &it->second;  // another thread was first
    OpenedFileInfo info;
    int unlinked = -1;
    info.file = writeNamelessFile(folder, filename, data.data(), data.size(), info.path, unlinked);
    // A failure is not remembered, so the next request tries again.
    if (!info.file) return nullptr;
    info.fd = fileno(info.file);
    info.start = 0;
    info.length = static_cast<int64_t>(data.size());
    // Map elements do not move when others are inserted, which is what keeps the returned address
    // valid while more files are opened.
    return &openedFiles_.emplace(filename, std::move(info)).first->second;
}

std::string getFileDataZpk(const std::string& filename) { return FileUtils::getInstance()->getFileData(filename); }

}  // namespace zp
