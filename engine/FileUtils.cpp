/*
 * Finds, reads and writes files. A relative file name is looked for in the registered sources
 * first, then on disk by joining each search path with each resolution folder; absolute paths go
 * straight to the disk. Disk hits are remembered until the search settings change or the cache is
 * purged. One mutex guards settings and caches, and the private lookup helpers expect the caller
 * to hold it. Reads are capped by a limit that depends on the extension. Writes go to a temporary
 * file that is renamed into place, so a reader sees the old content or the new, not a mix.
 */
#include "engine/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "engine";
// Shared by writeFileAtomically and removeAtomicWriteLeftovers, which must agree on how temporary
// files are named.
constexpr const char* kTempInfix = ".tmp.";
constexpr size_t kTempRandomLength = 6;  // the XXXXXX of mkstemp

std::string withSlash(std::string path) {
    // An empty path stays empty, since a slash alone would mean the root folder.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string currentDirectory() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    // If the current directory can't be determined, for example because it was deleted, paths stay
    // relative.
    return ec ? std::string("./") : withSlash(cwd.string());
}

// `path` made absolute against the current directory.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    // An empty path yields the current directory itself.
    return currentDirectory() + path;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, and whatever is not a folder passes, a FIFO included.
    // readRegularFile makes the stricter check once the file is open.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t fileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool makeDirectories(const std::string& path) {
    if (isDirectory(path)) return true;
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks the disk again instead of relying on the error code: if another process created the
    // folder meanwhile, that counts as success.
    if (isDirectory(path)) return true;
    logError(kTag, "can't create directory '%s': %s", path.c_str(), ec ? ec.message().c_str() : "not a directory");
    return false;
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    // A relative HOME is ignored and the user database asked instead; the current directory is the
    // last resort.
    if (home && home[0] == '/') return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return currentDirectory();
}

// The writable path when no override is set (see getWritablePath).
std::string defaultWritablePath() {
    const char* own = std::getenv("TIVRA_WRITABLE_PATH");
    // The result may lack its final slash, which getWritablePath adds.
    if (own && own[0]) return absolute(own);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "tivra/";  // relative values are invalid: ignored
    return withSlash(homeDirectory()) + ".local/share/tivra/";
}

// Folder and file name of a path: "a/b/c" gives "a/b" and "c", "c" gives "." and "c".
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        // "/c" gives "/" and "c". A path that ends in a slash, such as "a/b/", gives an empty
        // name, which writeFileAtomically refuses.
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    // write may take fewer bytes than offered, so the loop goes on from there: if 60 of 100 bytes
    // were taken, the next call offers the last 40. A call interrupted by a signal is simply
    // repeated.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// ---- The instance -----------------------------------------------------------------------------

FileUtils* FileUtils::getInstance() {
    // Built on first use; the language makes the initialisation of a local static thread-safe.
    static FileUtils instance;
    return &instance;
}

// The file sources go too, so a test that needs one has to add it again.
void FileUtils::resetForTests() {
    FileUtils* self = getInstance();
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->searchPaths_.clear();
    self->resolutions_.clear();
    self->sources_.clear();
    self->writablePath_.clear();
    self->cache_.clear();
    self->missingLogged_.clear();
}

// ---- Search paths -----------------------------------------------------------------------------

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> normalised;
    for (const std::string& p : paths) {
        // With "/app" as the current directory, "res" and "res/" both become "/app/res/" and the
        // second is dropped. Stored as absolute paths, they keep their meaning if the process
        // changes its directory later.
        std::string full = withSlash(absolute(p));
        if (std::find(normalised.begin(), normalised.end(), full) == normalised.end()) normalised.push_back(full);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = std::move(normalised);
    // A remembered path may no longer be the first match under the new paths, so all hits are
    // dropped.
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string full = withSlash(absolute(path));
    std::lock_guard<std::mutex> lock(mutex_);
    // A path already present keeps its place, even when `front` asks for the first one.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), full) != searchPaths_.end()) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), full);
    else
        searchPaths_.push_back(full);
    cache_.clear();
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& folders) {
    std::vector<std::string> normalised;
    for (const std::string& f : folders) {
        if (f.empty()) continue;  // the search path itself comes last, below
        std::string folder = withSlash(f);
        if (std::find(normalised.begin(), normalised.end(), folder) == normalised.end()) normalised.push_back(folder);
    }
    // The empty folder makes the search path itself the last choice: {"hd"} becomes {"hd/", ""}.
    normalised.emplace_back();
    std::lock_guard<std::mutex> lock(mutex_);
    resolutions_ = std::move(normalised);
    cache_.clear();
}

