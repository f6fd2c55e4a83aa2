// FileUtils: the services layer's file reading. A name is looked up in the mounted resource
// archives first and then on disk through the engine's search paths; the engine's file lookup
// holds both (archives are hooked into it as file sources).
//
// Every CSV table, level and configuration file of the game is read through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

private:
    FileUtils() = default;
};

}  // namespace kerapo
