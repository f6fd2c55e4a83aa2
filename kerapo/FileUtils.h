// FileUtils: the services layer's file reading. A name is looked up in the mounted resource
// archives first and then on disk through the engine's search paths; the engine's file lookup
// holds both (archives are hooked into it as file sources).
//
// Every CSV table, level and configuration file of the game is read through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kerapo {

class FileUtils {
public:
    // The one instance of the process, created on first use (safe from any thread).
    static FileUtils* getInstance();

    // ---- Reading ----
    // The whole content of `filename` as bytes; empty when it is not found.
    std::string getFileData(const std::string& filename) const;
    // Reads `filename` into `buffer` (capacity `capacity`); the number of bytes read, 0 when the
    // file is missing, empty or larger than the buffer.
    size_t readFile(const std::string& filename, unsigned char* buffer, size_t capacity) const;
    // Size in bytes; -1 when not found.
    int64_t getFileSize(const std::string& filename) const;

    // ---- Lookup ----
    // True when the name is in a mounted archive, is an absolute path of an existing file, or
    // resolves through the search paths.
    bool isFileExist(const std::string& filename) const;
    // The full path found for `filename` (archive names and absolute paths as they are); empty
    // when it cannot be found.
    std::string fullPathForFilename(const std::string& filename) const;
    // A relative name with each "../" taking away the folder before it ("a/b/../c" is "a/c");
    // a "../" with no folder before it stays. Every lookup above goes through it.
    static std::string normaliseName(const std::string& filename);
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    // The extension of `filename` with its dot, in lower case (".xml"); empty when it has none.
    static std::string getFileExtension(const std::string& filename);

    // ---- Search paths (the engine's, shared with every other reader) ----
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;
    void setSearchResolutionsOrder(const std::vector<std::string>& folders);
    std::vector<std::string> getSearchResolutionsOrder() const;

    // ---- Folders ----
    // The folder the game writes to, ending with "/": the phone side's answer, kept once it is
    // not empty ("getWritablePath s_WritablePath = %s" is logged); while it answers empty, the
    // engine's writable folder.
    std::string getWritablePath();
    // The external folder, ending with "/": the phone side's, else the writable path.
    std::string getExternalPath();

    // ---- Writing ----
    // Create or replace the file at `path` with the bytes, atomically. False when it cannot be
    // written; an empty path or empty data is logged as a failed check first.
    bool writeDataToFile(const std::string& data, const std::string& path);
    bool writeStringToFile(const std::string& text, const std::string& path);
    // True when the file was deleted.
    bool removeFile(const std::string& path);
    // True on success; on failure logs "Fail to rename file %s to %s !Error code is %d".
    bool renameFile(const std::string& oldPath, const std::string& newPath);
    bool renameFile(const std::string& directory, const std::string& oldName, const std::string& newName);
    // Creates the folder and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path);
    // Removes the folder and everything in it; `path` must end with "/".
    bool removeDirectory(const std::string& path);
    bool isDirectoryExist(const std::string& path) const;

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Forgets the kept folders (tests).
    void resetForTests();

private:
    FileUtils() = default;

    std::mutex mutex_;
    std::string writablePath_;  // kept once the phone side answered
    std::string externalPath_;
};

}  // namespace kerapo