// ---- File sources -----------------------------------------------------------------------------

void FileUtils::addFileSource(const FileSource* source, int priority) {
    // Only the pointer is kept, so a source must outlive its entry here. Adding one a second time
    // changes nothing, not even its priority.
    if (!source) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const SourceEntry& e : sources_)
        if (e.source == source) return;
    // After every entry of the same or a higher priority: equal priorities keep their order.
    auto at = std::find_if(sources_.begin(), sources_.end(), [&](const SourceEntry& e) { return e.priority < priority; });
    // With priorities 5, 3, 3, 1 a new 3 goes in front of the 1. The disk cache needs no clearing,
    // since lookups ask the sources before it.
    sources_.insert(at, SourceEntry{source, priority});
}

void FileUtils::removeFileSource(const FileSource* source) {
    std::lock_guard<std::mutex> lock(mutex_);
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [&](const SourceEntry& e) { return e.source == source; }),
                   sources_.end());
}

// The caller holds mutex_. Entries are sorted by falling priority, so the first source that has
// the file wins.
const FileSource* FileUtils::sourceFor(const std::string& relativePath) const {
    for (const SourceEntry& e : sources_)
        if (e.source->exists(relativePath)) return e.source;
    return nullptr;
}

// ---- Lookup -----------------------------------------------------------------------------------

std::string FileUtils::findOnDisk(const std::string& filename) const {
    // The caller holds mutex_. A hit is returned without asking the disk again. Misses are not
    // stored, so a file created later is still found.
    auto hit = cache_.find(filename);
    if (hit != cache_.end()) return hit->second;

    static const std::vector<std::string> kNoResolution{std::string()};
    const std::vector<std::string>& folders = resolutions_.empty() ? kNoResolution : resolutions_;
    std::vector<std::string> roots = searchPaths_;
    if (roots.empty()) roots.push_back(currentDirectory());
    // The search path outranks the resolution: with roots A/ and B/ and folders hd/ and the empty
    // one, the order is A/hd/x, A/x, B/hd/x, B/x.
    for (const std::string& root : roots) {
        for (const std::string& folder : folders) {
            std::string candidate = root + folder + filename;
            if (isRegularFile(candidate)) {
                cache_.emplace(filename, candidate);
                return candidate;
            }
        }
    }
    return std::string();
}

void FileUtils::logMissingOnce(const std::string& filename) const {
    // insert tells whether the name is new, which limits the log to one warning per name however
    // often it is asked for. The caller holds mutex_.
    if (missingLogged_.insert(filename).second) logWarn(kTag, "file not found: '%s'", filename.c_str());
}

// An absolute path comes back unchecked, so it may name a file that does not exist. A file held by
// a source has no path on disk, so its own name is returned, which the reading methods accept
// again. A name found nowhere gives an empty string.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return filename;
    std::lock_guard<std::mutex> lock(mutex_);
    if (sourceFor(filename)) return filename;
    std::string found = findOnDisk(filename);
    if (found.empty()) logMissingOnce(filename);
    return found;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) return false;
    if (isAbsolutePath(filename)) return isRegularFile(filename);
    std::lock_guard<std::mutex> lock(mutex_);
    return sourceFor(filename) != nullptr || !findOnDisk(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolutePath(path)) return isDirectory(path);
    // The settings are copied under the lock so that the disk is asked without holding it. File
    // sources are not consulted, so only folders on disk count.
    std::vector<std::string> roots, folders;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        roots = searchPaths_;
        folders = resolutions_;
    }
    if (roots.empty()) roots.push_back(currentDirectory());
    if (folders.empty()) folders.emplace_back();
    for (const std::string& root : roots)
        for (const std::string& folder : folders)
            if (isDirectory(root + folder + path)) return true;
    return false;
}

int64_t FileUtils::getFileSize(const std::string& filename) const {
    if (filename.empty()) return -1;
    if (isAbsolutePath(filename)) return fileSize(filename);
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const FileSource* source = sourceFor(filename)) return source->size(filename);
        path = findOnDisk(filename);
    }
    return path.empty() ? -1 : fileSize(path);
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data data;
    if (filename.empty()) return data;
    const uint64_t limit = fileSizeLimitFor(filename);
    std::string path = filename;
    if (!isAbsolutePath(filename)) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const FileSource* source = sourceFor(filename)) {
            const int64_t size = source->size(filename);
            // Checked before reading, so an oversized entry is turned away before its bytes are
            // loaded.
            if (size >= 0 && static_cast<uint64_t>(size) > limit) {
                logWarn(kTag, "'%s' in its resource archive holds %lld bytes, more than the %llu a file of its kind may; not read",
                        filename.c_str(), static_cast<long long>(size), static_cast<unsigned long long>(limit));
                return data;
            }
            // A failed read gives empty data and does not fall back to a file of the same name on
            // disk.
            if (!source->read(filename, data)) {
                data.clear();
                logWarn(kTag, "can't read '%s' from its resource archive", filename.c_str());
            }
            return data;
        }
        path = findOnDisk(filename);
        if (path.empty()) {
            logMissingOnce(filename);
            return data;
        }
    }
    std::string error;
    switch (readRegularFile(path, data, limit, &error)) {
        case FileReadResult::Ok: break;
        case FileReadResult::Missing: {
            // The lock of the lookup ended with its block, so taking the mutex again can't
            // deadlock. A remembered path whose file has since been deleted also ends up here.
            std::lock_guard<std::mutex> lock(mutex_);
            logMissingOnce(filename);
            break;
        }
        case FileReadResult::NotRegular:
        case FileReadResult::TooLarge:
        case FileReadResult::Failed: logWarn(kTag, "can't read '%s': %s", path.c_str(), error.c_str()); break;
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    // An empty result stands for an empty file as well as for a failed read. Zero bytes inside the
    // file are kept.
    Data data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

// Needed after files on disk were moved or deleted, since findOnDisk returns a remembered path
// without checking it.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
}

// ---- The writable path ------------------------------------------------------------------------

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = writablePath_;
    }
    if (path.empty()) path = defaultWritablePath();
    path = withSlash(path);
    // Done at each call and outside the lock. If the folder can't be created, the error is logged
    // and the path is returned all the same.
    makeDirectories(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    // An empty path removes the override, and getWritablePath goes back to defaultWritablePath.
    std::string full = path.empty() ? std::string() : withSlash(absolute(path));
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = std::move(full);
}

// ---- Writing ----------------------------------------------------------------------------------

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, text.data(), text.size());
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data.data(), data.size());
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    if (::unlink(fullPath.c_str()) == 0) return true;
    // A file that is already gone also gives false, but without a warning.
    if (errno != ENOENT) logWarn(kTag, "can't remove '%s': %s", fullPath.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    // rename replaces an existing target in one step, and it fails if the two paths are on
    // different file systems.
    if (::rename(oldFullPath.c_str(), newFullPath.c_str()) == 0) return true;
    logWarn(kTag, "can't rename '%s' to '%s': %s", oldFullPath.c_str(), newFullPath.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::createDirectory(const std::string& path) const { return makeDirectories(path); }

bool FileUtils::removeDirectory(const std::string& path) const {
    if (!isDirectory(path)) return false;
    std::error_code ec;
    // Deletes the whole tree below the path; an error on the way may leave part of it behind.
    fs::remove_all(path, ec);
    if (ec) logWarn(kTag, "can't remove directory '%s': %s", path.c_str(), ec.message().c_str());
    return !ec;
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> names;
    std::error_code ec;
    // Subfolders are listed by name but not entered. The iterator has no fixed order, hence the
    // sort. A folder that can't be opened gives an empty list.
    for (fs::directory_iterator it(dirPath, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Reading files of the disk ----------------------------------------------------------------

FileReadResult readRegularFile(const std::string& path, Data& out, uint64_t limit, std::string* error) {
    out.clear();
    // The failures below all return through here, so the caller gets no partial content in `out`.
    auto fail = [&](FileReadResult result, const std::string& why) {
        if (error) *error = why;
        out.clear();
        out.shrink_to_fit();
        return result;
    };
    // Non-blocking, so that opening a FIFO never waits for a writer; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // ENOTDIR means that a part of the path meant as a folder is a file, so the wanted file
        // can't exist either.
        if (e == ENOENT || e == ENOTDIR) return fail(FileReadResult::Missing, "no such file");
        return fail(FileReadResult::Failed, std::strerror(e));
    }
    // Closes the descriptor on every return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st;
    // Asks the open descriptor rather than the path, so the checks apply to the very file that is
    // read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return fail(FileReadResult::Failed, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(FileReadResult::NotRegular, "not a regular file");
    const uint64_t expected = static_cast<uint64_t>(st.st_size);
    auto tooLarge = [&](uint64_t bytes) {
        return fail(FileReadResult::TooLarge, "it holds " + std::to_string(bytes) + " bytes, more than the " +
                                                  std::to_string(limit) + " a file of its kind may");
    };
    if (expected > limit) return tooLarge(expected);
    // Room for one more byte, so that a parser that wants a terminator can append it in place.
    out.reserve(static_cast<size_t>(expected) + 1);
    out.resize(static_cast<size_t>(expected));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            // A size of 0 is not taken at its word, since files such as those in /proc report it
            // while holding data; they are read until read returns 0. A file of 10 bytes is done
            // when 10 have arrived, without another read.
            if (got == expected && expected > 0) break;  // the size fstat gave: done
            // Reached only when fstat gave a size of 0. With a limit of 100, exactly 100 bytes
            // pass, and a 101st makes the file too large.
            if (got >= limit) {
                // A file that grew while read: one more byte says whether it passed the limit.
                uint8_t extra;
                ssize_t n = ::read(fd, &extra, 1);
                if (n > 0) return tooLarge(got + 1);
                break;
            }
            // Grows by up to 64 KiB at a time, and stops at the limit.
            out.resize(static_cast<size_t>(std::min<uint64_t>(limit, got + 64 * 1024)));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(FileReadResult::Failed, std::strerror(errno));
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // Cuts off the unused tail, left when the file shrank during the read or when the last step
    // was not filled.
    out.resize(got);
    return FileReadResult::Ok;
}

uint64_t fileSizeLimitFor(const std::string& filename) {
    constexpr uint64_t kMiB = 1024 * 1024;
    std::string extension;
    const size_t dot = filename.rfind('.');
    const size_t slash = filename.rfind('/');
    // A dot in a folder name does not count: "pack.v2/readme" has no extension and gets 64 MiB,
    // while "ui/Main.JSON" is lowered to "json" and gets 16 MiB.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) extension = filename.substr(dot + 1);
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Levels, tables, layouts, animations, particles, fonts, strings and scripts: kilobytes.
    static const char* const kText[] = {"json", "exportjson", "csv", "xml", "plist", "fnt", "txt"};
    for (const char* kind : kText)
        if (extension == kind) return 16 * kMiB;
    if (extension == "zpk") return 1024 * kMiB;
    return 64 * kMiB;  // pictures, sounds and anything else
}

// ---- Copies kept aside ------------------------------------------------------------------------

std::string nextBrokenCopyPath(const std::string& path) {
    // Chooses the name of the next copy but does not create it. Old copies may be deleted on the
    // way, so it should be called only when a new copy is about to be made.
    std::string folder, name;
    splitPath(path, folder, name);
    const std::string first = name + ".broken";
    const std::string numbered = first + ".";
    bool haveFirst = false;
    std::vector<uint64_t> numbers;  // of the ".broken.N" copies
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry == first) {
            haveFirst = true;
        } else if (entry.size() > numbered.size() && entry.compare(0, numbered.size(), numbered) == 0) {
            const std::string digits = entry.substr(numbered.size());
            // Numbers of up to 18 digits fit in 64 bits, so stoull can't throw. Names that merely
            // start alike are left alone.
            if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
            numbers.push_back(std::stoull(digits));
        }
    }
    const std::string base = folder == "/" ? "/" + first : folder + "/" + first;
    if (!haveFirst && numbers.empty()) return base;
    // Sorted as numbers, so that 10 comes after 9 and the oldest copies stand first.
    std::sort(numbers.begin(), numbers.end());
    // Room for the new copy: the first copy stays, the oldest numbered ones go.
    size_t kept = numbers.size() + (haveFirst ? 1 : 0);
    // If kMaxBrokenCopies were 5, the first copy and numbers 1 to 4 would fill it, so number 1
    // goes and the new copy becomes number 5.
    for (size_t i = 0; kept >= static_cast<size_t>(kMaxBrokenCopies) && i < numbers.size(); ++i) {
        const std::string old = base + "." + std::to_string(numbers[i]);
        if (::unlink(old.c_str()) == 0) {
            logWarn(kTag, "removed the kept copy '%s': only the first and the newest %zu copies of '%s' are kept",
                    old.c_str(), static_cast<size_t>(kMaxBrokenCopies - 1), path.c_str());
        } else {
            logError(kTag, "can't remove the kept copy '%s': %s", old.c_str(), std::strerror(errno));
        }
        --kept;
    }
    // A free first name is taken even when numbered copies exist.
    if (!haveFirst) return base;
    // Counts on from the highest number instead of filling gaps, so that a higher number means a
    // newer copy.
    return base + "." + std::to_string(numbers.empty() ? 1 : numbers.back() + 1);
}

// ---- Atomic writes ------------------------------------------------------------------------------

bool writeFileAtomically(const std::string& fullPath, const void* data, size_t size) {
    std::string folder, name;
    splitPath(fullPath, folder, name);
    if (name.empty()) {
        logError(kTag, "can't write '%s': not a file name", fullPath.c_str());
        return false;
    }
    // The temporary file lies in the folder of the target, because rename can't move a file to
    // another file system.
    std::string temp = fullPath + kTempInfix + std::string(kTempRandomLength, 'X');
    // mkostemp replaces the X characters in place, so `temp` holds the real name afterwards. It
    // gives access to the owner only, and the renamed file keeps that mode.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        logError(kTag, "can't write '%s': can't create a temporary file: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    const char* step = nullptr;
    int error = 0;
    auto failed = [&](const char* what) {
        step = what;
        // Saved at once, because the clean-up calls below may change errno.
        error = errno;
    };
    // The content is flushed before the rename; otherwise a power cut could leave the final name
    // on an empty or partial file.
    if (!writeAll(fd, static_cast<const uint8_t*>(data), size))
        failed("write");
    else if (::fsync(fd) != 0)
        failed("flush");
    // Closed even after a failed write, so that the descriptor is not leaked; the first failure is
    // the one reported.
    if (::close(fd) != 0 && !step) failed("close");
    // Up to this step the old file is untouched, so an earlier failure leaves it as it was.
    if (!step && ::rename(temp.c_str(), fullPath.c_str()) != 0) failed("rename");
    if (step) {
        ::unlink(temp.c_str());
        logError(kTag, "can't write '%s' (%s): %s", fullPath.c_str(), step, std::strerror(error));
        return false;
    }
    // The rename is only durable once the folder itself is on disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Some file systems answer EINVAL when asked to flush a folder, and that is ignored. Another
    // failure only warns, because the new content is already in place under its name.
    if (dir < 0 || (::fsync(dir) != 0 && errno != EINVAL))
        logWarn(kTag, "wrote '%s' but can't flush its folder: %s", fullPath.c_str(), std::strerror(errno));
    if (dir >= 0) ::close(dir);
    return true;
}

// Must not run while the same path is being written: the temporary file in use would match and be
// removed, and the rename would fail.
int removeAtomicWriteLeftovers(const std::string& fullPath) {
    std::string folder, name;
    splitPath(fullPath, folder, name);
    const std::string prefix = name + kTempInfix;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // For "save.json" the prefix "save.json.tmp." has 14 characters, so only names of exactly
        // 20 characters that start with it match.
        if (entry.size() != prefix.size() + kTempRandomLength || entry.compare(0, prefix.size(), prefix) != 0) continue;
        std::string path = folder + "/" + entry;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            logInfo(kTag, "removed '%s', left by an interrupted write", path.c_str());
        }
    }
    return removed;
}

}  // namespace engine
